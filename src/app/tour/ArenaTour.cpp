// The tour's pictures of the arena: the start, a combo with a celebration, the damage flash, the
// respawn card, the pause card, the leaderboard with the own row (among the top rows and below
// them), and the controls (the hint on
// desktop, the joystick and boost button on a phone). The screen runs on the real services; its
// ticks are made here, as the server would send them, and the HUD's animations are held still.
#include "app/core/ScreensTour.h"
#include "app/core/Services.h"
#include "arena/ArenaGame.h"
#include "network/NetworkManager.h"
#include "network/TickFolder.h"

#include <cmath>

namespace gw {
namespace {

const QString ME = QStringLiteral("tour_me");

struct Scene {
    qint64 score = 15;
    double hp = 100;
    bool alive = true;
    double respawn = 3.4;
    bool me_on_board = false;
    // How many the server ranks, and the own fish's place among them (0: second when
    // me_on_board, else not ranked).
    int ranked = 5;
    int own_place = 0;
};

GameTick make_tick(const Scene& s, std::vector<TickEvent> events = {}) {
    GameTick t;
    FishSnapshot me;
    me.id = ME;
    me.name = QStringLiteral("Bubbles");
    me.fish_id = QStringLiteral("clownfish");
    me.px = 0;
    me.py = 0;
    me.pz = 120;
    me.score = s.score;
    me.hp = s.hp;
    me.max_hp = 100;
    me.alive = s.alive;
    me.respawn_timer = s.respawn;
    me.scale = 1.0 + s.score / 2000.0;
    t.fishes.push_back(me);
    const char* names[] = {"Coral", "Finn", "Pearl", "Splash", "Nemo", "Ziggy"};
    const char* kinds[] = {"blue_tang", "goldfish",   "tiger_shark",
                           "clownfish", "anglerfish", "blue_tang"};
    for (int i = 0; i < 6; ++i) {
        FishSnapshot f;
        f.id = QStringLiteral("bot_%1").arg(i);
        f.name = QString::fromLatin1(names[i]);
        f.fish_id = QString::fromLatin1(kinds[i]);
        const double a = 0.5 + i * 0.55;
        f.px = 520 * std::sin(a) + 120 * i;
        f.py = 700 + 380 * std::cos(a);
        f.pz = 80 + 40 * i;
        f.facing = i % 2 ? 1 : -1;
        f.score = 40 + 70 * i;
        f.hp = 60 + 6 * i;
        f.max_hp = 100;
        f.bot = true;
        f.scale = 1.0 + 0.1 * i;
        t.fishes.push_back(f);
    }
    std::vector<FoodItem> foods;
    for (int i = 0; i < 60; ++i) {
        FoodItem f;
        f.id = i + 1;
        f.type = i % 11 == 0 ? 1 : (i % 13 == 0 ? 2 : 0);
        f.px = -600 + (i % 10) * 130;
        f.py = 250 + (i / 10) * 160;
        f.pz = 30 + (i % 7) * 25;
        foods.push_back(f);
    }
    t.foods = std::move(foods);
    t.events = std::move(events);
    const char* board[] = {"Pearl", "Bubbles", "Ziggy", "Finn", "Coral"};
    for (int i = 0; i < s.ranked; ++i) {
        const bool mine = s.own_place > 0 ? i + 1 == s.own_place : i == 1 && s.me_on_board;
        LeaderboardEntry e;
        e.rank = i + 1;
        // The board's second name is the player's: another fish takes the place when the
        // player is ranked elsewhere.
        const bool named = i < 5 && !(i == 1 && s.own_place > 0);
        e.name = mine    ? QStringLiteral("Bubbles")
                 : named ? QString::fromLatin1(board[i])
                         : QStringLiteral("Reefer %1").arg(i + 1);
        e.id = mine ? ME : QStringLiteral("bot_%1").arg(i);
        e.score = i < 5 ? 900 - 150 * i : 300 - 20 * (i - 4);
        t.leaderboard.push_back(e);
    }
    // As the client takes every tick: the top rows and the own row.
    TickFolder::bound(t, ME);
    return t;
}

TickEvent eat(const char* food, const char* msg) {
    TickEvent e;
    e.type = TickEventType::EatFood;
    e.source = ME;
    e.target = QString::fromLatin1(food);
    e.target_food_id = e.target.toLongLong();
    e.msg = QString::fromLatin1(msg);
    return e;
}

// The arena the states share, opened by the first of them with the given tick applied and the
// camera settled on the fish. One arena for all states keeps the tour short; each state applies
// its own tick. A room this player created: its code shows in the pause card.
ArenaGame* arena(TourContext& t, const Scene& s) {
    auto* game = t.find<ArenaGame>();
    if (!game) {
        NetworkManager& network = t.services().network();
        network.player_id = ME;
        network.created_invite_code = QStringLiteral("REEF42");
        const bool shown = t.show(QStringLiteral("scenes/ArenaGame"), 200);
        network.created_invite_code.clear();
        game = shown ? t.find<ArenaGame>() : nullptr;
        if (!game) {
            t.fail(QStringLiteral("arena: no controller"));
            return nullptr;
        }
        game->_on_game_tick(make_tick(s));
        t.settle(700);
        return game;
    }
    // What the previous state left held or open goes.
    ArenaHud& hud = *game->hud();
    hud.set_frozen(false);
    // Four seconds of HUD time in frames: the streak counts clamped frame times.
    for (int i = 0; i < 80; ++i) {
        hud.process(0.05);
    }
    if (hud.pause_visible()) {
        game->resume_pressed();
    }
    game->_on_game_tick(make_tick(s));
    t.settle(150);
    return game;
}

bool needs_elements(TourContext& t, const QString& state, const QStringList& names) {
    bool all = true;
    for (const QString& n : names) {
        if (!t.item(n)) {
            t.fail(QStringLiteral("%1: element %2 is not shown").arg(state, n));
            all = false;
        }
    }
    return all;
}

const TourStateRegistration start_state{
    {QStringLiteral("arena_start"),
     810,
     {QStringLiteral("ScoreBadge"), QStringLiteral("ScoreLabel"), QStringLiteral("GrowthLabel"),
      QStringLiteral("GrowthBar"), QStringLiteral("HealthLabel"), QStringLiteral("HealthBar"),
      QStringLiteral("LeaderboardPanel"), QStringLiteral("PauseButton")},
     [](TourContext& t) {
         return arena(t, Scene{}) != nullptr;
     }}};

const TourStateRegistration combo_state{
    {QStringLiteral("arena_combo_celebration"),
     820,
     {QStringLiteral("ComboBadge"), QStringLiteral("CelebrationLabel"),
      QStringLiteral("EatBanner")},
     [](TourContext& t) {
         ArenaGame* game = arena(t, Scene{});
         if (!game) {
             return false;
         }
         Scene grown;
         grown.score = 131;
         // The HUD's time is stepped here, not by the frames: a slow machine's long frame
         // would end the eat banner before the picture.
         ArenaHud& hud = *game->hud();
         hud.set_frozen(true);
         game->_on_game_tick(make_tick(grown, {eat("3", "+1"), eat("4", "+5")}));
         hud.set_frozen(false);
         hud.process(0.3);
         hud.set_frozen(true);
         t.settle(200);
         return true;
     }}};

const TourStateRegistration vignette_state{
    {QStringLiteral("arena_damage_vignette"),
     830,
     {QStringLiteral("DamageVignette"), QStringLiteral("HealthBar")},
     [](TourContext& t) {
         ArenaGame* game = arena(t, Scene{});
         if (!game) {
             return false;
         }
         TickEvent bite;
         bite.type = TickEventType::BiteDamage;
         bite.source = QStringLiteral("bot_2");
         bite.target = ME;
         Scene hurt;
         hurt.hp = 26;
         game->hud()->set_frozen(true);
         game->_on_game_tick(make_tick(hurt, {bite}));
         return true;
     }}};

const TourStateRegistration respawn_state{
    {QStringLiteral("arena_respawn"),
     840,
     {QStringLiteral("RespawnOverlay"), QStringLiteral("CountdownLabel"),
      QStringLiteral("RespawnBtn")},
     [](TourContext& t) {
         ArenaGame* game = arena(t, Scene{});
         if (!game) {
             return false;
         }
         Scene dead;
         dead.alive = false;
         dead.hp = 0;
         game->_on_game_tick(make_tick(dead));
         t.settle(200);
         return true;
     }}};

const TourStateRegistration pause_state{
    {QStringLiteral("arena_pause"),
     850,
     {QStringLiteral("PauseModal"), QStringLiteral("ResumeBtn"), QStringLiteral("LeaveBtn"),
      QStringLiteral("SoundBtn"), QStringLiteral("LangBtn"), QStringLiteral("GraphicsBtn"),
      QStringLiteral("InviteCode"), QStringLiteral("CopyInviteBtn"),
      QStringLiteral("ReadoutLabel")},
     [](TourContext& t) {
         ArenaGame* game = arena(t, Scene{});
         if (!game) {
             return false;
         }
         // A second of frames for the frame-rate readout.
         t.settle(1100);
         return t.click(QStringLiteral("PauseButton"));
     }}};

const TourStateRegistration leaderboard_state{
    {QStringLiteral("arena_leaderboard_own_row"),
     860,
     {QStringLiteral("LeaderboardPanel"), QStringLiteral("RowsVBox"), QStringLiteral("CrownIcon")},
     [](TourContext& t) {
         Scene s;
         s.score = 750;
         s.me_on_board = true;
         return arena(t, s) != nullptr;
     }}};

// A player outside the top ten sees their own place under it.
const TourStateRegistration leaderboard_below_state{
    {QStringLiteral("arena_leaderboard_own_row_below_top"),
     865,
     {QStringLiteral("LeaderboardPanel"), QStringLiteral("RowsVBox"), QStringLiteral("CrownIcon")},
     [](TourContext& t) {
         Scene s;
         s.score = 120;
         s.ranked = 14;
         s.own_place = 14;
         return arena(t, s) != nullptr;
     }}};

const TourStateRegistration controls_state{
    {QStringLiteral("arena_controls"), 470, {QStringLiteral("ScoreBadge")}, [](TourContext& t) {
         if (!arena(t, Scene{})) {
             return false;
         }
         // The hint on desktop; the joystick and the boost button on a phone.
         return t.mobile() ? needs_elements(t, QStringLiteral("arena_controls"),
                                            {QStringLiteral("VirtualJoystick"),
                                             QStringLiteral("Knob"), QStringLiteral("BoostButton")})
                           : needs_elements(t, QStringLiteral("arena_controls"),
                                            {QStringLiteral("ControlsHint")});
     }}};

} // namespace
} // namespace gw
