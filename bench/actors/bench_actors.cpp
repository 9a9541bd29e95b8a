// Per-frame cost of 40 arena fish actors, as a share of a 60 Hz frame (16.6 ms).
// Baseline, same run: the same 40 actors beyond the animation distance, where a frame only
// follows the position. Then the animated actors alone, and the animated actors with their QML
// views bound (the property bindings every frame pays; no rendering). Prints each figure, its
// share of the frame budget and its ratio to the baseline.
// Then the cost of spawning one fish: the first of its species, a later one of the same species
// (which only looks up what the first built), and, as the baseline in the same run, what every
// spawn rebuilt before models were shared: the description, its QML lists and the vertex bytes
// of every part. And the cost of a fish's view, with its draws.
#include "actors/Fish3D.h"
#include "actors/FishModelBuilder.h"
#include "actors/SceneDraws.h"
#include "render/MeshCache.h"
#include "render/ProceduralGeometry.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Gillwick_ActorsPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_RenderPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

namespace {

constexpr int ACTORS = 40;
constexpr int FRAMES = 3000;
constexpr double FRAME_MS = 1000.0 / 60.0;

using gw::Fish3D;

const char* const SPECIES[] = {"clownfish",   "blue_tang",  "goldfish",  "tiger_shark",
                               "great_white", "anglerfish", "megalodon", "green_wrasse"};

std::vector<std::unique_ptr<Fish3D>> make_school() {
    std::vector<std::unique_ptr<Fish3D>> fish;
    for (int i = 0; i < ACTORS; ++i) {
        auto f = std::make_unique<Fish3D>();
        f->set_rng_seed(static_cast<std::uint64_t>(i));
        f->update_appearance(QString::fromLatin1(SPECIES[i % 8]));
        f->enter_scene();
        fish.push_back(std::move(f));
    }
    return fish;
}

// Snapshots arrive every third frame, as at a 20 Hz tick.
void feed(std::vector<std::unique_ptr<Fish3D>>& fish, int frame) {
    for (int i = 0; i < ACTORS; ++i) {
        const double t = frame / 60.0 + i;
        Fish3D::SnapshotFields s;
        s.px = 300 * std::cos(t * 0.3);
        s.py = 300 * std::sin(t * 0.3);
        s.pz = 40 + 10 * std::sin(t);
        s.vx = -90 * std::sin(t * 0.3);
        s.vy = 90 * std::cos(t * 0.3);
        s.boost = (i % 5) == 0;
        s.hp = 50 + (i % 50);
        s.invulnerable = (i % 7) == 0;
        s.score = 10 + frame / 30;
        fish[static_cast<size_t>(i)]->update_state(s);
    }
}

const char* const VIEWS = R"(
import QtQuick3D
import Gillwick.Scenes
Node {
    property var fish: []
    Repeater3D {
        model: fish
        delegate: Fish3DView { required property var modelData; actor: modelData }
    }
}
)";

double run(const QVector3D& camera, QQmlEngine* engine = nullptr) {
    auto fish = make_school();
    std::unique_ptr<QObject> views;
    if (engine) {
        QQmlComponent component(engine);
        component.setData(VIEWS, QUrl(QStringLiteral("bench.qml")));
        QVariantList list;
        for (auto& f : fish) {
            list << QVariant::fromValue(f.get());
        }
        views.reset(component.createWithInitialProperties({{QStringLiteral("fish"), list}}));
        if (!views) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return -1;
        }
    }
    for (auto& f : fish) {
        f->set_camera_position(camera);
    }
    QElapsedTimer timer;
    timer.start();
    for (int frame = 0; frame < FRAMES; ++frame) {
        if (frame % 3 == 0) {
            feed(fish, frame);
        }
        for (auto& f : fish) {
            f->process(1.0 / 60.0);
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6 / FRAMES;
    views.reset();
    return ms;
}

const char* const ONE_VIEW = R"(
import QtQuick3D
import Gillwick.Scenes
Node {
    required property var fish
    // As in the ocean's fish container: the particle kinds are shared.
    readonly property FishParticles fish_particles: FishParticles { fish: 40 }
    Fish3DView { actor: fish }
}
)";

// Species the frame runs never show, so their first spawn here is a first of the run.
const char* const FRESH[] = {"butterfly_fish", "coral_chromis", "royal_gramma", "crimson_snapper"};

double spawn_ms(const char* species) {
    QElapsedTimer timer;
    timer.start();
    Fish3D f;
    f.update_appearance(QString::fromLatin1(species));
    f.enter_scene();
    (void)f.model_parts();
    (void)f.handles();
    (void)gw::MeshCache::get(f.parts_mesh());
    return timer.nsecsElapsed() / 1e6;
}

// What a spawn cost before: a fresh description, its lists and one vertex conversion per part.
double rebuild_ms(const char* species) {
    QElapsedTimer timer;
    timer.start();
    const gw::FishModel m = gw::FishModelBuilder::build(QString::fromLatin1(species));
    QVariantList parts;
    for (const gw::FishPart& p : m.parts) {
        QVariantMap entry;
        entry[QStringLiteral("name")] = p.name;
        entry[QStringLiteral("mesh")] = p.shape.key();
        entry[QStringLiteral("position")] = p.position;
        entry[QStringLiteral("scale")] = p.scale;
        parts << entry;
        (void)gw::ProceduralGeometry::vertex_bytes(*gw::FishModelBuilder::part_mesh(p.shape));
    }
    return timer.nsecsElapsed() / 1e6;
}

void spawns(QQmlEngine& engine) {
    double first = 0, later = 0, rebuilt = 0;
    const int rounds = 200;
    for (const char* sp : FRESH) {
        first += spawn_ms(sp) / 4;
    }
    for (int i = 0; i < rounds; ++i) {
        later += spawn_ms(FRESH[i % 4]) / rounds;
        rebuilt += rebuild_ms(FRESH[i % 4]) / rounds;
    }
    std::printf("spawn, first of its species:                %.4f ms\n", first);
    std::printf("spawn, rebuilding as before (baseline):     %.4f ms\n", rebuilt);
    std::printf("spawn, a later fish of the species:         %.4f ms, %.3f x baseline\n", later,
                later / rebuilt);

    QQmlComponent component(&engine);
    component.setData(ONE_VIEW, QUrl(QStringLiteral("one.qml")));
    double view = 0;
    int draws = 0, kinds = 0;
    const int views = 40;
    for (int i = 0; i < views; ++i) {
        Fish3D f;
        f.update_appearance(QString::fromLatin1(SPECIES[i % 8]));
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QObject> v(component.createWithInitialProperties(
            {{QStringLiteral("fish"), QVariant::fromValue(&f)}}));
        view += timer.nsecsElapsed() / 1e6 / views;
        if (!v) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return;
        }
        if (i == 3) { // a shark: the most parts
            const gw::SceneDraws d = gw::SceneDraws::count(v.get());
            const gw::SceneDraws shared =
                gw::SceneDraws::count(v->property("fish_particles").value<QObject*>());
            draws = d.models - shared.models;
            kinds = d.particle_kinds;
        }
    }
    std::printf("fish view created:                          %.4f ms; a shark draws %d models, "
                "its container %d particle kinds for all its fish\n",
                view, draws, kinds);
}

void report(const char* what, double ms, double baseline) {
    std::printf("%-44s %.4f ms/frame = %.3f %% of a frame, %.2f x baseline\n", what, ms,
                100.0 * ms / FRAME_MS, ms / baseline);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // nothing is drawn
    }
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImportPath(QStringLiteral("qrc:/"));
    spawns(engine);
    run({0, 0, 0}); // warm-up
    const double culled = run({0, 2000, 0});
    const double animated = run({0, 2, 16});
    const double bound = run({0, 2, 16}, &engine);
    report("40 actors, culled (baseline):", culled, culled);
    report("40 actors, animated:", animated, culled);
    report("40 actors, animated, QML views bound:", bound, culled);
    return 0;
}
