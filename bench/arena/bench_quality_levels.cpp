// The graphics levels side by side: the fixed arena scene (40 fish, 5,000 foods, the minnow
// schools and the world, with the fish labels over it) drawn in a real 1280x720 window at each
// level in turn, several rounds, so every level meets the same machine state. Per level: frames
// per second and CPU milliseconds per frame over all the process's threads (the renderer's
// included), each as a ratio to `high` in the same run. Needs a display:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/release/bench/arena/bench_quality_levels [rounds]
#include "ArenaBenchScene.h"
#include "arena/ArenaGame.h"
#include "core/Storage.h"
#include "ocean/GraphicsQuality.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuick3D/qquick3d.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

// Frames drive themselves: each swap steps the match and requests the next swap, while main only
// pumps events for fixed spans and reads two running totals, the frame counter and the process's
// CPU clock. The difference of each total over a span gives one sample per level and round, and
// the medians are printed at the end. The scene, the game and the quality object live through all
// rounds, so a level change acts on a running match. Renderer messages are watched throughout and
// decide the exit code.
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ArenaPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ActorsPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_OceanPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_RenderPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_UiPlugin)

namespace {

using Setting = gw::GraphicsQuality::Setting;

// Atomic because Qt calls the message handler on whichever thread logs, the render thread
// included.
std::atomic<int> g_render_errors{0};

// Replaces Qt's own handler, so a debug message is dropped here, though only after it has been
// checked for the two phrases.
void watch_messages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    for (const char* bad : {"Failed to compile", "Failed to build graphics pipeline"}) {
        if (text.contains(QLatin1String(bad))) {
            ++g_render_errors;
        }
    }
    if (type != QtDebugMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
}

// The clock adds up the CPU time of all threads, so it can run faster than wall time; only
// differences between two readings mean anything.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Sorts its own copy, leaving the caller's samples in order. An even count gives the upper middle:
// four samples yield the third smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Samples of one level, one entry per round in each list.
struct Figures {
    std::vector<double> fps;
    std::vector<double> cpu_per_frame;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Only windows created after this call take the format, so it must come before the view.
    QSurfaceFormat::setDefaultFormat(QQuick3D::idealSurfaceFormat());
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal")) {
        std::fprintf(stderr, "bench_quality_levels draws: run it under xvfb-run or on a display\n");
        return 1;
    }
    qInstallMessageHandler(watch_messages);
    // Text that is not a number parses as 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // Time for frames at the new level to replace those of the old one; nothing in it is counted.
    constexpr int SETTLE_MS = 1200;
    constexpr int MEASURE_MS = 4000;

    // The quality's settings file goes to a folder of its own.
    QTemporaryDir data;
    gw::Storage::set_data_dir(data.path());
    gw::GraphicsQuality quality(false);
    quality.set_run_setting(Setting::High);

    gw::bench::QuietServices services;
    gw::ArenaGame game;
    game.set_headless(true);
    game.set_services(&services);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    // The scene's bindings look up both names on creation, so they are set before create(). Both
    // objects are declared before the view and therefore outlive its engine, which does not own
    // them.
    view.engine()->rootContext()->setContextProperty(QStringLiteral("arena"), &game);
    view.engine()->rootContext()->setContextProperty(QStringLiteral("GraphicsQuality"), &quality);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    QQmlComponent c(view.engine());
    c.setData("import QtQuick\nimport QtQuick3D\nimport Gillwick.Scenes\nimport Gillwick.Arena\n"
              "Item {\n"
              "  property alias world: ocean.world\n"
              "  OceanViewport {\n"
              "    id: port; anchors.fill: parent\n"
              "    render_scale: GraphicsQuality.render_scale\n"
              "    camera: ocean.camera\n"
              "    environment: OceanEnvironment { quality: GraphicsQuality }\n"
              "    OceanWorld { id: ocean; quality: GraphicsQuality }\n"
              "    Repeater3D { parent: ocean.fish_container; model: arena.actors\n"
              "      delegate: Fish3DView { required property bool shown; visible: shown } }\n"
              "    FoodField3D { parent: ocean.food_container; batch: arena.food_batch }\n"
              "  }\n"
              "  Item { id: labels; anchors.fill: parent\n"
              "    Repeater { model: arena.actors\n"
              "      delegate: Fish3DOverlay { view: port.view; popupLayer: labels } } }\n"
              "}\n",
              QUrl(QStringLiteral("qrc:/bench_quality_levels.qml")));
    QObject* root = c.create();
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
        return 1;
    }
    view.setContent(QUrl(), &c, root);
    auto* world = qobject_cast<gw::OceanWorld3D*>(root->property("world").value<QObject*>());
    game.set_world_object(world);
    game.open();
    game.key_pressed(Qt::Key_W, 0, 0, false);

    // Every presented frame steps the match (a tick every third frame, as at 20 ticks a second
    // and 60 frames) and asks for the next one.
    int frames = 0;
    // Counts on across levels and rounds, because make_tick derives food ids from it: tick 2
    // reports food 100020 as eaten, the first replaced food that tick 1 sent.
    int tick = 1;
    QElapsedTimer since_frame;
    since_frame.start();
    // With a threaded renderer the signal comes from the render thread. Passing the game as
    // context queues the lambda to the GUI thread, so it runs while run_for pumps events and the
    // frame counter needs no lock.
    QObject::connect(&view, &QQuickWindow::frameSwapped, &game, [&] {
        ++frames;
        if (frames % 3 == 0) {
            game._on_game_tick(gw::bench::make_tick(tick++));
        }
        // The step is real time in seconds, capped: after a 200 ms frame the match advances only
        // 50 ms, so below 20 frames a second it runs slower than the clock.
        game.process(std::min(0.05, double(since_frame.restart()) / 1000.0));
        // No exec() loop runs here, and processEvents leaves deferred deletions waiting, so
        // without this line discarded objects would pile up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Keeps the chain of swaps going even when nothing in the scene has changed.
        view.update();
    });
    view.show();

    auto run_for = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    };
    const Setting levels[] = {Setting::High, Setting::Medium, Setting::Low};
    Figures figures[3];
    // Start-up costs, such as first builds of models and shaders, fall here, outside the samples.
    run_for(2000);
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < 3; ++i) {
            quality.set_run_setting(levels[i]);
            run_for(SETTLE_MS);
            const int f0 = frames;
            const double c0 = cpu_ms();
            QElapsedTimer wall;
            wall.start();
            run_for(MEASURE_MS);
            // Measured again because run_for can overrun by its last batch of events. For example,
            // 240 frames in 4.0 s give 60 fps, and 4800 CPU ms over them give 20 ms per frame.
            const double seconds = double(wall.elapsed()) / 1000.0;
            // Avoids dividing by zero when no frame arrived in the span.
            const int n = std::max(1, frames - f0);
            figures[i].fps.push_back(n / seconds);
            figures[i].cpu_per_frame.push_back((cpu_ms() - c0) / n);
        }
    }

    std::printf("graphics levels, arena scene at 1280x720 (%d fish, %d foods), %d rounds of %d ms "
                "each\n",
                gw::bench::FISH, gw::bench::FOODS, rounds, MEASURE_MS);
    // Index 0 is High, in the order of the levels array.
    const double high_fps = median(figures[0].fps);
    const double high_cpu = median(figures[0].cpu_per_frame);
    for (int i = 0; i < 3; ++i) {
        // Set again only so that the name and render scale printed belong to this row.
        quality.set_run_setting(levels[i]);
        const double fps = median(figures[i].fps);
        const double cpu = median(figures[i].cpu_per_frame);
        std::printf("  %-6s (render scale %.2f): %6.1f fps (%.2fx high), %7.1f CPU ms per frame, "
                    "all threads (%.2fx high)\n",
                    qPrintable(quality.level_name()), quality.render_scale(), fps,
                    fps / std::max(1e-9, high_fps), cpu, cpu / std::max(1e-9, high_cpu));
    }
    view.hide();
    delete root;
    // The figures are already printed by now, but an error at any level still fails the run.
    if (g_render_errors > 0) {
        std::fprintf(stderr, "%d shader or pipeline errors\n", g_render_errors.load());
        return 1;
    }
    return 0;
}
