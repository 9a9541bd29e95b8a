/*
 * Plays one match unattended and measures it. run() opens the game window, listens to the screen
 * manager and the network, gets through the splash, sign-in and lobby, joins a room and lets an
 * ArenaAutopilot steer for the requested seconds. Signal handlers fill one Report on the way,
 * while a FrameTimer collects frame times and swap intervals. At the end the arena is left, the
 * samples become medians and percentiles, and the report goes to stdout as one JSON line. Exit
 * code 2 means bad arguments or an unwritable trace, 1 a failed step or report, 0 success.
 */
#include "app/core/Autoplay.h"

#include "actors/Fish3D.h"
#include "actors/SceneDraws.h"
#include "app/core/AppRuntime.h"
#include "app/core/FrameDriver.h"
#include "app/core/GameWindow.h"
#include "app/core/ScreenManager.h"
#include "app/core/ScreensTour.h"
#include "app/core/Services.h"
#include "arena/ArenaAutopilot.h"
#include "arena/ArenaGame.h"
#include "network/NetworkManager.h"
#include "ocean/GraphicsQuality.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QQuickView>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace gw {

namespace {

// Static initialisation runs before main: close enough to the process start.
const auto g_process_start = std::chrono::steady_clock::now();

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void say(const QString& line) {
    std::fprintf(stderr, "[Autoplay] %s\n", qPrintable(line));
}

// Checks the condition first, so one that already holds returns at once, then again after each 20
// ms settle. The timeout is tested between settles, so a wait can run slightly over it. False
// means the time ran out; some callers ignore that on purpose and test the state themselves.
bool wait_until(TourContext& t, const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout_ms) {
            return false;
        }
        t.settle(20);
    }
    return true;
}

// Sends a press and a release straight to the window, so both are delivered before this returns.
// The release names the left button as its cause but no button as still held, which is how Qt
// describes the last button going up.
void tap_centre(QQuickWindow& w) {
    const QPointF at(w.width() / 2.0, w.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &release);
}

// GUI-thread time of each frame: from the start of the frame step (afterAnimating) to the end of
// the scene synchronisation, or of the rendering when it happens on the GUI thread too.
class FrameTimer : public QObject {
public:
    // Must be constructed on the GUI thread: the current thread is remembered here to tell later
    // whether rendering happens on it.
    explicit FrameTimer(QQuickWindow& w) {
        QThread* gui = QThread::currentThread();
        // Direct connections run the handler on the thread that emits, at the moment it emits.
        // With a threaded render loop the later signals come from the render thread, and a queued
        // call would measure the wait in the event queue as well.
        connect(
            &w, &QQuickWindow::afterAnimating, this,
            [this] { _start = std::chrono::steady_clock::now(); }, Qt::DirectConnection);
        connect(
            &w, &QQuickWindow::afterSynchronizing, this, [this] { _synced_ms = ms_since(_start); },
            Qt::DirectConnection);
        connect(
            &w, &QQuickWindow::afterRendering, this,
            [this, gui] {
                if (QThread::currentThread() == gui) {
                    // Once set, this stays set: the timer then reports the time to the end of
                    // rendering instead of the time to the end of synchronisation.
                    _rendered_on_gui = true;
                    _rendered_ms = ms_since(_start);
                }
            },
            Qt::DirectConnection);
        // Left as an automatic connection, unlike the others: a swap signalled from the render
        // thread is queued to the GUI thread, so the two vectors are touched on that thread alone
        // and need no lock.
        connect(&w, &QQuickWindow::frameSwapped, this, [this] {
            const auto now = std::chrono::steady_clock::now();
            if (_recording) {
                frame_ms.push_back(_rendered_on_gui ? _rendered_ms.load() : _synced_ms.load());
                if (_has_last) {
                    intervals.push_back(std::chrono::duration<double>(now - _last_swap).count());
                }
            }
            _last_swap = now;
            _has_last = true;
        });
    }
    void record(bool on) {
        _recording = on;
        // Forgets the last swap, so the time before recording began does not count as an interval.
        // The first recorded frame therefore adds a frame time but no interval: 100 frames give 99
        // intervals.
        _has_last = false;
    }

    std::vector<double> frame_ms;
    std::vector<double> intervals;

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point _last_swap;
    // Atomic because these may be written on the render thread and read on the GUI thread.
    std::atomic<double> _synced_ms{0};
    std::atomic<double> _rendered_ms{0};
    std::atomic<bool> _rendered_on_gui{false};
    bool _has_last = false;
    bool _recording = false;
};

// Frames per second in each whole second of the match.
std::vector<double> fps_per_second(const std::vector<double>& intervals) {
    std::vector<double> out;
    double acc = 0;
    int n = 0;
    for (double dt : intervals) {
        acc += dt;
        ++n;
        // A bucket closes at the first frame that reaches one second and is divided by its real
        // length: three intervals of 0.4 s close at 1.2 s and give 3 / 1.2 = 2.5 frames per
        // second. An unfinished last bucket is dropped, so less than a second of frames gives an
        // empty list.
        if (acc >= 1.0) {
            out.push_back(n / acc);
            acc = 0;
            n = 0;
        }
    }
    return out;
}

} // namespace

// Sorts its own copy, so the caller's samples keep their order, and interpolates linearly between
// the two nearest ranks. For 10, 20, 30, 40 and q = 0.5 the position is 0.5 * 3 = 1.5, halfway
// between 20 and 30, which gives 25. An empty list gives 0, and q outside 0 to 1 is clamped.
double Autoplay::quantile(std::vector<double> values, double q) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    // At q = 1 the lower index is already the last one; the clamp keeps the upper index inside the
    // list.
    const auto hi = std::min(values.size() - 1, lo + 1);
    return values[lo] + (values[hi] - values[lo]) * (at - static_cast<double>(lo));
}

QByteArray Autoplay::Report::to_json() const {
    // Rounds to two decimals, so 59.947 is written as 59.95.
    auto r2 = [](double v) {
        return std::round(v * 100.0) / 100.0;
    };
    QJsonObject o;
    o.insert(QStringLiteral("screens"), QJsonArray::fromStringList(screens));
    o.insert(QStringLiteral("roomId"), room_id);
    o.insert(QStringLiteral("ticksApplied"), ticks_applied);
    o.insert(QStringLiteral("frames"), frames);
    o.insert(QStringLiteral("fpsMedian"), r2(fps_median));
    o.insert(QStringLiteral("fpsP5"), r2(fps_p5));
    o.insert(QStringLiteral("frameMsMedian"), r2(frame_ms_median));
    o.insert(QStringLiteral("frameMsP95"), r2(frame_ms_p95));
    o.insert(QStringLiteral("draws"), draws);
    o.insert(QStringLiteral("reconErrMedian"), r2(recon_err_median));
    o.insert(QStringLiteral("reconErrP95"), r2(recon_err_p95));
    o.insert(QStringLiteral("snaps"), snaps);
    o.insert(QStringLiteral("inputsSent"), inputs_sent);
    o.insert(QStringLiteral("scoreGained"), score_gained);
    o.insert(QStringLiteral("progressReported"), progress_reported);
    o.insert(QStringLiteral("firstFrameMs"), r2(first_frame_ms));
    o.insert(QStringLiteral("respawns"), respawns);
    o.insert(QStringLiteral("lobbyQuickPlay"), lobby_quick_play);
    o.insert(QStringLiteral("leftToLobby"), left_to_lobby);
    o.insert(QStringLiteral("rooms"), QJsonArray::fromStringList(rooms));
    o.insert(QStringLiteral("rejoinMs"), r2(rejoin_ms));
    o.insert(QStringLiteral("reconnects"), reconnects);
    o.insert(QStringLiteral("scoreBeforeReconnect"), score_before_reconnect);
    o.insert(QStringLiteral("scoreAfterReconnect"), score_after_reconnect);
    o.insert(QStringLiteral("endedBy"), ended_by);
    o.insert(QStringLiteral("roomClosedShown"), room_closed_shown);
    o.insert(QStringLiteral("worldDrawn"), world_drawn);
    o.insert(QStringLiteral("frameCap"), r2(frame_cap));
    o.insert(QStringLiteral("ackSeen"), ack_seen);
    o.insert(QStringLiteral("roundTripMs"), r2(round_trip_ms));
    o.insert(QStringLiteral("quality"), quality);
    o.insert(QStringLiteral("renderScale"), r2(render_scale));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Returns the argument after the first occurrence of the flag, whatever it is, even another flag.
// A missing flag and a flag at the very end both give an empty string; callers that must tell them
// apart also ask args.contains().
QString Autoplay::option(const QStringList& args, const QString& flag) {
    const qsizetype i = args.indexOf(flag);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

int Autoplay::run(QGuiApplication& app, const QStringList& args) {
    bool ok = false;
    const double seconds = option(args, QStringLiteral("--autoplay")).toDouble(&ok);
    bool cap_ok = true;
    const QString cap_text = option(args, QStringLiteral("--frame-cap"));
    const double frame_cap =
        args.contains(QStringLiteral("--frame-cap")) ? cap_text.toDouble(&cap_ok) : 0.0;
    const QString trace_path = option(args, QStringLiteral("--trace"));
    if (!ok || seconds <= 0 || seconds > 3600 || !cap_ok || frame_cap < 0 || frame_cap > 1000 ||
        (args.contains(QStringLiteral("--trace")) && trace_path.isEmpty())) {
        say(QStringLiteral("usage: --autoplay SECONDS [--host H --port P] [--data-dir D] "
                           "[--mobile] [--private-room] [--shots DIR] [--world-hidden] "
                           "[--frame-cap FPS] [--trace FILE] [--quality auto|high|medium|low]"));
        return 2;
    }
    // Opened before the window is made, so a path that cannot be written ends the run at once
    // instead of after a match.
    QFile trace(trace_path);
    if (!trace_path.isEmpty() && !trace.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        say(QStringLiteral("cannot write the trace to %1").arg(trace_path));
        return 2;
    }
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal")) {
        say(QStringLiteral("no display: the game needs a window"));
        return 1;
    }

    // Declared before the window and so destroyed after it: the handlers below that write into it
    // by reference keep a live target while the window is torn down.
    Report report;
    report.frame_cap = frame_cap;
    GameWindow window(app, args);
    if (!window.start(GameWindow::default_size(), QString())) {
        return 1;
    }
    // Paces the whole run, the lobby included, as a device that draws this many frames.
    window.runtime().frames().set_frame_cap(frame_cap);
    TourContext t(window);
    ScreenManager& screens = t.screens();
    NetworkManager& network = t.services().network();
    // Connected before the first screen is opened below, so that change can be recorded too. The
    // last part of the path is kept: scenes/MainMenu becomes MainMenu.
    QObject::connect(
        &screens, &ScreenManager::screen_changed, &screens,
        [&report](const QString& path) { report.screens << path.section(QLatin1Char('/'), -1); });
    QObject::connect(&network, &NetworkManager::room_joined, &network,
                     [&report](const QString& room) {
                         // The first room is kept apart as the run's room; each further join, such
                         // as one after a reconnect, is added to the list alone.
                         if (report.room_id.isEmpty()) {
                             report.room_id = room;
                         }
                         report.rooms << room;
                     });
    bool first_frame = false;
    auto first_frame_hook =
        QObject::connect(&t.window(), &QQuickWindow::frameSwapped, &screens, [&] {
            if (!first_frame) {
                first_frame = true;
                report.first_frame_ms = ms_since(g_process_start);
            }
        });
    window.show();
    if (!screens.change_screen(QString::fromLatin1(GameWindow::FIRST_SCREEN))) {
        return 1;
    }
    // The result is ignored: after ten seconds without a frame the run goes on, and the splash
    // check below decides.
    wait_until(
        t, [&] { return first_frame; }, 10000);
    // The handler captures locals by reference and its one job is done.
    QObject::disconnect(first_frame_hook);

    // The splash: one tap moves on.
    t.settle(300);
    tap_centre(t.window());
    auto current = [&screens] {
        return screens.current_path();
    };
    if (!wait_until(
            t, [&] { return current() != QLatin1String("scenes/SplashScreen"); }, 15000)) {
        say(QStringLiteral("the splash did not move on"));
        return 1;
    }
    // A new player signs in as a guest; a returning one passes by itself.
    if (current() == QLatin1String("scenes/AuthScreen")) {
        // Waits for either outcome, the screen moving on by itself or the guest button appearing.
        // The test after it clicks only if the sign-in screen is still there.
        wait_until(
            t,
            [&] {
                return current() != QLatin1String("scenes/AuthScreen") ||
                       t.item(QStringLiteral("GuestPlayBtn"));
            },
            5000);
        if (current() == QLatin1String("scenes/AuthScreen") &&
            !t.click(QStringLiteral("GuestPlayBtn"))) {
            say(QStringLiteral("no guest button"));
            return 1;
        }
    }
    if (!wait_until(
            t, [&] { return current() == QLatin1String("scenes/MainMenu"); }, 20000)) {
        say(QStringLiteral("the lobby did not open"));
        return 1;
    }
    t.settle(600);
    const bool private_room = args.contains(QStringLiteral("--private-room"));
    if (private_room) {
        // A room of our own with an invite code, as the lobby's create-room card makes it.
        network.create_room(QStringLiteral("Autoplay Reef"), 8, 6, QStringLiteral("AUTO42"),
                            &network, [](bool created, const QVariantMap&) {
                                if (!created) {
                                    say(QStringLiteral("the server did not create the room"));
                                }
                            });
    } else if (t.item(QStringLiteral("QuickPlayBtn"))) {
        report.lobby_quick_play = t.click(QStringLiteral("QuickPlayBtn"));
    }
    if (!private_room && !report.lobby_quick_play) {
        say(QStringLiteral("the lobby has no quick play button: joining through the network "
                           "service"));
        network.quick_match();
    }
    // The handler connected before the lobby opened fills room_id, so a join that comes before
    // this wait starts is not missed.
    if (!wait_until(
            t, [&] { return !report.room_id.isEmpty(); }, 15000)) {
        say(QStringLiteral("no room was joined"));
        return 1;
    }
    // The lobby opens the arena on room_joined; a lobby without that step gets help.
    if (!wait_until(
            t, [&] { return current() == QLatin1String("scenes/ArenaGame"); }, 1500)) {
        say(QStringLiteral("the lobby did not open the arena: opening it"));
        screens.change_screen(QStringLiteral("scenes/ArenaGame"));
    }
    auto* game = t.find<ArenaGame>();
    if (!game) {
        say(QStringLiteral("the arena has no controller"));
        return 1;
    }
    // The match, the HUD and the link run as ever; only the ocean is not drawn. For checks of
    // the link and the prediction on a machine whose renderer cannot keep up with the world.
    report.world_drawn = !args.contains(QStringLiteral("--world-hidden"));
    if (!report.world_drawn) {
        if (QQuickItem* world_view = t.item(QStringLiteral("OceanSubViewport"))) {
            world_view->setVisible(false);
        }
    }
    // The leave press flushes the last progress and the screen goes; count it as it leaves.
    ArenaAutopilot* pilot_ptr = nullptr;
    // Copies the match figures into the report and may run more than once: when the match is left,
    // and at the end of the play loop. The later call overwrites the earlier one. The pilot is
    // reached through a pointer captured by reference because it is created further down; while
    // that pointer is null, the respawn count keeps its last value.
    auto capture = [&report, game, &pilot_ptr] {
        const MatchState& m = game->match();
        report.ack_seen = m.acknowledged_ticks > 0;
        report.round_trip_ms = m.prediction.round_trip_s() * 1000.0;
        report.ticks_applied = m.ticks_applied;
        report.inputs_sent = m.inputs_sent;
        report.snaps = m.snaps;
        report.recon_err_median = m.recon_errors.quantile(0.5);
        report.recon_err_p95 = m.recon_errors.quantile(0.95);
        report.progress_reported = m.progress_reports;
        report.score_gained = m.reported_score - 15;
        if (pilot_ptr) {
            report.respawns = pilot_ptr->respawns_requested();
        }
    };
    QObject::connect(game, &ArenaGame::left_match, game, capture);
    const QString shots = option(args, QStringLiteral("--shots"));
    ArenaAutopilot pilot(*game);
    pilot_ptr = &pilot;
    // The pilot has no timer here: it advances by one step with each frame the arena steps.
    QObject::connect(game, &ArenaGame::frame_stepped, game,
                     [&pilot](double dt) { pilot.step(dt); });
    // The own fish as drawn, one line a frame, with the real time: joined with the server's
    // trace, it shows how far the drawn fish is from the server's.
    if (trace.isOpen()) {
        QObject::connect(game, &ArenaGame::frame_stepped, game, [&trace, game](double) {
            const Fish3D* fish = game->my_fish();
            if (!fish) {
                return;
            }
            const QVector3D p = fish->pos3d_game;
            const double unix_ms = std::chrono::duration<double, std::milli>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
            char line[160];
            const int n =
                std::snprintf(line, sizeof line,
                              "{\"t\":%.1f,\"x\":%.2f,\"y\":%.2f,\"z\":%.2f,"
                              "\"alive\":%s}\n",
                              unix_ms, static_cast<double>(p.x()), static_cast<double>(p.y()),
                              static_cast<double>(p.z()), fish->is_alive ? "true" : "false");
            // On truncation snprintf returns the length the full text would have had, so the count
            // is limited to the 159 characters the buffer can hold before its terminator.
            if (n > 0) {
                trace.write(line, std::min<qint64>(n, static_cast<qint64>(sizeof line) - 1));
            }
        });
    }
    // A lost link: how long until ticks come again, and the score on both sides of the gap.
    std::chrono::steady_clock::time_point lost_at;
    bool lost = false;
    QObject::connect(&network, &NetworkManager::reconnecting_state_changed, game,
                     [&](bool reconnecting) {
                         // The lost flag makes repeated signals within one outage count once and
                         // keeps the time of the first.
                         if (reconnecting && !lost) {
                             lost = true;
                             lost_at = std::chrono::steady_clock::now();
                             ++report.reconnects;
                             if (Fish3D* fish = game->my_fish()) {
                                 report.score_before_reconnect = fish->current_score;
                             }
                         }
                     });
    QObject::connect(game, &ArenaGame::tick_applied, game, [&] {
        // The gap ends at the first tick applied once the network has stopped reconnecting, not at
        // the reconnect itself. The longest gap is kept: outages of 800 ms and 1200 ms report 1200
        // with two reconnects, while the two scores are those of the latest outage that had a fish
        // to read.
        if (lost && !network.is_reconnecting) {
            lost = false;
            report.rejoin_ms = std::max(report.rejoin_ms, ms_since(lost_at));
            if (Fish3D* fish = game->my_fish()) {
                report.score_after_reconnect = fish->current_score;
            }
        }
    });
    QObject::connect(game->hud(), &ArenaHud::room_closed_changed, game, [&report, game] {
        report.room_closed_shown = game->hud()->room_closed_visible();
    });
    FrameTimer timer(t.window());
    timer.record(true);
    QElapsedTimer played;
    played.start();
    int most_draws = 0;
    int shot = 0;
    qint64 next_shot = 2000;
    // Turns null when the arena is destroyed, which can happen during any settle below. From here
    // on the raw game pointer may be used only after checking this one.
    QPointer<ArenaGame> arena(game);
    while (played.elapsed() < static_cast<qint64>(seconds * 1000)) {
        t.settle(250);
        // Any departure from the arena before the time is up is recorded as room_closed, whatever
        // caused it.
        if (!arena || current() != QLatin1String("scenes/ArenaGame")) {
            report.ended_by = QStringLiteral("room_closed");
            break;
        }
        if (!shots.isEmpty() && played.elapsed() >= next_shot) {
            // Moves on a fixed schedule, so shots fall due at 2, 7 and 12 seconds and are taken at
            // the next poll, as autoplay_01.png, autoplay_02.png and so on.
            next_shot += 5000;
            t.window().grabWindow().save(QStringLiteral("%1/autoplay_%2.png")
                                             .arg(shots)
                                             .arg(++shot, 2, 10, QLatin1Char('0')));
        }
        // Keeps the highest draw count seen at the polls; with the world hidden it stays 0.
        if (auto* view = t.item(QStringLiteral("OceanView")); view && report.world_drawn) {
            most_draws = std::max(most_draws, SceneDraws::count(view).total());
        }
    }
    // Stopped before leaving, so the pause card and the lobby do not enter the frame statistics.
    timer.record(false);
    report.draws = most_draws;
    // If the arena is gone, its match can no longer be read, and the figures captured on
    // left_match stand.
    if (arena) {
        pilot.stop();
        capture();
    }
    // A left_match that follows the leave press still refreshes the match figures, but no longer
    // asks the pilot.
    pilot_ptr = nullptr;

    // Leave through the pause card, unless the room went away and the arena left by itself.
    if (report.ended_by == QLatin1String("room_closed")) {
        say(QStringLiteral("the arena closed before the end"));
    } else if (!t.click(QStringLiteral("PauseButton")) || !t.click(QStringLiteral("LeaveBtn"))) {
        // Reached when either click fails; the leave button is not tried if the pause button was
        // not found. The arena is then told to leave directly, so the run can still end in the
        // lobby.
        say(QStringLiteral("the pause card did not take the leave press"));
        if (arena) {
            arena->_on_leave_match();
        }
    }
    report.left_to_lobby = wait_until(
        t, [&] { return current() == QLatin1String("scenes/MainMenu"); }, 5000);
    // Let the last progress request reach the server.
    t.settle(1500);

    report.quality = window.runtime().graphics().level_name();
    report.render_scale = window.runtime().graphics().render_scale();
    report.frames = static_cast<qint64>(timer.frame_ms.size());
    const std::vector<double> fps = fps_per_second(timer.intervals);
    // The slow end lies on opposite sides: the 5th percentile for frames per second, the 95th for
    // frame times.
    report.fps_median = quantile(fps, 0.5);
    report.fps_p5 = quantile(fps, 0.05);
    report.frame_ms_median = quantile(timer.frame_ms, 0.5);
    report.frame_ms_p95 = quantile(timer.frame_ms, 0.95);
    // Progress messages from say() go to stderr, which keeps them out of the JSON on stdout.
    std::printf("%s\n", report.to_json().constData());
    std::fflush(stdout);
    return report.ok() ? 0 : 1;
}

} // namespace gw
