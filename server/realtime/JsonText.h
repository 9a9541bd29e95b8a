#pragma once

#include <QByteArray>
#include <QString>

namespace gw::json_text {

// Appends s as a JSON string literal (quotes included), UTF-8 encoded.
void append_string(QByteArray& out, const QString& s);
// Appends a real with at most two decimals; anything not finite becomes 0.
void append_real(QByteArray& out, double v);
void append_int(QByteArray& out, qint64 v);
inline void append_bool(QByteArray& out, bool v) {
    out.append(v ? "true" : "false");
}

} // namespace gw::json_text
