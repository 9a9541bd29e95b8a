/*
 * Turns the bytes of one complete request head into a RequestHead, or into the refusal to answer
 * with. read() settles the line endings, then the request line, then each header, and judges
 * combinations of headers only after the last one, since they may come in any order. A caller must
 * look at refusal first: after an early return the other fields hold only what was read so far.
 */
#include "server/http/RequestHead.h"

#include <QList>
#include <algorithm>

namespace gw {

bool RequestHead::is_token_char(char ch) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
        return true;
    }
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(ch);
}

bool RequestHead::is_token(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), is_token_char);
}

RequestHead RequestHead::read(const QByteArray& head) {
    RequestHead out;
    if (!head.endsWith("\r\n\r\n")) {
        out.refusal = BAD_REQUEST;
        return out;
    }
    // Lines end with CR LF; a lone CR or LF is read differently by different parsers.
    QList<QByteArray> lines = head.left(head.size() - 4).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray& line = lines[i];
        // Only the last line has no CR of its own, because the four closing bytes were cut off
        // before the split.
        if (i + 1 < lines.size()) {
            if (!line.endsWith('\r')) {
                out.refusal = BAD_REQUEST;
                return out;
            }
            line.chop(1);
        }
        if (line.contains('\r')) {
            out.refusal = BAD_REQUEST;
            return out;
        }
    }
    // Splitting at single spaces turns a doubled space into an extra empty part, so a request line
    // with two spaces after GET has 4 parts and is refused.
    const QList<QByteArray> request = lines.first().split(' ');
    if (request.size() != 3 || !is_token(request.at(0)) || request.at(1).isEmpty() ||
        (request.at(2) != "HTTP/1.1" && request.at(2) != "HTTP/1.0")) {
        out.refusal = BAD_REQUEST;
        return out;
    }
    const bool http10 = request.at(2) == "HTTP/1.0";
    bool keep_alive = false;
    bool has_length = false;
    bool has_coding = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // A folded line (starting with a space or tab) or a name with spaces is refused.
        if (colon <= 0 || !is_token(QByteArrayView(line).first(colon))) {
            out.refusal = BAD_REQUEST;
            return out;
        }
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (name == "content-length") {
            // A number of 18 digits stays below the qint64 maximum of about 9.2 * 10^18, so
            // toLongLong() cannot overflow. A sign or a list such as "5, 5" is not all digits and
            // is refused.
            const bool digits = !value.isEmpty() && value.size() <= 18 &&
                                std::all_of(value.begin(), value.end(),
                                            [](char ch) { return ch >= '0' && ch <= '9'; });
            if (has_length || !digits) {
                out.refusal = BAD_REQUEST;
                return out;
            }
            has_length = true;
            out.length = value.toLongLong();
        } else if (name == "transfer-encoding") {
            has_coding = true;
        } else if (name == "connection") {
            for (const QByteArray& option : value.split(',')) {
                const QByteArray o = option.trimmed();
                out.close = out.close || o == "close";
                keep_alive = keep_alive || o == "keep-alive";
            }
        } else if (name == "upgrade" && value == "websocket") {
            out.upgrade = true;
        } else if (name == "x-forwarded-for") {
            out.forwarded_for += (out.forwarded_for.isEmpty() ? "" : ",") + value;
        }
    }
    if (has_coding && has_length) {
        out.refusal = BAD_REQUEST;
    } else if (out.upgrade && (has_coding || out.length > 0)) {
        // Tested before the plain coding case, so an upgrade with a transfer coding gets 400 and
        // not 411.
        out.refusal = Refusal{400, "Bad Request", "An upgrade request carries no body."};
    } else if (has_coding) {
        out.refusal = Refusal{411, "Length Required", "The request needs a Content-Length."};
    } else if (out.length > MAX_BODY_BYTES) {
        // A length of 65536 still passes; 65537 is refused.
        out.refusal = Refusal{413, "Payload Too Large", "The request body is too large."};
    }
    // close wins over keep-alive when both are named.
    out.close = out.close || (http10 && !keep_alive);
    return out;
}

} // namespace gw
