#pragma once

#include "actors/FoodBatch3D.h"
#include "arena/ArenaHud.h"
#include "arena/ArenaKeys.h"
#include "arena/ArenaMovement.h"
#include "arena/ArenaTickHandler.h"
#include "arena/FishActorList.h"
#include "arena/MatchState.h"
#include "core/Clock.h"
#include "ocean/OceanWorld3D.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVector2D>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace gw {

class ArenaServices;
class Fish3D;

// The screen of a running match. It opens on the services (the network, sound and text services
// from QML, or any ArenaServices in tests), applies ticks through its tick handler, runs the
// movement loop every frame, and owns the HUD state, the fish actors and the food field that
// scenes/arena/ArenaGame.qml binds to. Input arrives through the operations below (the layout's
// input area and buttons call them).
class ArenaGame : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* network READ network WRITE set_network NOTIFY services_changed)
    Q_PROPERTY(QObject* audio READ audio WRITE set_audio NOTIFY services_changed)
    Q_PROPERTY(QObject* lang READ lang WRITE set_lang NOTIFY services_changed)
    Q_PROPERTY(QObject* world READ world_object WRITE set_world_object NOTIFY world_changed)
    Q_PROPERTY(bool mobile READ mobile WRITE set_mobile NOTIFY mobile_changed)
    Q_PROPERTY(gw::ArenaHud* hud READ hud CONSTANT)
    Q_PROPERTY(gw::FishActorList* actors READ actors CONSTANT)
    Q_PROPERTY(gw::FoodBatch3D* food_batch READ food_batch CONSTANT)
    Q_PROPERTY(bool pointer_captured READ pointer_captured NOTIFY pointer_captured_changed)
    Q_PROPERTY(bool opened READ opened NOTIFY opened_changed)
    Q_PROPERTY(QObject* my_fish READ my_fish_object NOTIFY my_fish_changed)

public:
    static constexpr double MOUSE_SENSITIVITY = 0.16;
    static constexpr double TOUCH_CAMERA_SENSITIVITY = 0.22;
    static constexpr double CAMERA_TOUCH_FROM = 0.35;
    static constexpr double ROOM_CLOSED_SHOW_S = 2.0;
    static constexpr const char* LOBBY_SCREEN = "scenes/MainMenu";

    explicit ArenaGame(QObject* parent = nullptr);
    ~ArenaGame() override;

    void classBegin() override {}
    void componentComplete() override;

    // Tests and tools: open on these services instead of the global ones.
    void set_services(ArenaServices* services);
    void set_clock(Clock& clock) { _clock = &clock; }
    // Headless displays capture nothing; tests that check capture turn this off.
    void set_headless(bool on) { _headless = on; }
    void open();
    void close();

    static bool _is_mobile();

    QObject* network() const { return _network; }
    void set_network(QObject* o);
    QObject* audio() const { return _audio; }
    void set_audio(QObject* o);
    QObject* lang() const { return _lang; }
    void set_lang(QObject* o);
    QObject* world_object() const;
    void set_world_object(QObject* o);
    OceanWorld3D* world() const { return _world.data(); }
    bool mobile() const { return _mobile; }
    void set_mobile(bool on);

    ArenaHud* hud() const { return _hud.get(); }
    FishActorList* actors() const { return _actors; }
    FoodBatch3D* food_batch() const { return _food; }
    bool pointer_captured() const { return _pointer_captured; }
    bool opened() const { return _opened; }
    Fish3D* my_fish() const { return _ticks ? _ticks->my_fish() : nullptr; }
    QObject* my_fish_object() const;
    MatchState& match() { return _match; }
    const MatchState& match() const { return _match; }
    ArenaMovement& movement() { return *_movement; }
    ArenaKeys& keys() { return _keys; }
    ArenaServices* services() const { return _services; }
    bool modal_showing() const;
    int camera_touch_index() const { return _camera_touch; }
    bool room_closed() const { return _room_closed; }

    // The frame step: the movement loop, the actors, the food field and the ocean world.
    Q_INVOKABLE void process(double dt);
    void _on_game_tick(const GameTick& tick);

    // Buttons.
    Q_INVOKABLE void pause_pressed();
    Q_INVOKABLE void resume_pressed();
    Q_INVOKABLE void _on_leave_match();
    Q_INVOKABLE void _on_respawn_requested();
    Q_INVOKABLE void sound_pressed();
    Q_INVOKABLE void language_pressed();
    Q_INVOKABLE void copy_invite_pressed();
    Q_INVOKABLE void set_boost_button(bool pressed);
    Q_INVOKABLE void set_joystick_vector(const QVector2D& v);

    // Input that no widget consumed; each returns whether it was consumed.
    Q_INVOKABLE bool key_pressed(int key, quint32 scan_code, quint32 virtual_key, bool repeat);
    Q_INVOKABLE bool key_released(int key, quint32 scan_code, quint32 virtual_key);
    Q_INVOKABLE void release_all_keys();
    Q_INVOKABLE bool pointer_moved(double dx, double dy);
    Q_INVOKABLE bool pointer_pressed(int button);
    Q_INVOKABLE bool pointer_released(int button);
    Q_INVOKABLE bool touch_pressed(int id, double x, double view_width);
    Q_INVOKABLE bool touch_moved(int id, double dx, double dy);
    Q_INVOKABLE bool touch_released(int id);

    void _set_mouse_captured(bool captured);
    void _flush_progress(bool match_completed) { _ticks->flush_progress(match_completed); }
    // Frames per second over the last second, and the measured time between ticks.
    int fps() const { return _fps; }
    int tick_interval_ms() const { return _tick_interval_ms; }

Q_SIGNALS:
    void services_changed();
    void world_changed();
    void mobile_changed();
    void pointer_captured_changed();
    void opened_changed();
    void my_fish_changed();
    // After a tick was applied and after every frame step, for tools.
    void tick_applied();
    void frame_stepped(double dt);
    void left_match();

private:
    void _open_live_if_ready();
    void _apply_arena_language();
    void _on_room_join_failed(const QString& message);
    void _to_lobby();
    void _update_readout(double dt);

    QPointer<QObject> _network, _audio, _lang;
    std::unique_ptr<ArenaServices> _owned_services;
    ArenaServices* _services = nullptr;
    QPointer<OceanWorld3D> _world;
    Clock* _clock = &Clock::system();
    bool _mobile = _is_mobile();
    bool _headless = false;
    bool _complete = false;
    bool _opened = false;
    bool _closed = false;
    bool _room_closed = false;
    double _room_closed_timer = 0;

    MatchState _match;
    std::unique_ptr<ArenaHud> _hud = std::make_unique<ArenaHud>();
    FishActorList* _actors = nullptr;
    FoodBatch3D* _food = nullptr;
    std::unique_ptr<ArenaTickHandler> _ticks;
    std::unique_ptr<ArenaMovement> _movement;
    ArenaKeys _keys;
    ArenaMovement::Controls _controls;
    QVector2D _joystick_vector;
    bool _pointer_captured = false;
    int _camera_touch = -1;
    Fish3D* _last_my_fish = nullptr;

    double _fps_accum = 0;
    int _fps_frames = 0;
    int _fps = 0;
    qint64 _last_tick_ms = -1;
    int _tick_interval_ms = 0;
};

} // namespace gw
