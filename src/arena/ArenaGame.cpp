/*
 * Runs one match on the screen: it opens on a set of services, turns server ticks into state,
 * steps the frame and routes input. Ticks enter through _on_game_tick() and go to the tick
 * handler, while process() gathers keys, buttons and joystick into _controls, runs the movement,
 * then updates fish, food and ocean. The call order is set_services(), open(), ticks and frames,
 * close(). The flags _opened, _closed and _room_closed decide what is still accepted; _closed is
 * not reset, so an instance serves a single match.
 */
#include "arena/ArenaGame.h"

#include "actors/Fish3D.h"
#include "actors/FoodBatch3D.h"
#include "arena/ArenaServices.h"
#include "arena/FishActorList.h"
#include "arena/LiveArenaServices.h"
#include "audio/AudioManager.h"
#include "core/MathUtil.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "ocean/OceanWorld3D.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <cmath>

namespace gw {

namespace {
// Qt's offscreen and minimal platforms, or a missing primary screen, count as headless;
// _set_mouse_captured() then does nothing.
bool display_is_headless() {
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal") ||
           QGuiApplication::primaryScreen() == nullptr;
}
} // namespace

ArenaGame::ArenaGame(QObject* parent)
    : QObject(parent)
    , _headless(display_is_headless())
    , _actors(new FishActorList(this))
    , _food(new FoodBatch3D(this)) {
    // Scan codes depend on the windowing platform, so the table is picked by Qt's platform name
    // before the first key arrives.
    _keys.set_scan_codes(ArenaKeys::scan_codes_for(QGuiApplication::platformName()));
}

// The base QObject destructor deletes children after this class's members are gone, so without
// clear() the actors would outlive _owned_services.
ArenaGame::~ArenaGame() {
    close();
    // The actors' sound players point at the services; let the actors go first.
    _actors->clear();
}

// Fixed at compile time for Android and iOS builds; elsewhere the product type Qt reports decides.
// It gives _mobile its initial value, which set_mobile() can replace.
bool ArenaGame::_is_mobile() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    const QString os = QSysInfo::productType();
    return os == QLatin1String("android") || os == QLatin1String("ios");
#endif
}

// This setter and the two below each retry the opening, so QML may bind the services in any order.
void ArenaGame::set_network(QObject* o) {
    _network = o;
    Q_EMIT services_changed();
    _open_live_if_ready();
}

void ArenaGame::set_audio(QObject* o) {
    _audio = o;
    Q_EMIT services_changed();
    _open_live_if_ready();
}

void ArenaGame::set_lang(QObject* o) {
    _lang = o;
    Q_EMIT services_changed();
    _open_live_if_ready();
}

QObject* ArenaGame::world_object() const {
    return _world.data();
}

// qobject_cast turns an object of another type into null, and the frame step then skips the camera
// and ocean work.
void ArenaGame::set_world_object(QObject* o) {
    _world = qobject_cast<OceanWorld3D*>(o);
    Q_EMIT world_changed();
}

void ArenaGame::set_mobile(bool on) {
    if (on != _mobile) {
        _mobile = on;
        Q_EMIT mobile_changed();
    }
}

QObject* ArenaGame::my_fish_object() const {
    return my_fish();
}

void ArenaGame::componentComplete() {
    _complete = true;
    _open_live_if_ready();
}

// Goes ahead once QML has completed the component and all three objects have the expected types;
// an unset one casts to null and the next setter tries again. Services given earlier through
// set_services() take precedence, because _services is then already set.
void ArenaGame::_open_live_if_ready() {
    if (!_complete || _opened || _services) {
        return;
    }
    auto* network = qobject_cast<NetworkManager*>(_network.data());
    auto* audio = qobject_cast<AudioManager*>(_audio.data());
    auto* lang = qobject_cast<LocalizationManager*>(_lang.data());
    if (!network || !audio || !lang) {
        return;
    }
    _owned_services = std::make_unique<LiveArenaServices>(*network, *audio, *lang);
    set_services(_owned_services.get());
    open();
}

// Builds the tick handler and the movement around the services, so it must come before open() and
// has no effect after it. The pointer is not owned here: the caller keeps the services alive while
// the match uses them.
void ArenaGame::set_services(ArenaServices* services) {
    if (_opened) {
        return;
    }
    _services = services;
    _hud->set_services(*services);
    // The world is passed as a function because it may be bound after the services or destroyed
    // before them; the QPointer then yields null.
    _ticks = std::make_unique<ArenaTickHandler>(ArenaTickHandler::Parts{
        *services, *_hud, _match, *_actors, *_food, [this] { return _world.data(); },
        [this](bool on) {
            _set_mouse_captured(on);
        }});
    _movement = std::make_unique<ArenaMovement>(ArenaMovement::Parts{*services, *_hud, _match,
                                                                     [this] { return my_fish(); },
                                                                     [this] {
                                                                         return _world.data();
                                                                     }});
    Q_EMIT services_changed();
}

void ArenaGame::open() {
    if (_opened || !_services) {
        return;
    }
    ArenaServices& s = *_services;
    // 1. Ticks.
    connect(&s, &ArenaServices::game_tick_received, this, &ArenaGame::_on_game_tick);
    // 2. The buttons are wired by the layout; 3. the food field exists with the screen.
    // 4. The HUD, in the current language.
    _hud->setup(!_mobile);
    // setup() has just written start values, so the tick handler's refresh of the player's own
    // figures has to follow it.
    _apply_arena_language();
    // 5. Language, sound and link state.
    connect(&s, &ArenaServices::language_changed, this, &ArenaGame::_apply_arena_language);
    connect(&s, &ArenaServices::mute_changed, _hud.get(), &ArenaHud::on_mute_changed);
    connect(&s, &ArenaServices::reconnecting_state_changed, _hud.get(),
            &ArenaHud::on_reconnecting_changed);
    connect(&s, &ArenaServices::room_join_failed, this, &ArenaGame::_on_room_join_failed);
    // The signal reports later changes, so a reconnect already under way must be read here.
    if (s.is_reconnecting()) {
        _hud->on_reconnecting_changed(true);
    }
    _hud->set_invite_code(s.created_invite_code());
    _hud->set_readout(0, 0);
    // 6. The pointer.
    _set_mouse_captured(true);
    _opened = true;
    Q_EMIT opened_changed();
}

// Takes effect once, and not before open(). _opened stays true, which also keeps open() from
// running again. The HUD is disconnected separately because it is a receiver of its own.
void ArenaGame::close() {
    if (!_opened || _closed) {
        return;
    }
    _closed = true;
    _set_mouse_captured(false);
    if (_services) {
        disconnect(_services, nullptr, this, nullptr);
        disconnect(_services, nullptr, _hud.get(), nullptr);
    }
}

bool ArenaGame::modal_showing() const {
    return _hud->pause_visible() || _hud->respawn_visible();
}

void ArenaGame::_apply_arena_language() {
    _hud->apply_language();
    _ticks->refresh_own_hud();
}

void ArenaGame::_on_game_tick(const GameTick& tick) {
    if (_closed || _room_closed) {
        return;
    }
    const qint64 now = _clock->monotonic_ms();
    // The first tick has no predecessor (-1), so it yields no interval.
    if (_last_tick_ms >= 0) {
        const qint64 gap = now - _last_tick_ms;
        // A smoothed interval; a gap over 2 s is a stall, not the link's pace.
        if (gap < 2000) {
            // With 50 ms so far and a gap of 70 ms this gives 0.8 * 50 + 0.2 * 70 = 54 ms. Zero
            // means nothing is measured yet, so that gap is taken whole.
            _tick_interval_ms = _tick_interval_ms == 0
                                    ? static_cast<int>(gap)
                                    : static_cast<int>(0.8 * _tick_interval_ms + 0.2 * gap);
        }
    }
    // Stored after a stall too, so the next gap starts from this tick.
    _last_tick_ms = now;
    _ticks->on_game_tick(tick);
    // The handler may have gained, lost or replaced the player's fish, so the pointers are
    // compared after it ran.
    if (my_fish() != _last_my_fish) {
        _last_my_fish = my_fish();
        Q_EMIT my_fish_changed();
    }
    Q_EMIT tick_applied();
}

void ArenaGame::process(double dt) {
    if (!_opened || _closed) {
        return;
    }
    // Once the room is gone, only the HUD and the notice's timer advance. A negative dt counts as
    // zero and cannot lengthen the wait.
    if (_room_closed) {
        _hud->process(dt);
        _room_closed_timer -= std::max(0.0, dt);
        if (_room_closed_timer <= 0) {
            _to_lobby();
        }
        return;
    }
    // Read once, so the flags below describe the same moment.
    const std::uint8_t held = _keys.held();
    _controls.forward = held & ArenaKeys::Forward;
    _controls.back = held & ArenaKeys::Back;
    _controls.left = held & ArenaKeys::Left;
    _controls.right = held & ArenaKeys::Right;
    _controls.up = held & ArenaKeys::Up;
    _controls.down = held & ArenaKeys::Down;
    _controls.boost_key = held & ArenaKeys::Boost;
    _controls.pointer_captured = _pointer_captured;
    _controls.joystick = _joystick_vector;
    _movement->step(dt, _controls, modal_showing());

    // Read after the movement step, and one position then serves the fish, the actor list and the
    // food for the whole frame.
    QVector3D camera;
    if (_world) {
        camera = _world->camera().pose().camera_world;
    }
    // One reading of the prediction clock for all fish, so they are placed at the same moment.
    const double now = _match.prediction.now();
    for (Fish3D* fish : _actors->actors()) {
        if (_world) {
            fish->set_camera_position(camera);
        }
        fish->set_clock(now);
        fish->process(dt);
    }
    if (_world) {
        _actors->update_shown(camera);
        _food->set_view_point(camera);
    }
    _food->process(dt);
    if (_world) {
        _world->process(dt);
    }
    _update_readout(dt);
    Q_EMIT frame_stepped(dt);
}

// Averages over at least a second: 30 frames of 0.034 s add up to 1.02 s and show as 29 frames per
// second.
void ArenaGame::_update_readout(double dt) {
    _fps_accum += std::max(0.0, dt);
    ++_fps_frames;
    if (_fps_accum >= 1.0) {
        _fps = static_cast<int>(std::lround(_fps_frames / _fps_accum));
        _fps_accum = 0;
        _fps_frames = 0;
        // The round trip the prediction measured, else the time between ticks.
        const double round_trip_ms = _match.prediction.round_trip_s() * 1000.0;
        // A round trip of zero means no measurement, and the tick interval is shown in its place.
        _hud->set_readout(round_trip_ms > 0 ? static_cast<int>(std::lround(round_trip_ms))
                                            : _tick_interval_ms,
                          _fps);
    }
}

// Buttons ------------------------------------------------------------------------------------

void ArenaGame::pause_pressed() {
    // The match runs on behind the panel; process() merely tells the movement that a modal is
    // showing.
    _hud->set_pause_visible(true);
    _set_mouse_captured(false);
}

void ArenaGame::resume_pressed() {
    _hud->set_pause_visible(false);
    _set_mouse_captured(true);
}

// Progress is flushed before the room is left, and close() precedes left_match, so listeners find
// the match already closed. A second call returns at once.
void ArenaGame::_on_leave_match() {
    if (_closed) {
        return;
    }
    _services->play_sound(QStringLiteral("click"));
    _ticks->flush_progress(true);
    _set_mouse_captured(false);
    _services->leave_room();
    close();
    Q_EMIT left_match();
    _services->open_screen(QString::fromLatin1(LOBBY_SCREEN));
}

// Both the button and the respawn keys end here. The button stays disabled until the HUD's
// hide_respawn().
void ArenaGame::_on_respawn_requested() {
    _services->play_sound(QStringLiteral("click"));
    _hud->set_respawn_busy();
    _services->send_respawn();
}

void ArenaGame::sound_pressed() {
    _services->toggle_mute();
    _services->play_sound(QStringLiteral("click"));
}

void ArenaGame::language_pressed() {
    _services->play_sound(QStringLiteral("click"));
    _services->toggle_language();
}

void ArenaGame::copy_invite_pressed() {
    const QString code = _hud->invite_code();
    if (code.isEmpty()) {
        return;
    }
    _services->play_sound(QStringLiteral("click"));
    _services->copy_to_clipboard(code);
}

// The flag is stored even when no boost is possible; the sound also needs a fish whose score
// allows one, and plays per press, not per frame.
void ArenaGame::set_boost_button(bool pressed) {
    _controls.boost_button = pressed;
    if (pressed) {
        Fish3D* fish = my_fish();
        if (fish && _match.prediction.may_boost(fish->current_score)) {
            _services->play_sound(QStringLiteral("boost"));
        }
    }
}

void ArenaGame::set_joystick_vector(const QVector2D& v) {
    _joystick_vector = v;
}

// Room gone ----------------------------------------------------------------------------------

void ArenaGame::_on_room_join_failed(const QString& message) {
    if (_closed || _room_closed) {
        return;
    }
    // A rejoin refused during a match means the room is gone: stop the rejoin cycle, keep what
    // was earned and go back to the lobby after a short notice.
    _room_closed = true;
    qInfo().noquote()
        << QStringLiteral("[ArenaGame] The room is gone (%1); back to the lobby").arg(message);
    _services->leave_room();
    _ticks->flush_progress(true);
    _set_mouse_captured(false);
    _hud->set_pause_visible(false);
    _hud->show_room_closed();
    // process() counts this down and then calls _to_lobby(). Meanwhile _room_closed drops further
    // ticks and repeated join failures.
    _room_closed_timer = ROOM_CLOSED_SHOW_S;
}

void ArenaGame::_to_lobby() {
    if (_closed) {
        return;
    }
    close();
    Q_EMIT left_match();
    _services->open_screen(QString::fromLatin1(LOBBY_SCREEN));
}

// Input --------------------------------------------------------------------------------------

bool ArenaGame::key_pressed(int key, quint32 scan_code, quint32 virtual_key, bool repeat) {
    if (!_opened || _closed) {
        return false;
    }
    // Escape is consumed even on auto-repeat or after the room is gone, but toggles the pause in
    // neither case.
    if (key == Qt::Key_Escape) {
        if (!repeat && !_room_closed) {
            _services->play_sound(QStringLiteral("click"));
            _hud->set_pause_visible(!_hud->pause_visible());
            // Closing the pause panel leaves the pointer free if the respawn panel is still up.
            _set_mouse_captured(!modal_showing());
        }
        return true;
    }
    Fish3D* fish = my_fish();
    const bool respawn_key = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // While the fish is dead these keys ask for a respawn and do not reach the key table, so Space
    // is not registered as held. Auto-repeat is swallowed, so holding the key sends one request.
    if (respawn_key && fish && !fish->is_alive) {
        if (!repeat) {
            _on_respawn_requested();
        }
        return true;
    }
    return _keys.press(key, scan_code, virtual_key) != 0;
}

// Has no check for an open match, so a held key is let go even after closing. The result depends
// on the key's meaning alone, not on whether it was held.
bool ArenaGame::key_released(int key, quint32 scan_code, quint32 virtual_key) {
    _keys.release(key, scan_code, virtual_key);
    return ArenaKeys::by_meaning(key) != 0;
}

// The joystick vector and the boost button keep their state.
void ArenaGame::release_all_keys() {
    _keys.release_all();
    _controls.mouse_left = false;
    _controls.mouse_right = false;
}

bool ArenaGame::pointer_moved(double dx, double dy) {
    if (!_opened || modal_showing()) {
        return false;
    }
    // Without capture, a desktop player can still turn the camera by dragging with either button.
    const bool held = !_mobile && (_controls.mouse_left || _controls.mouse_right);
    if (_pointer_captured || held) {
        _movement->turn_camera(dx, dy, MOUSE_SENSITIVITY);
        return true;
    }
    return false;
}

bool ArenaGame::pointer_pressed(int button) {
    if (!_opened || modal_showing() || _mobile) {
        return false;
    }
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        return false;
    }
    // A headless display cannot capture, so there the first click already counts as a held button.
    if (!_pointer_captured && !_headless) {
        // The capturing click does nothing else.
        _set_mouse_captured(true);
        return true;
    }
    (button == Qt::LeftButton ? _controls.mouse_left : _controls.mouse_right) = true;
    return true;
}

// Works under a modal as well, so a button cannot stay held because a panel opened. It returns
// false even after clearing one, leaving the release to others.
bool ArenaGame::pointer_released(int button) {
    if (button == Qt::LeftButton) {
        _controls.mouse_left = false;
    } else if (button == Qt::RightButton) {
        _controls.mouse_right = false;
    }
    return false;
}

bool ArenaGame::touch_pressed(int id, double x, double view_width) {
    if (!_opened || modal_showing() || !_mobile) {
        return false;
    }
    // One finger at a time turns the camera, and it must land right of the limit: in a view 1000
    // wide, beyond x = 350. -1 means no finger.
    if (_camera_touch == -1 && x > CAMERA_TOUCH_FROM * view_width) {
        _camera_touch = id;
        return true;
    }
    return false;
}

bool ArenaGame::touch_moved(int id, double dx, double dy) {
    if (!_opened || modal_showing() || id != _camera_touch || _camera_touch == -1) {
        return false;
    }
    _movement->turn_camera(dx, dy, TOUCH_CAMERA_SENSITIVITY);
    return true;
}

// Not blocked by a modal, so a finger lifted while a panel is up still frees the slot for the next
// touch.
bool ArenaGame::touch_released(int id) {
    if (id != _camera_touch || _camera_touch == -1) {
        return false;
    }
    _camera_touch = -1;
    return true;
}

// Mobile devices never capture. Losing the capture also lets go of both mouse buttons, whose
// release may not arrive afterwards.
void ArenaGame::_set_mouse_captured(bool captured) {
    if (_headless) {
        return;
    }
    const bool on = captured && !_mobile;
    if (on != _pointer_captured) {
        _pointer_captured = on;
        if (!on) {
            _controls.mouse_left = false;
            _controls.mouse_right = false;
        }
        Q_EMIT pointer_captured_changed();
    }
}

} // namespace gw
