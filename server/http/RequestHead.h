#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace gw {

// What the head of one HTTP request says about the bytes after it, read strictly: anything a
// parser could take two ways is refused.
struct RequestHead {
    struct Refusal {
        int status;
        const char* reason;
        const char* message;
    };
    static constexpr Refusal BAD_REQUEST{400, "Bad Request", "The request is malformed."};
    // A declared body above this is refused (413).
    static constexpr qint64 MAX_BODY_BYTES = 64 * 1024;
    // A head above this is refused (431).
    static constexpr qint64 MAX_HEAD_BYTES = 64 * 1024;

    std::optional<Refusal> refusal;
    // The declared body size (0 without one).
    qint64 length = 0;
    // The connection closes after the answer (`Connection: close`, or HTTP/1.0 without
    // keep-alive).
    bool close = false;
    bool upgrade = false;
    // Every X-Forwarded-For value, in order, joined by commas ("" without one).
    QByteArray forwarded_for;

    // Reads a head up to and including its closing blank line ("\r\n\r\n").
    static RequestHead read(const QByteArray& head);
    static bool is_token_char(char ch);
    static bool is_token(QByteArrayView text);
};

} // namespace gw
