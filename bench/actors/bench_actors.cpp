// Per-frame cost of 40 arena fish actors, as a share of a 60 Hz frame (16.6 ms).
// Baseline, same run: the same 40 actors beyond the animation distance, where a frame only
// follows the position. Prints both, the share of the frame budget and the ratio.
#include "arena/Fish3D.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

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

double run(const QVector3D& camera) {
    auto fish = make_school();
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
    return timer.nsecsElapsed() / 1e6 / FRAMES;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    run({0, 0, 0}); // warm-up
    const double culled = run({0, 2000, 0});
    const double animated = run({0, 2, 16});
    std::printf("40 actors, culled (baseline): %.4f ms/frame = %.3f %% of a frame\n", culled,
                100.0 * culled / FRAME_MS);
    std::printf("40 actors, animated:          %.4f ms/frame = %.3f %% of a frame\n", animated,
                100.0 * animated / FRAME_MS);
    std::printf("animated / baseline: %.2f\n", animated / culled);
    return 0;
}
