// Cost of one game tick of a busy room (simulation step plus tick encoding) against the 50 ms
// budget of a 20 Hz tick, with the encoding alone and the step alone as baselines of the same run.

#include "server/realtime/TickEncoder.h"
#include "server/sim/OceanSim.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace gw;

namespace {

constexpr double DT = 0.05;
constexpr double BUDGET_US = 50'000.0;
constexpr int FOODS = 3000;
constexpr int BOTS = 28;
constexpr int PLAYERS = 8;
constexpr int TICKS = 1000;
constexpr int ROUNDS = 3;
// One member in this many ticks gets the full food list (joins, and every 10 s for everyone).
constexpr int FULL_EVERY = 200;

struct Room {
    sim::OceanSim sim{2026, FOODS, BOTS};
    Rng steer{99};
    Room() {
        for (int i = 0; i < PLAYERS; ++i) {
            sim.add_player(QStringLiteral("p_player%1").arg(i), QStringLiteral("Player %1").arg(i),
                           QStringLiteral("tiger_shark"));
        }
    }
    // Players steer like people do: a new direction now and then, boosting sometimes.
    void steer_players(int tick) {
        for (sim::SimFish& f : sim.fishes()) {
            if (!f.bot && tick % 15 == 0) {
                const double a = steer.randf_range(0, 6.283);
                f.input = {std::cos(a), std::sin(a), steer.randf_range(-0.3, 0.3),
                           steer.randf() < 0.2};
            }
        }
    }
};

std::size_t g_sink = 0;

template <typename F>
double per_tick_us(F&& body) {
    for (int i = 0; i < 100; ++i) {
        body(i);
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < TICKS; ++i) {
        body(i);
    }
    return double(timer.nsecsElapsed()) / 1000.0 / TICKS;
}

} // namespace

int main() {
    TickEncoder enc;

    Room encode_room;
    for (int i = 0; i < 100; ++i) {
        encode_room.sim.clear_tick_outputs();
        encode_room.sim.step(DT);
    }
    Room step_room;
    Room busy;
    qsizetype biggest = 0;
    double encode_us = 1e30;
    double step_us = 1e30;
    double tick_us = 1e30;
    // The machine is shared: rounds are interleaved and the best of each kept.
    for (int round = 0; round < ROUNDS; ++round) {
        encode_us = std::min(encode_us, per_tick_us([&](int i) {
                                 enc.begin(encode_room.sim);
                                 g_sink += enc.added_body().size();
                                 if (i % FULL_EVERY == 0) {
                                     g_sink += enc.full_body().size();
                                 }
                             }));
        step_us = std::min(step_us, per_tick_us([&](int i) {
                               step_room.steer_players(i);
                               step_room.sim.step(DT);
                               step_room.sim.clear_tick_outputs();
                           }));
        tick_us = std::min(tick_us, per_tick_us([&](int i) {
                               busy.steer_players(i);
                               busy.sim.step(DT);
                               enc.begin(busy.sim);
                               const QString added = QString::fromUtf8(enc.added_body());
                               // Every member gets its own head: the tick and its last input.
                               for (int m = 0; m < PLAYERS; ++m) {
                                   g_sink += TickEncoder::frame(busy.sim.tick(), i, added).size();
                               }
                               if (i % FULL_EVERY == 0) {
                                   biggest = std::max(biggest, enc.full_body().size());
                               }
                               busy.sim.clear_tick_outputs();
                           }));
    }

    std::printf("room: %d fish (%d bots, %d players), %d foods, %d ticks of %.0f ms\n",
                BOTS + PLAYERS, BOTS, PLAYERS, FOODS, TICKS * ROUNDS, DT * 1000);
    std::printf("encode alone        %8.1f us  %5.2f %% of budget\n", encode_us,
                100.0 * encode_us / BUDGET_US);
    std::printf("step alone          %8.1f us  %5.2f %% of budget\n", step_us,
                100.0 * step_us / BUDGET_US);
    std::printf("busy room tick      %8.1f us  %5.2f %% of budget (goal: at most 4 %%)\n", tick_us,
                100.0 * tick_us / BUDGET_US);
    std::printf("ratio tick / encode alone  %.2f\n", tick_us / encode_us);
    std::printf("ratio tick / step alone    %.2f\n", tick_us / step_us);
    std::printf("largest full-food frame    %lld bytes (client limit %lld)\n",
                static_cast<long long>(biggest), static_cast<long long>(MAX_TICK_FRAME_BYTES));
    return g_sink == 0 ? 1 : 0;
}
