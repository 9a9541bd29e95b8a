// The ocean's per-frame cost with the player swimming inside a school: the arena's calls (hoop
// test, schools and eating, camera) and the world's own update with its table writes. The
// baseline is the same frame with every school steered minnow by minnow, as if all were near.
#include "ocean/OceanWorld3D.h"

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr double DT = 1.0 / 60.0;

// The player swims inside the first school, mouth just ahead.
double run(bool every_school_near, int frames) {
    gw::OceanWorld3D world;
    world.build();
    int eaten = 0;
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        auto& schools = world.schools().schools();
        // Weave through the school so minnows flee, get eaten and come back.
        const QVector3D player = world.schools().center_at(schools[0], world.time()) +
                                 QVector3D(4.5f * std::sin(0.05f * f), 0.8f * std::sin(0.11f * f),
                                           3.5f * std::cos(0.07f * f));
        const QVector3D mouth = player + QVector3D(1.2f, 0, 0);
        world.check_ring_pass(player);
        if (every_school_near) {
            for (const auto& s : schools) {
                const QVector3D c = world.schools().center_at(s, world.time());
                eaten += world.update_schools_and_eat(c, c + QVector3D(0, 40, 0), 1.0, DT);
            }
        } else {
            eaten += world.update_schools_and_eat(player, mouth, 1.0, DT);
        }
        world.update_tps_camera(player, 0.0, 8.0, 1.0, DT);
        world.process(DT);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("  %-28s %8.4f ms/frame  (%d minnows eaten)\n",
                every_school_near ? "baseline (all schools near)" : "world frame", ms / frames,
                eaten);
    return ms / frames;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int frames = 3000;
    std::printf("ocean per-frame update, %d frames at 60 Hz, player inside a school\n", frames);
    run(false, 200); // warm-up
    const double base = run(true, frames);
    const double world = run(false, frames);
    std::printf("  frame budget share: %.2f %% of %.1f ms (goal < 5 %%)\n",
                100.0 * world / FRAME_MS, FRAME_MS);
    std::printf("  ratio world / baseline: %.3f\n", world / base);
    return 0;
}
