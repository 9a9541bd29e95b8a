#include "lobby/JoinFailure.h"

#include "network/NetworkManager.h"

#include <array>

namespace gw {

namespace {

struct Clue {
    JoinFailure::Kind kind;
    std::array<const char*, 4> words;
};

// Checked in order on the lower-cased text; the first row with a word in it wins. The full and
// tries rows come before the code row, since "Too many tries" follows a wrong code.
const Clue CLUES[] = {
    {JoinFailure::Kind::TooManyTries, {"too many", "wait a minute", "çok fazla", "bekle"}},
    {JoinFailure::Kind::Full, {"full", "dolu", nullptr, nullptr}},
    {JoinFailure::Kind::WrongCode, {"code", "kod", nullptr, nullptr}},
    {JoinFailure::Kind::Closed, {"not found", "closed", "bulunamadı", "kapa"}},
};

} // namespace

JoinFailure::Kind JoinFailure::kind_of(const QString& server_message) {
    if (server_message == NetworkManager::JOIN_TIMED_OUT) {
        return Kind::Unreachable;
    }
    const QString text = server_message.toLower();
    for (const Clue& clue : CLUES) {
        for (const char* word : clue.words) {
            if (word && text.contains(QString::fromUtf8(word))) {
                return clue.kind;
            }
        }
    }
    return Kind::Other;
}

const char* JoinFailure::text_key(Kind kind) {
    switch (kind) {
    case Kind::Unreachable:
        return "join_failed_unreachable";
    case Kind::WrongCode:
        return "join_failed_code";
    case Kind::Full:
        return "join_failed_full";
    case Kind::Closed:
        return "join_failed_closed";
    case Kind::TooManyTries:
        return "join_failed_tries";
    case Kind::Other:
        break;
    }
    return "join_failed_other";
}

} // namespace gw
