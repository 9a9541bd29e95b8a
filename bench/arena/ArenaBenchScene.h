#pragma once

// The fixed arena scene the arena benchmarks share: 40 fish in a ring around the player, 5,000
// foods with a few replaced each tick, one eat event and a leaderboard; and services that answer
// and record nothing.
#include "arena/ArenaServices.h"
#include "network/GameTick.h"

#include <cmath>

namespace gw::bench {

constexpr int FISH = 40;
constexpr int FOODS = 5000;

// Services that answer and record nothing.
class QuietServices final : public gw::ArenaServices {
public:
    QString id = QStringLiteral("1");
    QString player_id() const override { return id; }
    void set_player_id(const QString& v) override { id = v; }
    QString nickname() const override { return QStringLiteral("Bench"); }
    bool is_reconnecting() const override { return false; }
    QString created_invite_code() const override { return {}; }
    void update_resume_state(const QVector3D&, qint64, double) override {}
    void report_match_progress(qint64, qint64, qint64, bool) override {}
    void send_input(qint64, double, double, double, bool, double) override {}
    void send_eat_school(qint64) override {}
    void send_respawn() override {}
    void leave_room() override {}
    void open_screen(const QString&) override {}
    void play_sound(const QString&, double = 1.0) override {}
    bool is_muted() const override { return true; }
    void toggle_mute() override {}
    QString t(const QString& key, const QVariantList& = {}) const override { return key; }
    QString current_lang() const override { return QStringLiteral("en"); }
    void toggle_language() override {}
    void copy_to_clipboard(const QString&) override {}
};

inline gw::GameTick make_tick(int n) {
    gw::GameTick t;
    const double phase = n * 0.05;
    for (int i = 0; i < FISH; ++i) {
        gw::FishSnapshot s;
        s.id = QString::number(i + 1);
        s.name = QStringLiteral("Fish %1").arg(i + 1);
        s.fish_id = i % 3 == 0 ? QStringLiteral("tiger_shark") : QStringLiteral("clownfish");
        // A ring around the player, all within sight.
        const double a = i * 0.157 + phase * 0.2;
        const double r = i == 0 ? 0.0 : 300.0 + 40.0 * (i % 9);
        s.px = r * std::cos(a);
        s.py = r * std::sin(a);
        s.pz = 40.0 * std::sin(phase + i);
        s.vx = -60.0 * std::sin(a);
        s.vy = 60.0 * std::cos(a);
        s.score = 100 + 10 * i;
        s.hp = 80;
        s.max_hp = 100;
        s.scale = 1.0 + 0.02 * i;
        t.fishes.push_back(s);
    }
    std::vector<gw::FoodItem> foods;
    foods.reserve(FOODS);
    for (int i = 0; i < FOODS; ++i) {
        // A few foods change each tick, as eaten food is replaced.
        const qint64 id = i < 20 ? 100000 + n * 20 + i : i;
        gw::FoodItem f;
        f.id = id;
        f.type = id % 17 == 0 ? 1 : (id % 29 == 0 ? 2 : 0);
        f.px = std::fmod(id * 37.0, 7400.0) - 3700.0;
        f.py = std::fmod(id * 53.0, 4200.0) - 2100.0;
        f.pz = std::fmod(id * 11.0, 800.0) - 200.0;
        foods.push_back(f);
    }
    t.foods = std::move(foods);
    t.foods_full = true;
    gw::TickEvent e;
    e.type = gw::TickEventType::EatFood;
    e.source = QStringLiteral("3");
    e.target = QString::number(100000 + (n - 1) * 20);
    e.target_food_id = 100000 + (n - 1) * 20;
    t.events = std::vector<gw::TickEvent>{e};
    for (int i = 0; i < 10; ++i) {
        t.leaderboard.push_back({i + 1, QString::number(i + 1), QStringLiteral("Fish"), 500 - i});
    }
    return t;
}

} // namespace gw::bench
