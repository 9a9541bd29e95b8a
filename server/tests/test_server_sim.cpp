/*
 * Runs the ocean simulation in fixed steps of 0.05 seconds and checks movement, growth, eating,
 * biting, spawning, bots and the tick text for clients. Many tests take a Pond, place fish and
 * food by hand, step, and then read the fish and the events left behind. Events and added foods
 * stay listed until clear_tick_outputs is called, so a test that looks at several steps has to
 * clear them at the right moment. Seeds are fixed, which makes random spawns, foods and bots
 * repeat from run to run.
 */
#include "server/realtime/TickEncoder.h"
#include "server/sim/OceanSim.h"
#include "server/sim/SimValues.h"
#include "server/sim/Species.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <cmath>

using namespace gw;
using namespace gw::sim;

namespace {

constexpr double DT = 0.05;

// A quiet ocean with two players and one food of each kind where a test puts it.
struct Pond {
    // Seed 11, no food and no bots: apart from food that grows back, a test finds only what it put
    // there itself.
    OceanSim sim{11, 0, 0};
    Pond() {
        sim.add_player(QStringLiteral("p_a"), QStringLiteral("A"), QStringLiteral("clownfish"));
        sim.add_player(QStringLiteral("p_b"), QStringLiteral("B"), QStringLiteral("clownfish"));
    }
    SimFish& fish(const char* id) { return *sim.find(QString::fromLatin1(id)); }
    // A new player starts under a spawn shield, so a fish has to be settled before it can be
    // bitten. Score, scale and health are left as they are.
    void settle(SimFish& f, Vec3 pos) {
        f.pos = pos;
        f.vel = {};
        f.invulnerable = 0.0;
    }
    int events_of(SimEvent::Type type) const {
        int n = 0;
        for (const SimEvent& e : sim.events()) {
            n += e.type == type ? 1 : 0;
        }
        return n;
    }
};

double speed(const SimFish& f) {
    return std::sqrt(f.vel.x * f.vel.x + f.vel.y * f.vel.y + f.vel.z * f.vel.z);
}

void run(OceanSim& sim, double seconds) {
    // Rounds rather than truncates: 0.6 / 0.05 comes out just below 12 in doubles, and a plain
    // cast would run 11 steps.
    for (int i = 0; i < int(std::lround(seconds / DT)); ++i) {
        sim.step(DT);
    }
}

} // namespace

class TestServerSim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void speed_matches_the_client_prediction_data() {
        QTest::addColumn<QString>("species");
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("boost");
        QTest::addColumn<double>("expected");
        QTest::newRow("clownfish") << "clownfish" << 16 << false << 230.0;
        // Boosting multiplies the speed by 1.75: 230 × 1.75 = 402.5.
        QTest::newRow("clownfish boosting") << "clownfish" << 16 << true << 402.5;
        QTest::newRow("blue tang") << "blue_tang" << 16 << false << 255.0;
        QTest::newRow("bot-only species") << "green_wrasse" << 16 << false << 240.0;
        QTest::newRow("unknown species") << "sea_cucumber" << 16 << false << 230.0;
    }
    void speed_matches_the_client_prediction() {
        QFETCH(QString, species);
        QFETCH(int, score);
        QFETCH(bool, boost);
        QFETCH(double, expected);
        OceanSim sim(1, 0, 0);
        SimFish& f = sim.add_player(QStringLiteral("p"), QStringLiteral("P"), species);
        f.score = score;
        f.scale = 1.0;
        // Starting beside the low x wall leaves room for the whole run: 40 steps are 2 seconds,
        // about 805 units at the boosted speed.
        f.pos = {ARENA_MIN_X + 10, 0, 0};
        f.input = {1.0, 0.0, 0.0, boost};
        // Growth from the score is left out: the size factor stays 1 for this comparison.
        for (int i = 0; i < 40; ++i) {
            // Boosting costs score and would stop at the start score, so the score is put back
            // before each step. The scale is reset after the step because stepping works it out
            // from the score again, and a size other than 1 would change the speed.
            f.score = score;
            sim.step(DT);
            f.scale = 1.0;
        }
        QCOMPARE(f.boosting, boost);
        QVERIFY2(std::abs(speed(f) - expected) < 0.5, qPrintable(QString::number(speed(f))));
    }

    void size_slows_big_fish_down_to_a_floor() {
        SimFish f;
        f.species = QStringLiteral("clownfish");
        f.scale = 4.0;
        // Speed falls with the square root of the scale, but not below 65 percent. At scale 4 the
        // root gives a factor of 0.5, so the floor applies: 230 × 0.65 = 149.5. At scale 2 the
        // factor is about 0.707, above the floor, and the speed about 162.6.
        QCOMPARE(OceanSim::speed_for(f), 230.0 * 0.65);
        f.scale = 2.0;
        QVERIFY(std::abs(OceanSim::speed_for(f) - 230.0 / std::sqrt(2.0)) < 1e-9);
    }

    void score_grows_the_fish_by_species() {
        QCOMPARE(OceanSim::scale_for(START_SCORE, 1.0), 1.0);
        QVERIFY(OceanSim::scale_for(200, 1.0) > 1.5);
        // The second argument is a growth factor: the same score must give a bigger fish at 1.5
        // than at 1.0. MAX_SCALE caps the result at the top score.
        QVERIFY(OceanSim::scale_for(200, 1.5) > OceanSim::scale_for(200, 1.0));
        QCOMPARE(OceanSim::scale_for(MAX_SCORE, 1.5), MAX_SCALE);
    }

    void mouth_contact_eats_food_which_comes_back_elsewhere() {
        Pond p;
        SimFish& a = p.fish("p_a");
        p.settle(a, {0, 0, 0});
        p.settle(p.fish("p_b"), {2000, 1000, 0});
        auto& foods = p.sim.foods();
        // Food 901 lies exactly at the mouth, which sits MOUTH_OFFSET ahead of the centre along x.
        // Food 902, at 300, is out of reach and shows that only touched food goes. The other fish
        // is parked far off so that it cannot interfere.
        foods.push_back({901, 2, {a.pos.x + MOUTH_OFFSET, 0, 0}, 5});
        foods.push_back({902, 0, {300, 0, 0}, 1});
        p.sim.step(DT);
        QCOMPARE(a.score, START_SCORE + 5);
        QCOMPARE(p.sim.foods().size(), std::size_t(1));
        QCOMPARE(p.sim.foods().front().id, qint64(902));
        QCOMPARE(p.events_of(SimEvent::Type::EatFood), 1);
        QCOMPARE(p.sim.events().front().source, QStringLiteral("p_a"));
        QCOMPARE(p.sim.events().front().target_food, qint64(901));
        QCOMPARE(p.sim.events().front().value, 5);

        p.sim.clear_tick_outputs();
        // Waits the longest respawn time plus one step. The outputs were cleared first, so the one
        // added food is the replacement, and it must carry a new id.
        run(p.sim, FOOD_RESPAWN_MAX + DT);
        QCOMPARE(p.sim.foods().size(), std::size_t(2));
        QCOMPARE(p.sim.added_foods().size(), std::size_t(1));
        QVERIFY(p.sim.added_foods().front().id != 901);
    }

    void eating_counts_the_foods_own_size_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("beside");
        QTest::addColumn<bool>("eaten");
        // Mouth ball 34 × (0.5 + 0.5 × scale), plus 12 for a pellet or a shrimp, 16 for a mussel.
        QTest::newRow("pellet touching the head") << 0 << 1.0 << 30.0 << true;
        // At scale 1 the reach is 34 + 12 = 46, so 45.5 is eaten and 46.5 is not. The other pairs
        // also sit half a unit either side of their edge; for the mussel it is 34 + 16 = 50.
        QTest::newRow("pellet at the edge") << 0 << 1.0 << 45.5 << true;
        QTest::newRow("pellet past the edge") << 0 << 1.0 << 46.5 << false;
        QTest::newRow("shrimp at the edge") << 1 << 1.0 << 45.5 << true;
        QTest::newRow("mussel, bigger, at its edge") << 2 << 1.0 << 49.5 << true;
        QTest::newRow("mussel past its edge") << 2 << 1.0 << 50.5 << false;
        // At scale 2 the ball is 34 × 1.5 = 51, and with 12 for the pellet the edge is at 63.
        QTest::newRow("bigger fish, bigger ball") << 0 << 2.0 << 62.5 << true;
        QTest::newRow("bigger fish, past its ball") << 0 << 2.0 << 63.5 << false;
    }
    void eating_counts_the_foods_own_size() {
        QFETCH(int, type);
        QFETCH(double, scale);
        QFETCH(double, beside);
        QFETCH(bool, eaten);
        Pond p;
        SimFish& a = p.fish("p_a");
        p.settle(a, {0, 0, 0});
        p.settle(p.fish("p_b"), {2000, 1000, 0});
        a.scale = scale;
        // At rest the mouth is ahead along the facing; the food lies beside it.
        p.sim.foods().push_back({5, type, {MOUTH_OFFSET * scale, beside, 0}, 1});
        p.sim.step(DT);
        QCOMPARE(p.events_of(SimEvent::Type::EatFood), eaten ? 1 : 0);
    }

    void spawns_keep_away_from_fish_that_could_bite_data() {
        QTest::addColumn<int>("others_score");
        QTest::addColumn<bool>("kept_away");
        QTest::newRow("bigger fish") << 3000 << true;
        QTest::newRow("fish of the same size") << 15 << false;
    }
    void spawns_keep_away_from_fish_that_could_bite() {
        QFETCH(int, others_score);
        QFETCH(bool, kept_away);
        OceanSim sim(21, 0, 0);
        // Six fish spread over the arena leave room for a safe spawn, but not everywhere.
        const Vec3 places[] = {{-2500, -1200, 0},  {0, -1200, 200}, {2500, -1200, 0},
                               {-2500, 1200, 400}, {0, 1200, 0},    {2500, 1200, 200}};
        for (int i = 0; i < 6; ++i) {
            const QString id = QStringLiteral("p_other%1").arg(i);
            sim.add_player(id, id, QStringLiteral("megalodon"));
            // Puts each fish on its listed place. No step runs in this test, so they stay there
            // and the list can serve for their positions in the distance check below.
            sim.restore(id, places[i], others_score, 100);
        }
        SimFish& me = sim.add_player(QStringLiteral("p_me"), QStringLiteral("Me"),
                                     QStringLiteral("clownfish"));
        const QString my_id = me.id;
        // Of 60 spawns, none may be closer than SAFE_SPAWN_DISTANCE to a bigger fish. Among equals
        // at least one must be, which shows that the distance depends on who can bite.
        int near_spawns = 0;
        for (int i = 0; i < 60; ++i) {
            SimFish& f = *sim.find(my_id);
            // respawn_now refuses a living fish, so it is marked dead each time to draw another
            // spawn place.
            f.alive = false;
            QVERIFY(sim.respawn_now(my_id));
            double nearest = 1e9;
            for (const Vec3& q : places) {
                nearest = std::min(nearest, std::sqrt(std::pow(f.pos.x - q.x, 2) +
                                                      std::pow(f.pos.y - q.y, 2) +
                                                      std::pow(f.pos.z - q.z, 2)));
            }
            near_spawns += nearest < SAFE_SPAWN_DISTANCE ? 1 : 0;
        }
        // Fish that cannot bite are no reason to keep away: many random places are near one.
        QCOMPARE(near_spawns == 0, kept_away);
    }

    void spawn_shield_waits_for_the_first_steering_data() {
        QTest::addColumn<double>("steered_at");
        QTest::addColumn<double>("shield_ends");
        // Steering ends the shield, but not before SPAWN_INVULNERABLE has passed, so the first two
        // rows end at that minimum. Steered at 5 seconds, it ends right then, and a fish that
        // stays idle loses it at SPAWN_SHIELD_IDLE_MAX.
        QTest::newRow("steered at once") << 0.0 << SPAWN_INVULNERABLE;
        QTest::newRow("steered after a second") << 1.0 << SPAWN_INVULNERABLE;
        QTest::newRow("steered after five seconds") << 5.0 << 5.0;
        QTest::newRow("never steered") << -1.0 << SPAWN_SHIELD_IDLE_MAX;
    }
    void spawn_shield_waits_for_the_first_steering() {
        QFETCH(double, steered_at);
        QFETCH(double, shield_ends);
        Pond p;
        const SimFish& a = p.fish("p_a");
        double ended = -1.0;
        for (int i = 1; i <= 400 && ended < 0; ++i) {
            // Step i starts at (i - 1) × DT, so the input goes in just before the step that begins
            // at steered_at: for 1.0 that is i = 21. Half a step of tolerance picks exactly one
            // step despite rounding.
            if (steered_at >= 0 && std::abs((i - 1) * DT - steered_at) < DT / 2) {
                p.sim.set_input(a.id, {0, 1, 0, false}, 2);
            }
            p.sim.step(DT);
            if (a.invulnerable <= 0.0) {
                ended = i * DT;
            }
        }
        // If the shield outlasts the 400 steps, or 20 seconds, ended is still -1 and the check
        // fails.
        QVERIFY2(std::abs(ended - shield_ends) <= DT + 1e-9, qPrintable(QString::number(ended)));
    }

    void foods_are_the_three_kinds_inside_the_arena() {
        OceanSim sim(5, DEFAULT_FOOD_COUNT, 0);
        QCOMPARE(int(sim.foods().size()), DEFAULT_FOOD_COUNT);
        QSet<qint64> ids;
        int rare = 0;
        for (const Food& f : sim.foods()) {
            QVERIFY(f.type >= 0 && f.type <= 2);
            QCOMPARE(f.val, f.type == 0 ? 1 : f.type == 1 ? 2 : 5);
            rare += f.type == 2 ? 1 : 0;
            QVERIFY(f.pos.x >= ARENA_MIN_X && f.pos.x <= ARENA_MAX_X);
            QVERIFY(f.pos.y >= ARENA_MIN_Y && f.pos.y <= ARENA_MAX_Y);
            QVERIFY(f.pos.z >= ARENA_MIN_Z && f.pos.z <= ARENA_MAX_Z);
            ids.insert(f.id);
        }
        // A set drops duplicates, so a full count proves that the ids are distinct.
        QCOMPARE(ids.size(), DEFAULT_FOOD_COUNT);
        QVERIFY(rare > 0 && rare < DEFAULT_FOOD_COUNT / 10);
    }

    void bigger_fish_bites_then_eats_and_victim_respawns() {
        Pond p;
        SimFish& big = p.fish("p_a");
        SimFish& small = p.fish("p_b");
        big.score = 400;
        // restore comes before settle: the small fish is placed by big.scale, which has to be the
        // one for score 400, and settle then takes away shield and speed.
        p.sim.restore(big.id, {0, 0, 0}, 400, 100);
        p.settle(big, {0, 0, 0});
        small.score = 60;
        p.sim.restore(small.id, {0, 0, 0}, 60, 100);
        p.settle(small, {big.pos.x + MOUTH_OFFSET * big.scale, 0, 0});
        const double hp_before = small.hp;

        p.sim.step(DT);
        QCOMPARE(p.events_of(SimEvent::Type::BiteDamage), 1);
        QVERIFY(small.hp < hp_before);
        QVERIFY(small.since_bitten < FishMotion::BITTEN_BOOST_WINDOW);

        bool eaten = false;
        // One bite only wounds, so the pair is held together for up to 10 seconds, with the victim
        // put back at the mouth before each step. Outputs are cleared before the step rather than
        // after it, so the events of the fatal step are still there for the checks below.
        for (int i = 0; i < 200 && !eaten; ++i) {
            p.sim.clear_tick_outputs();
            p.settle(small, {big.pos.x + MOUTH_OFFSET * big.scale, big.pos.y, big.pos.z});
            p.sim.step(DT);
            eaten = p.events_of(SimEvent::Type::EatFish) == 1;
        }
        QVERIFY(eaten);
        QCOMPARE(p.sim.events().back().source, big.id);
        QCOMPARE(p.sim.events().back().target_fish, small.id);
        QVERIFY(!small.alive);
        // Exactly the full delay: the timer must not run down yet in the step that sets it.
        QCOMPARE(small.respawn_timer, RESPAWN_DELAY);
        QCOMPARE(big.score, 400 + int(std::lround(60 * KILL_SCORE_SHARE)));
        QCOMPARE(big.kills, 1);

        // Dead fish do not move, eat or bite, and come back on their own.
        p.settle(big, {-2000, -1000, 0});
        // The food lies right on the dead fish and the big one has been moved away, so it would
        // vanish only if a dead fish could eat.
        p.sim.foods().push_back({77, 0, small.pos, 1});
        run(p.sim, RESPAWN_DELAY - 0.5);
        QVERIFY(!small.alive);
        QCOMPARE(p.sim.foods().back().id, qint64(77));
        run(p.sim, 0.6);
        QVERIFY(small.alive);
        QCOMPARE(small.score, START_SCORE);
        QCOMPARE(small.hp, small.max_hp);
        QVERIFY(small.invulnerable > 0.0);
    }

    void no_bite_between_near_equals_or_on_the_shielded_data() {
        QTest::addColumn<int>("biter_score");
        QTest::addColumn<int>("target_score");
        QTest::addColumn<bool>("shielded");
        QTest::addColumn<bool>("bites");
        QTest::newRow("same size") << 100 << 100 << false << false;
        // Being bigger is not enough: 105 against 100 is still too close for a bite.
        QTest::newRow("a little bigger") << 105 << 100 << false << false;
        QTest::newRow("clearly bigger") << 400 << 100 << false << true;
        QTest::newRow("clearly bigger, target shielded") << 400 << 100 << true << false;
        QTest::newRow("smaller") << 15 << 400 << false << false;
    }
    void no_bite_between_near_equals_or_on_the_shielded() {
        QFETCH(int, biter_score);
        QFETCH(int, target_score);
        QFETCH(bool, shielded);
        QFETCH(bool, bites);
        Pond p;
        SimFish& a = p.fish("p_a");
        SimFish& b = p.fish("p_b");
        p.sim.restore(a.id, {0, 0, 0}, biter_score, 100);
        p.sim.restore(b.id, {0, 0, 0}, target_score, 100);
        p.settle(a, {0, 0, 0});
        p.settle(b, {MOUTH_OFFSET * a.scale, 0, 0});
        // Set after settle, which would clear it.
        b.invulnerable = shielded ? 1.0 : 0.0;
        p.sim.step(DT);
        // Only bites by a count. The last row pairs it with a much bigger fish, whose own bite
        // must not pass for one of a's.
        const bool bitten =
            std::any_of(p.sim.events().begin(), p.sim.events().end(), [&](const SimEvent& e) {
                return e.type == SimEvent::Type::BiteDamage && e.source == a.id;
            });
        QCOMPARE(bitten, bites);
    }

    void respawn_on_request_only_when_dead() {
        Pond p;
        SimFish& a = p.fish("p_a");
        QVERIFY(!p.sim.respawn_now(a.id));
        // Death is set by hand, timer included, to show that a request skips the wait and that the
        // 300 points are lost.
        a.alive = false;
        a.respawn_timer = RESPAWN_DELAY;
        a.score = 300;
        QVERIFY(p.sim.respawn_now(a.id));
        QVERIFY(a.alive);
        QCOMPARE(a.score, START_SCORE);
        QCOMPARE(a.respawn_timer, 0.0);
        QVERIFY(!p.sim.respawn_now(QStringLiteral("nobody")));
    }

    void boost_costs_score_and_needs_some() {
        Pond p;
        SimFish& a = p.fish("p_a");
        p.sim.restore(a.id, {0, 0, 0}, 25, 100);
        // The input stays in force until it is changed, so this one assignment lasts through the
        // runs that follow.
        a.input = {1, 0, 0, true};
        p.sim.step(DT);
        QVERIFY(a.boosting);
        run(p.sim, 1.0);
        QVERIFY(a.score < 25);
        run(p.sim, 10.0);
        // The cost stops at the start score, and with it the boost.
        QCOMPARE(a.score, START_SCORE);
        QVERIFY(!a.boosting);
        // Right after a bite, a fish may boost to flee.
        a.since_bitten = 0.0;
        p.sim.step(DT);
        QVERIFY(a.boosting);
        run(p.sim, FishMotion::BITTEN_BOOST_WINDOW + 0.1);
        QVERIFY(!a.boosting);
        // Boost without a direction is no boost.
        p.sim.restore(a.id, a.pos, 80, 100);
        a.input = {0, 0, 0, true};
        p.sim.step(DT);
        QVERIFY(!a.boosting);
        QCOMPARE(a.score, 80);
    }

    void minnows_are_credited_within_reason() {
        Pond p;
        SimFish& a = p.fish("p_a");
        // Credit comes from an allowance that starts at MINNOW_BURST and refills by
        // MINNOWS_PER_SECOND. The call returns how many were credited: 3 at first, then only the
        // rest of the burst out of 500, then none. Each minnow is worth 2 points, so 3 add 6.
        QCOMPARE(p.sim.eat_school(a.id, 3), 3);
        QCOMPARE(a.score, START_SCORE + 6);
        QCOMPARE(p.sim.eat_school(a.id, 500), int(MINNOW_BURST) - 3);
        QCOMPARE(p.sim.eat_school(a.id, 5), 0);
        run(p.sim, 1.0);
        QCOMPARE(p.sim.eat_school(a.id, 500), int(MINNOWS_PER_SECOND));
        a.alive = false;
        // The timer goes with the death, so that the fish is not brought back at once. A second of
        // refill passes here too, which means the 0 below comes from being dead and not from an
        // empty allowance.
        a.respawn_timer = RESPAWN_DELAY;
        run(p.sim, 1.0);
        QCOMPARE(p.sim.eat_school(a.id, 1), 0);
    }

    void fish_stay_inside_the_arena_data() {
        QTest::addColumn<double>("mx");
        QTest::addColumn<double>("my");
        QTest::addColumn<double>("mz");
        QTest::newRow("+x") << 1.0 << 0.0 << 0.0;
        QTest::newRow("-x") << -1.0 << 0.0 << 0.0;
        QTest::newRow("+y") << 0.0 << 1.0 << 0.0;
        QTest::newRow("-y") << 0.0 << -1.0 << 0.0;
        QTest::newRow("up") << 0.0 << 0.0 << 1.0;
        QTest::newRow("down, diagonal") << 0.577 << 0.577 << -0.577;
    }
    void fish_stay_inside_the_arena() {
        QFETCH(double, mx);
        QFETCH(double, my);
        QFETCH(double, mz);
        Pond p;
        SimFish& a = p.fish("p_a");
        p.sim.restore(a.id, {0, 0, 0}, 300, 100);
        a.input = {mx, my, mz, true};
        // 600 steps are 30 seconds, enough to reach a wall in each row. The limits are checked
        // after every step, so a brief overshoot fails as well.
        for (int i = 0; i < 600; ++i) {
            p.sim.step(DT);
            QVERIFY(a.pos.x >= ARENA_MIN_X && a.pos.x <= ARENA_MAX_X);
            QVERIFY(a.pos.y >= ARENA_MIN_Y && a.pos.y <= ARENA_MAX_Y);
            QVERIFY(a.pos.z >= ARENA_MIN_Z && a.pos.z <= ARENA_MAX_Z);
        }
        // Exact comparison works because a fish is held at the limit itself, not somewhere near
        // it.
        const bool at_wall = a.pos.x == ARENA_MIN_X || a.pos.x == ARENA_MAX_X ||
                             a.pos.y == ARENA_MIN_Y || a.pos.y == ARENA_MAX_Y ||
                             a.pos.z == ARENA_MIN_Z || a.pos.z == ARENA_MAX_Z;
        QVERIFY(at_wall);
        // Turning away leaves the wall at once: no velocity is stored up against it.
        a.input = {-mx, -my, -mz, false};
        const Vec3 before = a.pos;
        p.sim.step(DT);
        QVERIFY(std::abs(a.pos.x - before.x) + std::abs(a.pos.y - before.y) +
                    std::abs(a.pos.z - before.z) >
                1.0);
    }

    void bots_are_deterministic_and_lively() {
        // Two oceans with the same seed and counts must stay alike for 60 seconds. A step that
        // drew on the clock or on a random source shared between oceans would make them part.
        OceanSim one(42, 1500, 28);
        OceanSim two(42, 1500, 28);
        QSet<QString> species;
        QSet<QString> names;
        for (const SimFish& f : one.fishes()) {
            species.insert(f.species);
            names.insert(f.name);
            QVERIFY(f.bot);
        }
        QVERIFY(species.size() >= 8);
        QCOMPARE(names.size(), 28);
        int eaten = 0;
        for (int i = 0; i < 1200; ++i) {
            one.step(DT);
            two.step(DT);
            for (const SimEvent& e : one.events()) {
                eaten += e.type == SimEvent::Type::EatFood ? 1 : 0;
            }
            // Clearing after each step keeps eaten from counting the same event twice.
            one.clear_tick_outputs();
            two.clear_tick_outputs();
        }
        QVERIFY2(eaten > 50, qPrintable(QString::number(eaten)));
        for (std::size_t i = 0; i < one.fishes().size(); ++i) {
            const SimFish& a = one.fishes()[i];
            const SimFish& b = two.fishes()[i];
            QCOMPARE(a.pos.x, b.pos.x);
            QCOMPARE(a.pos.z, b.pos.z);
            QCOMPARE(a.score, b.score);
            QVERIFY(a.pos.x >= ARENA_MIN_X && a.pos.x <= ARENA_MAX_X);
        }
        QCOMPARE(one.foods().size(), two.foods().size());
    }

    void every_model_id_can_swim_as_a_bot() {
        int playable = 0;
        for (const SpeciesInfo& s : all_species()) {
            playable += s.playable ? 1 : 0;
        }
        // Adding or removing a species means changing these counts. Below, royal_gramma is not
        // open to players and, like a null name, falls back to clownfish.
        QCOMPARE(all_species().size(), std::size_t(12));
        QCOMPARE(playable, 7);
        QCOMPARE(playable_species_or_default(QStringLiteral("megalodon")),
                 QStringLiteral("megalodon"));
        QCOMPARE(playable_species_or_default(QStringLiteral("royal_gramma")),
                 QStringLiteral("clownfish"));
        QCOMPARE(playable_species_or_default(QString()), QStringLiteral("clownfish"));
    }

    void tick_text_is_valid_json_and_fits_the_client_limit() {
        // The largest room allowed: full of players and bots with awkward names, most foods.
        OceanSim sim(3, MAX_FOOD_COUNT, 36);
        for (int i = 0; i < 36; ++i) {
            // The names carry a quote, a backslash, control characters and letters outside ASCII,
            // which break the JSON or come out wrong if they are not escaped and encoded properly.
            sim.add_player(QStringLiteral("p_%1").arg(i),
                           QStringLiteral("Ç\"ok\\ \x01\nİyi %1 🐟 and a long tail").arg(i),
                           QStringLiteral("great_white"));
        }
        for (int i = 0; i < 20; ++i) {
            sim.step(DT);
        }
        TickEncoder enc;
        // begin takes in the ocean as it stands, so it has to come before either body is read.
        // frame then wraps a body with the tick and an acknowledged number, which lets one body
        // serve several frames.
        enc.begin(sim);
        const QByteArray full =
            TickEncoder::frame(sim.tick(), 41, QString::fromUtf8(enc.full_body())).toUtf8();
        const QByteArray added =
            TickEncoder::frame(sim.tick(), 0, QString::fromUtf8(enc.added_body())).toUtf8();
        // The limit is in bytes, so the UTF-8 form is measured; characters outside ASCII take two
        // to four bytes each.
        QVERIFY2(full.size() < MAX_TICK_FRAME_BYTES, qPrintable(QString::number(full.size())));

        QJsonParseError err{};
        const QJsonObject f = QJsonDocument::fromJson(full, &err).object();
        QCOMPARE(err.error, QJsonParseError::NoError);
        const QJsonObject fd = f.value(QLatin1StringView("data")).toObject();
        QCOMPARE(fd.value(QLatin1StringView("foodsFull")).toBool(), true);
        QCOMPARE(fd.value(QLatin1StringView("tick")).toInteger(), 20);
        QCOMPARE(fd.value(QLatin1StringView("ackSeq")).toInteger(), 41);
        QCOMPARE(fd.value(QLatin1StringView("foods")).toArray().size(),
                 qsizetype(sim.foods().size()));
        QCOMPARE(fd.value(QLatin1StringView("fishes")).toArray().size(), 72);
        // The 36 bots were there before the players joined and come first, so index 36 is the
        // first player, whose name has 0 for its number.
        const QJsonObject own = fd.value(QLatin1StringView("fishes")).toArray().at(36).toObject();
        QCOMPARE(own.value(QLatin1StringView("name")).toString(),
                 QStringLiteral("Ç\"ok\\ \x01\nİyi 0 🐟 and a long tail"));

        const QJsonObject a = QJsonDocument::fromJson(added, &err).object();
        QCOMPARE(err.error, QJsonParseError::NoError);
        const QJsonObject ad = a.value(QLatin1StringView("data")).toObject();
        // The default of true makes a missing key fail: the flag must be present and false.
        QCOMPARE(ad.value(QLatin1StringView("foodsFull")).toBool(true), false);
        QCOMPARE(ad.value(QLatin1StringView("addedFoods")).toArray().size(),
                 qsizetype(sim.added_foods().size()));
        QCOMPARE(ad.value(QLatin1StringView("events")).toArray().size(),
                 qsizetype(sim.events().size()));
        for (const QJsonValue& v : ad.value(QLatin1StringView("events")).toArray()) {
            const QJsonObject e = v.toObject();
            const QString type = e.value(QLatin1StringView("type")).toString();
            QVERIFY(type == QLatin1StringView("eat_food") ||
                    type == QLatin1StringView("bite_damage") ||
                    type == QLatin1StringView("eat_fish"));
            QVERIFY(e.value(QLatin1StringView("source")).isString());
            // The JSON type of the target depends on the event: food ids are numbers, fish ids are
            // strings.
            if (type == QLatin1StringView("eat_food")) {
                QVERIFY(e.value(QLatin1StringView("target")).isDouble());
                QVERIFY(e.value(QLatin1StringView("msg")).toString().startsWith(QLatin1Char('+')));
            } else {
                QVERIFY(e.value(QLatin1StringView("target")).isString());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestServerSim)
#include "test_server_sim.moc"
