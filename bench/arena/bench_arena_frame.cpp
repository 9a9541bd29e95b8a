// The arena's cost per frame on the GUI thread with 40 fish, 5,000 foods and the minnow schools:
// one tick applied (fish, events, the full food list) plus one frame step (movement loop, actors,
// food flyers, ocean world), with the scene description loaded so the actors' and the food
// field's bindings run too. The baseline is the ocean world's frame alone in the same run. Then
// the draws of the whole arena scene, counted from its description, and the vertices the food
// field hands over per frame against the same foods all drawn at full detail.
#include "ArenaBenchScene.h"
#include "actors/FoodBatch3D.h"
#include "actors/SceneDraws.h"
#include "arena/ArenaGame.h"
#include "arena/ArenaServices.h"
#include "ocean/OceanWorld3D.h"
#include "render/Mesh.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <chrono>
#include <cmath>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ArenaPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ActorsPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_OceanPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_RenderPlugin)

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr double DT = 1.0 / 60.0;
using gw::bench::FISH;
using gw::bench::FOODS;
using gw::bench::make_tick;
using gw::bench::QuietServices;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen"); // bindings run; nothing is drawn
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImportPath(QStringLiteral("qrc:/"));

    QuietServices services;
    gw::ArenaGame game;
    game.set_headless(true);
    game.set_services(&services);
    engine.rootContext()->setContextProperty(QStringLiteral("arena"), &game);
    QQmlComponent c(&engine);
    c.setData("import QtQuick3D\nimport Gillwick.Scenes\nimport Gillwick.Arena\n"
              "Node {\n"
              "  property alias world: ocean.world\n"
              "  OceanWorld { id: ocean }\n"
              "  Repeater3D { parent: ocean.fish_container; model: arena.actors;"
              " delegate: Fish3DView {} }\n"
              "  FoodField3D { parent: ocean.food_container; batch: arena.food_batch }\n"
              "}\n",
              QUrl(QStringLiteral("qrc:/bench_arena.qml")));
    QObject* root = c.create();
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(c.errorString()));
        return 1;
    }
    auto* world = qobject_cast<gw::OceanWorld3D*>(root->property("world").value<QObject*>());
    game.set_world_object(world);
    game.open();
    game.key_pressed(Qt::Key_W, 0, 0, false);

    // Warm-up: actors created and models built.
    int n = 1;
    for (; n < 30; ++n) {
        game._on_game_tick(make_tick(n));
        game.process(DT);
    }
    QCoreApplication::processEvents();

    const int rounds = 300;
    std::vector<gw::GameTick> ticks;
    for (int i = 0; i < rounds; ++i) {
        ticks.push_back(make_tick(n + i));
    }
    double tick_ms = 0;
    double frame_ms = 0;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = Clock::now();
        game._on_game_tick(ticks[static_cast<std::size_t>(i)]);
        tick_ms += ms_since(t0);
        t0 = Clock::now();
        game.process(DT);
        frame_ms += ms_since(t0);
        // What the event loop does between frames: views of finished flyers go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    tick_ms /= rounds;
    frame_ms /= rounds;

    // Baseline: the world's frame alone, with the same scene.
    double world_ms = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        world->update_tps_camera(QVector3D(), 0, 8, 1.0, DT);
        world->process(DT);
        world_ms += ms_since(t0);
    }
    world_ms /= rounds;

    const gw::SceneDraws draws = gw::SceneDraws::count(root);
    std::printf("arena frame, %d fish, %d foods, minnow schools, bindings included\n", FISH, FOODS);
    std::printf("  tick applied (full food list): %8.3f ms\n", tick_ms);
    std::printf("  frame step:                    %8.3f ms\n", frame_ms);
    std::printf("  tick + frame share of %.1f ms:  %6.1f %% (goal <= 25 %%)\n", FRAME_MS,
                100.0 * (tick_ms + frame_ms) / FRAME_MS);
    std::printf("  baseline (world frame alone):  %8.3f ms; ratio frame / baseline %.2f\n",
                world_ms, frame_ms / std::max(1e-6, world_ms));
    std::printf("arena draws: %d (goal <= 300): %d models (%d instanced), %d particle kinds, 1 "
                "effect pass; %d shadow casters\n",
                draws.total(), draws.models, draws.instanced, draws.particle_kinds,
                draws.shadow_casters);

    // Food vertices per frame: the near band at full detail, the far band at the far detail,
    // nothing past the drawing distance; against every food at full detail.
    const gw::FoodBatch3D& food = *game.food_batch();
    long banded = 0;
    long all_full = 0;
    int in_band[gw::FoodBatch3D::BANDS] = {};
    for (int k = 0; k < gw::FoodBatch3D::KINDS; ++k) {
        const long full = gw::Food3D::get_baked_mesh(k)->vertex_count();
        const long far = gw::Food3D::get_baked_mesh(k, gw::Food3D::Detail::Far)->vertex_count();
        for (int b = 0; b < gw::FoodBatch3D::BANDS; ++b)
            in_band[b] += static_cast<int>(food.ids_of_kind(k, b).size());
        banded += full * static_cast<long>(food.ids_of_kind(k, gw::FoodBatch3D::NEAR).size()) +
                  far * static_cast<long>(food.ids_of_kind(k, gw::FoodBatch3D::FAR).size());
        all_full += full * (static_cast<long>(food.ids_of_kind(k, gw::FoodBatch3D::NEAR).size() +
                                              food.ids_of_kind(k, gw::FoodBatch3D::FAR).size() +
                                              food.ids_of_kind(k, gw::FoodBatch3D::PAST).size()));
    }
    std::printf("food vertices per frame: %ld (%d near, %d far, %d past the drawing distance); "
                "all at full detail %ld; ratio %.2f\n",
                banded, in_band[0], in_band[1], in_band[2], all_full,
                static_cast<double>(banded) / static_cast<double>(std::max(1L, all_full)));
    delete root;
    return 0;
}
