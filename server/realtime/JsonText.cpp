/*
 * Writes JSON values straight onto the end of the caller's byte array, escaping strings and
 * shortening numbers on the way.
 */
#include "server/realtime/JsonText.h"

#include <charconv>
#include <cmath>

namespace gw::json_text {

void append_string(QByteArray& out, const QString& s) {
    static constexpr char HEX[] = "0123456789abcdef";
    const QByteArray utf8 = s.toUtf8();
    out.append('"');
    // Going byte by byte is enough: in UTF-8 each byte of a multi-byte character is 0x80 or above,
    // so none can pass for a quote, a backslash or a control code.
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.append('\\');
            out.append(ch);
        } else if (c < 0x20) {
            out.append("\\u00");
            out.append(HEX[c >> 4]);
            out.append(HEX[c & 0xf]);
        } else {
            out.append(ch);
        }
    }
    out.append('"');
}

void append_real(QByteArray& out, double v) {
    if (!std::isfinite(v)) {
        out.append('0');
        return;
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    // Trailing zeros only cost bytes on every tick.
    char* end = res.ptr;
    // 12.50 becomes 12.5 and 100.00 becomes 100: the point stops the loop before it reaches the
    // whole part.
    while (end > buf && end[-1] == '0') {
        --end;
    }
    if (end > buf && end[-1] == '.') {
        --end;
    }
    // -0.001 is rounded to -0.00 and trimmed to -0, which is sent as a plain 0.
    if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
        out.append('0');
        return;
    }
    out.append(buf, end - buf);
}

void append_int(QByteArray& out, qint64 v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr - buf);
}

} // namespace gw::json_text
