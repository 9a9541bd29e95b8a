#include "server/Nickname.h"

#include <algorithm>

namespace gw::nickname {

QString clean(const QString& raw) {
    QString out;
    out.reserve(raw.size());
    for (const QChar c : raw) {
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) {
            out.append(c);
        }
    }
    out = out.trimmed();
    qsizetype length = std::min<qsizetype>(out.size(), MAX_LENGTH);
    // Never cut between the two halves of a character outside the basic plane.
    if (length < out.size() && length > 0 && out.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return out.left(length).trimmed();
}

} // namespace gw::nickname
