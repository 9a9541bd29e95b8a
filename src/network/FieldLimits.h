#pragma once

#include <QtGlobal>

namespace gw {

// How much of a server's text and numbers the client takes in. A value from a reply is cut or
// clamped to these where it is decoded, so one faulty or hostile reply can neither take memory
// without bound nor put an impossible figure on screen.
struct FieldLimits {
    // A player's or fish's name, as typed nicknames are cut.
    static constexpr qsizetype NICKNAME_CHARS = 24;
    // Identifiers: fish, players, rooms, species, notifications.
    static constexpr qsizetype ID_CHARS = 64;
    // The pop-up text of an event ("+1", "+5").
    static constexpr qsizetype EVENT_MSG_CHARS = 16;
    // A message logged from the server (a join error).
    static constexpr qsizetype LOG_MESSAGE_CHARS = 200;
    static constexpr qsizetype ROOM_NAME_CHARS = 40;
    static constexpr qsizetype INVITE_CODE_CHARS = 16;
    static constexpr qsizetype NOTIFICATION_TITLE_CHARS = 120;
    static constexpr qsizetype NOTIFICATION_MESSAGE_CHARS = 600;
    static constexpr qsizetype EMAIL_CHARS = 254;
    static constexpr qsizetype PROVIDER_CHARS = 16;

    // Scores, experience, fish eaten, matches and other counters shown on screen.
    static constexpr qint64 MAX_COUNT = 999'999'999;
    // A place in a room's ranking.
    static constexpr qint64 MAX_RANK = 9999;
    // Health and its maximum.
    static constexpr double MAX_HP = 1e9;
    // Seconds until an automatic respawn.
    static constexpr double MAX_RESPAWN_S = 600.0;
    // Players or fish in one room, its latency in milliseconds.
    static constexpr qint64 MAX_ROOM_FISH = 999;
    static constexpr qint64 MAX_PING_MS = 9999;
    // Everyone online at once.
    static constexpr qint64 MAX_ONLINE = 99'999'999;
};

} // namespace gw
