// The ocean backdrop's cost at 1920x1080, as a share of a 16.6 ms frame.
//
// 1. Its own work per frame (moving the scene and building its triangles) against the same
//    loop doing nothing.
// 2. Whole frames of a full-HD window showing the backdrop against the same window showing the
//    plain gradient the screens had before, both redrawn every frame; the difference is what
//    the backdrop adds to a frame, raster included (on this machine a software rasterizer, on a
//    machine shared with other work: read the rounds' spread before the median).
#include "ui/KidsOceanBackdrop.h"
#include "ui/OceanBackdropScene.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(Gillwick_UiPlugin)

namespace {

using Steady = std::chrono::steady_clock;
constexpr double FRAME_MS = 1000.0 / 60.0;

double ms_since(Steady::time_point t) {
    return std::chrono::duration<double, std::milli>(Steady::now() - t).count();
}

// Milliseconds per frame of the scene's own work; with build false the loop only moves it.
double scene_ms(bool build, int frames) {
    gw::OceanBackdropScene scene;
    std::vector<gw::OceanBackdropScene::Vertex> v;
    v.reserve(40000);
    std::size_t sink = 0;
    const auto start = Steady::now();
    for (int f = 0; f < frames; ++f) {
        scene.process(1.0 / 60);
        if (build) {
            scene.build(1920, 1080, v);
        }
        sink += v.size();
    }
    const double ms = ms_since(start) / frames;
    if (sink == 1) {
        std::printf("\n");
    }
    return ms;
}

// A 1920x1080 window whose content is redrawn every frame.
class Window {
public:
    explicit Window(const char* qml) {
        _view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent c(_view.engine());
        c.setData(qml, QUrl());
        _root = qobject_cast<QQuickItem*>(c.create());
        if (_root == nullptr) {
            std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
            return;
        }
        _view.setContent(QUrl(), &c, _root);
        _view.resize(1920, 1080);
    }
    bool ok() const { return _root != nullptr; }

    // Milliseconds per frame over the given frames, after a few to settle.
    double ms_per_frame(int frames) {
        _view.show();
        int seen = 0;
        Steady::time_point start;
        QEventLoop loop;
        auto link = QObject::connect(&_view, &QQuickWindow::frameSwapped, &loop, [&] {
            ++seen;
            if (seen == 10) {
                start = Steady::now();
            }
            if (seen == 10 + frames) {
                loop.quit();
            }
            _root->setProperty("tick", seen);
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        _root->setProperty("tick", -1);
        loop.exec();
        QObject::disconnect(link);
        _view.hide();
        return seen >= 10 + frames ? ms_since(start) / frames : -1;
    }

private:
    QQuickView _view;
    QQuickItem* _root = nullptr;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The screens' plain background before the backdrop: a full-window gradient. A small square
// changes every frame in both windows so that every frame is drawn.
const char* PLAIN = R"(
import QtQuick
Item { width: 1920; height: 1080; property int tick: 0
    Rectangle { anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0.16, 0.62, 0.95, 1) }
            GradientStop { position: 1.0; color: Qt.rgba(0.02, 0.16, 0.42, 1) } } }
    Rectangle { width: 4; height: 4; color: tick % 2 ? "#0a4f9e" : "#0a4f9f" } }
)";

const char* BACKDROP = R"(
import QtQuick
import Gillwick.Ui
Item { width: 1920; height: 1080; property int tick: 0
    KidsOceanBackdrop { anchors.fill: parent }
    Rectangle { width: 4; height: 4; color: tick % 2 ? "#0a4f9e" : "#0a4f9f" } }
)";

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int frames = 3000;
    const double idle = scene_ms(false, frames);
    const double work = scene_ms(true, frames);
    gw::OceanBackdropScene scene;
    std::vector<gw::OceanBackdropScene::Vertex> v;
    scene.build(1920, 1080, v);
    std::printf("backdrop scene: %zu triangles, %.1f KiB of vertices per frame\n", v.size() / 3,
                static_cast<double>(v.size() * sizeof(v[0])) / 1024.0);
    std::printf("scene work per frame: %.4f ms (moving only: %.4f ms) = %.2f %% of a %.1f ms "
                "frame (goal < 10 %%)\n",
                work, idle, 100.0 * work / FRAME_MS, FRAME_MS);

    // Rounds of each in turn, so a busy moment of the machine hits both alike.
    Window plain_window(PLAIN), backdrop_window(BACKDROP);
    if (!plain_window.ok() || !backdrop_window.ok()) {
        return 1;
    }
    std::vector<double> plains, withs;
    for (int round = 0; round < 8; ++round) {
        if (round % 2 == 0) {
            plains.push_back(plain_window.ms_per_frame(90));
            withs.push_back(backdrop_window.ms_per_frame(90));
        } else {
            withs.push_back(backdrop_window.ms_per_frame(90));
            plains.push_back(plain_window.ms_per_frame(90));
        }
    }
    const double plain = median(plains);
    const double with = median(withs);
    std::printf("rounds (plain / backdrop, ms):");
    for (std::size_t i = 0; i < plains.size(); ++i) {
        std::printf(" %.1f/%.1f", plains[i], withs[i]);
    }
    std::printf("\n");
    if (plain <= 0 || with <= 0) {
        std::fprintf(stderr, "the window did not draw (is there a display?)\n");
        return 1;
    }
    std::printf("window frame at 1920x1080 (median of 8 rounds): plain %.3f ms, with backdrop "
                "%.3f ms, ratio %.2fx; "
                "the backdrop adds %.3f ms = %.2f %% of a %.1f ms frame\n",
                plain, with, with / plain, with - plain, 100.0 * (with - plain) / FRAME_MS,
                FRAME_MS);
    return 0;
}
