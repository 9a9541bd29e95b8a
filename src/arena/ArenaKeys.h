#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>

namespace gw {

// The arena's keys, recognised by physical position (the native scan code) and by meaning (the
// key's symbol), so the WASD block, E, Q and C sit under the same fingers on every layout. A key
// whose position the arena uses counts by that position alone; any other key counts by its
// meaning (arrows, and every key on platforms without positions). Held keys are tracked in fixed
// storage: a press adds the actions it means, its release removes exactly those.
class ArenaKeys {
public:
    enum Action : std::uint8_t {
        Forward = 1 << 0,
        Back = 1 << 1,
        Left = 1 << 2,
        Right = 1 << 3,
        Up = 1 << 4,
        Down = 1 << 5,
        Boost = 1 << 6,
    };

    // How a platform reports the physical key.
    enum class ScanCodes {
        None,  // no positions (headless platforms): meaning only
        Xkb,   // X11 and Wayland: evdev code + 8
        Evdev, // Android: the Linux input code
        Win,   // Windows: set-1 scan code, 0x100 marks extended keys
        Mac,   // macOS: the virtual key code carries the position
    };

    static ScanCodes scan_codes_for(const QString& platform_name);
    void set_scan_codes(ScanCodes kind) { _kind = kind; }
    ScanCodes scan_codes() const { return _kind; }

    // Actions of a key by its Qt key code.
    static std::uint8_t by_meaning(int qt_key);
    // Actions of a key by its position.
    std::uint8_t by_position(quint32 native_scan_code, quint32 native_virtual_key) const;

    // Returns the actions the key means (0 for keys the arena does not use).
    std::uint8_t press(int qt_key, quint32 native_scan_code, quint32 native_virtual_key);
    void release(int qt_key, quint32 native_scan_code, quint32 native_virtual_key);
    void release_all();

    std::uint8_t held() const;
    bool is_held(Action a) const { return (held() & a) != 0; }

private:
    struct Slot {
        quint64 identity = 0;
        std::uint8_t actions = 0;
    };
    quint64 _identity(int qt_key, quint32 scan, quint32 vk) const;

    ScanCodes _kind = ScanCodes::None;
    std::array<Slot, 16> _slots{};
};

} // namespace gw
