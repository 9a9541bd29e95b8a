/*
 * Shows the ocean scene outside a match, either as a set of still pictures or as a free flight.
 * Both modes build a Stage through make_stage(), then drive its OceanWorld3D by hand:
 * update_tps_camera() places the camera and process() advances the world by a given time step. The
 * tour uses fixed steps and quits after the last picture, while the view takes its steps from a
 * timer and the real clock.
 */
#include "app/AppMode.h"
#include "app/core/AppRuntime.h"
#include "app/core/Settings.h"
#include "ocean/GraphicsQuality.h"
#include "ocean/OceanWorld3D.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

namespace gw {

namespace {

// Owns the window and the QML root; world is a plain pointer into the scene and must not be used
// after root is deleted.
struct Stage {
    std::unique_ptr<QQuickView> view;
    OceanWorld3D* world = nullptr;
    QPointer<QObject> root;

    ~Stage() {
        // The particle systems rebuild their delegates while they are torn down; do that while
        // the QML context still exists.
        if (view) {
            view->hide();
        }
        // Runs before the members are destroyed, so the view and its engine are still there. If
        // the root is already gone, the QPointer is null and the delete does nothing.
        delete root.data();
    }
};

// Returns false after printing the reason. By then the stage may be partly filled, and its
// destructor copes with that because it checks the view and a null root is harmless.
bool make_stage(Stage& stage, QSize size, bool mobile, GraphicsQuality& quality) {
    stage.view = std::make_unique<QQuickView>();
    QQuickView& view = *stage.view;
    prepare_qml_engine(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setTitle(QStringLiteral("Gillwick ocean"));
    auto* component = new QQmlComponent(view.engine(), &view);
    // Without --mobile the stage follows the platform.
    component->setData(
        mobile ? QByteArrayLiteral("import Gillwick.Scenes\nOceanStage { mobile: true }\n")
               : QByteArrayLiteral("import Gillwick.Scenes\nOceanStage {}\n"),
        QUrl(QStringLiteral("qrc:/ocean_stage_loader.qml")));
    QObject* root = component->create();
    if (!root) {
        std::fprintf(stderr, "[OceanWorld3D] %s\n", qPrintable(component->errorString()));
        return false;
    }
    // Only a pointer is handed over, so the caller keeps ownership of the quality object.
    root->setProperty("quality", QVariant::fromValue(static_cast<QObject*>(&quality)));
    view.setContent(QUrl(), component, root);
    stage.root = root;
    stage.world = qobject_cast<OceanWorld3D*>(root->property("world").value<QObject*>());
    if (!stage.world) {
        std::fprintf(stderr, "[OceanWorld3D] the stage has no world\n");
        return false;
    }
    view.show();
    QElapsedTimer wait;
    wait.start();
    // Rendering needs an exposed window, so events are pumped for up to 5 s. When the time runs
    // out the setup carries on anyway.
    while (!view.isExposed() && wait.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Say what the look was rendered with, so checks can tell the levels apart.
    QObject* sun = root->findChild<QObject*>(QStringLiteral("Sun"));
    const bool shadows = sun && sun->property("castsShadow").toBool();
    std::printf("[OceanWorld3D] level %s, render scale %.2f, sun shadows %s, glow %s\n",
                qPrintable(quality.level_name()), quality.render_scale(), shadows ? "on" : "off",
                quality.glow_pass() ? "on" : "off");
    const auto api = view.rendererInterface()->graphicsApi();
    if (api == QSGRendererInterface::Software) {
        std::fprintf(stderr, "[OceanWorld3D] software renderer: 3D is not drawn\n");
        return false;
    }
    return true;
}

struct TourPose {
    const char* name;
    QVector3D target;
    double heading;
    double pitch;
};

// Returns 2 for wrong arguments, 1 when the stage or a picture fails, and 0 after all the pictures
// are written.
int run_tour(const QStringList& args) {
    const int i = static_cast<int>(args.indexOf(QStringLiteral("--ocean-tour")));
    if (i < 0 || i + 1 >= args.size() || args.at(i + 1).startsWith(QStringLiteral("--"))) {
        std::fprintf(stderr, "usage: --ocean-tour DIR [--size WxH] [--mobile] [--quality "
                             "auto|high|medium|low]\n");
        return 2;
    }
    const QDir dir(args.at(i + 1));
    if (!QDir().mkpath(dir.absolutePath())) {
        std::fprintf(stderr, "[OceanWorld3D] cannot create %s\n", qPrintable(dir.absolutePath()));
        return 1;
    }
    const bool mobile = args.contains(QStringLiteral("--mobile"));
    GraphicsQuality quality(mobile);
    QString problem;
    // Three outcomes: a valid setting is applied, a bad one ends the run with its message, and
    // with neither the quality object stays as it was constructed.
    if (const auto setting = GraphicsQuality::from_command_line(args, &problem)) {
        quality.set_run_setting(*setting);
    } else if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 2;
    }
    // Declared after quality, so it is destroyed first and the scene never outlives the object it
    // points to.
    Stage stage;
    if (!make_stage(stage, window_size_from_args(args, QSize(1280, 800)), mobile, quality)) {
        return 1;
    }
    OceanWorld3D& world = *stage.world;
    const TourPose poses[] = {
        {"01_start", QVector3D(0, 0, 0), 0.0, 8.0},
        {"02_shipwreck", QVector3D(-90, 0, -38), 28.0, 30.0},
        {"03_reef", QVector3D(4, -6, -32), 10.0, 16.0},
        {"04_hoop", QVector3D(0, 2.5f, 29), 180.0, 4.0},
        {"05_wall", QVector3D(128, 0, 0), 90.0, 4.0},
        {"06_surface", QVector3D(10, 14, 0), 30.0, -42.0},
    };
    int written = 0;
    for (const TourPose& pose : poses) {
        // Let the camera settle on the pose while the ocean moves on.
        for (int f = 0; f < 45; ++f) {
            // Over 45 rounds the camera gets 45 * 0.05 = 2.25 s to settle, while the world moves
            // on by 45 / 30 = 1.5 s.
            world.update_tps_camera(pose.target, pose.heading, pose.pitch, 1.0, 0.05);
            world.process(1.0 / 30.0);
        }
        QCoreApplication::processEvents();
        const QImage shot = stage.view->grabWindow();
        const QString path = dir.filePath(QString::fromLatin1(pose.name) + QStringLiteral(".png"));
        if (shot.isNull() || !shot.save(path)) {
            std::fprintf(stderr, "[OceanWorld3D] cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("[OceanWorld3D] wrote %s\n", qPrintable(path));
        ++written;
    }
    // The 6 must match the number of poses above; change both together, or a complete run returns
    // 1.
    return written == 6 ? 0 : 1;
}

// Free flight with the follow camera: WASD swim, E/Q up and down, mouse drag turns, Shift boosts.
class Flyer : public QObject {
public:
    // Takes the view's input through an event filter and steps the flight about every 16 ms. It
    // keeps a reference to the stage, which must therefore outlive it.
    explicit Flyer(Stage& stage)
        : _stage(stage) {
        _stage.view->installEventFilter(this);
        _clock.start();
        connect(&_timer, &QTimer::timeout, this, [this] { _step(); });
        _timer.start(16);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            // A held key repeats its press and release events; skipping those keeps it in _keys
            // until it is really let go.
            if (!k->isAutoRepeat()) {
                if (e->type() == QEvent::KeyPress) {
                    _keys.insert(k->key());
                } else {
                    _keys.erase(k->key());
                }
            }
            if (k->key() == Qt::Key_Escape) {
                QCoreApplication::quit();
            }
            return true;
        }
        case QEvent::MouseButtonPress:
            _last = static_cast<QMouseEvent*>(e)->position();
            _dragging = true;
            return true;
        case QEvent::MouseButtonRelease:
            _dragging = false;
            return true;
        case QEvent::MouseMove: {
            const QPointF p = static_cast<QMouseEvent*>(e)->position();
            if (_dragging) {
                // Dragging 100 pixels to the right lowers the yaw by 16 degrees. The yaw is
                // unbounded, while the pitch stops at -45 and 48.
                _yaw -= (p.x() - _last.x()) * 0.16;
                _pitch = std::clamp(_pitch + (p.y() - _last.y()) * 0.16, -45.0, 48.0);
            }
            // Updated without a drag too, so the next difference is measured from the latest
            // position.
            _last = p;
            return true;
        }
        default:
            return QObject::eventFilter(obj, e);
        }
    }

private:
    void _step() {
        // Measures the real time since the last step, capped at 0.1 s. After a stall of 2 s the
        // fish moves 1.2 units at normal speed instead of 24.
        const double dt = std::clamp(static_cast<double>(_clock.restart()) / 1000.0, 0.0, 0.1);
        const double psi = _yaw * PI / 180.0;
        const double th = _pitch * PI / 180.0;
        // Yaw 0 faces +Z and yaw 90 faces +X. A positive pitch points down: at 30 degrees the Y
        // part is -0.5.
        const QVector3D forward(static_cast<float>(std::sin(psi) * std::cos(th)),
                                static_cast<float>(-std::sin(th)),
                                static_cast<float>(std::cos(psi) * std::cos(th)));
        // Stays level whatever the pitch; at yaw 0 it is -X.
        const QVector3D right(static_cast<float>(-std::cos(psi)), 0,
                              static_cast<float>(std::sin(psi)));
        QVector3D move;
        auto held = [this](int key) {
            return _keys.count(key) > 0;
        };
        move += held(Qt::Key_W) ? forward : QVector3D();
        move -= held(Qt::Key_S) ? forward : QVector3D();
        move += held(Qt::Key_D) ? right : QVector3D();
        move -= held(Qt::Key_A) ? right : QVector3D();
        move += held(Qt::Key_E) ? QVector3D(0, 1, 0) : QVector3D();
        move -= held(Qt::Key_Q) ? QVector3D(0, 1, 0) : QVector3D();
        const bool boost = held(Qt::Key_Shift);
        // Opposite keys cancel to a zero vector, which leaves the position alone. Otherwise
        // normalizing keeps diagonal swimming as fast as straight swimming.
        if (move.lengthSquared() > 0.0f) {
            _pos += move.normalized() * static_cast<float>((boost ? 26.0 : 12.0) * dt);
        }
        OceanWorld3D& w = *_stage.world;
        _pos.setX(std::clamp(_pos.x(), -150.0f, 150.0f));
        _pos.setZ(std::clamp(_pos.z(), -86.0f, 86.0f));
        // Read after X and Z are clamped, so the height belongs to the final spot. The lower bound
        // is one unit above the terrain and must not exceed 29, as std::clamp needs ordered
        // bounds.
        const auto floor = static_cast<float>(
            w.terrain_h(static_cast<double>(_pos.x()), static_cast<double>(_pos.z())) + 1.0);
        _pos.setY(std::clamp(_pos.y(), floor, 29.0f));
        if (w.check_ring_pass(_pos)) {
            w.pulse_eat_fov(3.2);
        }
        // The second point lies 1.2 units ahead of the position along the view direction.
        if (w.update_schools_and_eat(_pos, _pos + forward * 1.2f, 1.0, dt) > 0) {
            w.pulse_eat_fov(1.6);
        }
        // Comes after the clamps, so the camera follows the corrected position and not the raw
        // one.
        w.update_tps_camera(_pos, _yaw, _pitch, 1.0, dt, boost);
        w.process(dt);
    }

    Stage& _stage;
    QTimer _timer;
    QElapsedTimer _clock;
    std::set<int> _keys;
    QPointF _last;
    bool _dragging = false;
    QVector3D _pos{0, 0, 0};
    double _yaw = 0.0;
    double _pitch = 8.0;
};

// Locals are destroyed in reverse order: the flyer stops first, then the runtime goes, and the
// stage with its window goes last.
int run_view(QGuiApplication& app, const QStringList& args) {
    Stage stage;
    // The services, the link polling, the graphics quality and the ad layer run as they do in
    // the game.
    AppRuntime runtime(app, args);
    // The runtime must exist by now, because the stage takes its graphics object; attach() then
    // needs the view and engine made here.
    if (!make_stage(stage, window_size_from_args(args, QSize(1280, 800)),
                    args.contains(QStringLiteral("--mobile")), runtime.graphics())) {
        return 1;
    }
    if (!runtime.attach(*stage.view, *stage.view->engine(), stage.view->contentItem())) {
        return 1;
    }
    runtime.graphics().set_measuring(true);
    Flyer flyer(stage);
    return app.exec();
}

// Needs neither the application object nor an event loop of its own, since run_tour() pumps events
// itself.
const AppModeRegistration tour_mode{
    {QStringLiteral("--ocean-tour"),
     QStringLiteral("DIR [--size WxH] [--mobile] [--quality auto|high|medium|low]"),
     QStringLiteral("renders the ocean from six fixed camera poses to DIR/*.png and exits"),
     [](QGuiApplication&, const QStringList& args) {
         return run_tour(args);
     }}};

const AppModeRegistration view_mode{
    {QStringLiteral("--ocean-view"),
     QStringLiteral("[--size WxH] [--mobile] [--quality auto|high|medium|low]"),
     QStringLiteral("free look around the ocean: WASD swim, E/Q up and down, drag to turn"),
     [](QGuiApplication& app, const QStringList& args) {
         return run_view(app, args);
     }}};

} // namespace
} // namespace gw
