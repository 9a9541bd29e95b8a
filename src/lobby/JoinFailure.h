#pragma once

#include <QString>

namespace gw {

// Why a join did not work, read from the server's join_error text or the network service's time
// limit, and the friendly line the lobby shows for it. The server's own text is for the console:
// it may be in either language or worded for developers, so the player sees one of these.
class JoinFailure {
public:
    enum class Kind { Unreachable, WrongCode, Full, Closed, TooManyTries, Other };

    static Kind kind_of(const QString& server_message);
    // The string key of the line shown for it.
    static const char* text_key(Kind kind);
};

} // namespace gw
