#include "arena/ArenaKeys.h"

#include <Qt>

namespace gw {

namespace {

// Linux input codes of the keys the arena reads by position.
enum Evdev : quint32 {
    EV_Q = 16,
    EV_W = 17,
    EV_E = 18,
    EV_LCTRL = 29,
    EV_A = 30,
    EV_S = 31,
    EV_D = 32,
    EV_LSHIFT = 42,
    EV_C = 46,
    EV_RSHIFT = 54,
    EV_SPACE = 57,
    EV_RCTRL = 97,
};

std::uint8_t evdev_actions(quint32 code) {
    switch (code) {
    case EV_W:
        return ArenaKeys::Forward;
    case EV_S:
        return ArenaKeys::Back;
    case EV_A:
        return ArenaKeys::Left;
    case EV_D:
        return ArenaKeys::Right;
    case EV_E:
        return ArenaKeys::Up;
    case EV_Q:
    case EV_C:
    case EV_LCTRL:
    case EV_RCTRL:
        return ArenaKeys::Down;
    case EV_SPACE:
    case EV_LSHIFT:
    case EV_RSHIFT:
        return ArenaKeys::Boost;
    default:
        return 0;
    }
}

// macOS virtual key codes (the ANSI positions).
std::uint8_t mac_actions(quint32 vk) {
    switch (vk) {
    case 0x0D: // W
        return ArenaKeys::Forward;
    case 0x01: // S
        return ArenaKeys::Back;
    case 0x00: // A
        return ArenaKeys::Left;
    case 0x02: // D
        return ArenaKeys::Right;
    case 0x0E: // E
        return ArenaKeys::Up;
    case 0x0C: // Q
    case 0x08: // C
    case 0x3B: // left control
    case 0x3E: // right control
        return ArenaKeys::Down;
    case 0x31: // space
    case 0x38: // left shift
    case 0x3C: // right shift
        return ArenaKeys::Boost;
    default:
        return 0;
    }
}

} // namespace

ArenaKeys::ScanCodes ArenaKeys::scan_codes_for(const QString& platform_name) {
    if (platform_name == QLatin1String("xcb") ||
        platform_name.startsWith(QLatin1String("wayland"))) {
        return ScanCodes::Xkb;
    }
    if (platform_name == QLatin1String("android")) {
        return ScanCodes::Evdev;
    }
    if (platform_name == QLatin1String("windows")) {
        return ScanCodes::Win;
    }
    if (platform_name == QLatin1String("cocoa")) {
        return ScanCodes::Mac;
    }
    return ScanCodes::None;
}

std::uint8_t ArenaKeys::by_meaning(int qt_key) {
    switch (qt_key) {
    case Qt::Key_W:
    case Qt::Key_Up:
        return Forward;
    case Qt::Key_S:
    case Qt::Key_Down:
        return Back;
    case Qt::Key_A:
    case Qt::Key_Left:
        return Left;
    case Qt::Key_D:
    case Qt::Key_Right:
        return Right;
    case Qt::Key_E:
        return Up;
    case Qt::Key_Q:
    case Qt::Key_C:
    case Qt::Key_Control:
        return Down;
    case Qt::Key_Space:
    case Qt::Key_Shift:
        return Boost;
    default:
        return 0;
    }
}

std::uint8_t ArenaKeys::by_position(quint32 scan, quint32 vk) const {
    switch (_kind) {
    case ScanCodes::None:
        return 0;
    case ScanCodes::Xkb:
        return scan > 8 ? evdev_actions(scan - 8) : 0;
    case ScanCodes::Evdev:
        return evdev_actions(scan);
    case ScanCodes::Win:
        // Extended right control is 0x11D; the main block's set-1 codes are the evdev codes.
        if (scan == 0x11D) {
            return Down;
        }
        return (scan & 0x100) ? 0 : evdev_actions(scan);
    case ScanCodes::Mac:
        return mac_actions(vk);
    }
    return 0;
}

quint64 ArenaKeys::_identity(int qt_key, quint32 scan, quint32 vk) const {
    // A physical key is the same key on press and release whatever it means; without positions
    // the key code stands for it.
    if (_kind == ScanCodes::Mac) {
        return (quint64{2} << 32) | vk;
    }
    if (_kind != ScanCodes::None && scan != 0) {
        return (quint64{1} << 32) | scan;
    }
    return static_cast<quint32>(qt_key);
}

std::uint8_t ArenaKeys::press(int qt_key, quint32 scan, quint32 vk) {
    // Position first: on AZERTY the key under the left finger reads "Q", and it must steer left
    // only, not left and down at once. Keys without a position of ours count by meaning.
    std::uint8_t actions = by_position(scan, vk);
    if (actions == 0) {
        actions = by_meaning(qt_key);
    }
    if (actions == 0) {
        return 0;
    }
    const quint64 id = _identity(qt_key, scan, vk);
    Slot* free_slot = nullptr;
    for (Slot& s : _slots) {
        if (s.actions != 0 && s.identity == id) {
            s.actions = actions;
            return actions;
        }
        if (s.actions == 0 && !free_slot) {
            free_slot = &s;
        }
    }
    if (free_slot) {
        *free_slot = {id, actions};
    }
    return actions;
}

void ArenaKeys::release(int qt_key, quint32 scan, quint32 vk) {
    const quint64 id = _identity(qt_key, scan, vk);
    for (Slot& s : _slots) {
        if (s.actions != 0 && s.identity == id) {
            s = {};
        }
    }
}

void ArenaKeys::release_all() {
    _slots.fill({});
}

std::uint8_t ArenaKeys::held() const {
    std::uint8_t mask = 0;
    for (const Slot& s : _slots) {
        mask |= s.actions;
    }
    return mask;
}

} // namespace gw
