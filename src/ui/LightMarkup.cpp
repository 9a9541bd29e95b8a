/*
 * Converts the markup in one pass from left to right, copying recognised tags as HTML and sending
 * all other characters through append_escaped. A stack of open spans decides whether a closing tag
 * counts, which keeps the produced tags properly nested. escape() uses the same character rules
 * without looking for tags.
 */
#include "ui/LightMarkup.h"

#include <QList>
#include <QRegularExpression>

namespace gw {

namespace {

void append_escaped(QString& out, QChar c) {
    switch (c.unicode()) {
    case '&':
        out += QLatin1String("&amp;");
        break;
    case '<':
        out += QLatin1String("&lt;");
        break;
    case '>':
        out += QLatin1String("&gt;");
        break;
    case '"':
        out += QLatin1String("&quot;");
        break;
    case '\n':
        out += QLatin1String("<br>");
        break;
    // Dropped so that a "\r\n" pair gives one break, from its "\n".
    case '\r':
        break;
    default:
        out += c;
    }
}

// Colour names and three-digit forms fail here, and their tag is then shown as text.
bool is_colour(QStringView v) {
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return hex.match(v).hasMatch();
}

} // namespace

QString LightMarkup::escape(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        append_escaped(out, c);
    }
    return out;
}

QString LightMarkup::to_rich_text(const QString& markup) {
    enum class Span { Bold, Colour };
    QList<Span> open;
    QString out;
    out.reserve(markup.size() + markup.size() / 4);
    qsizetype i = 0;
    const qsizetype n = markup.size();
    while (i < n) {
        const QChar c = markup[i];
        if (c == u'[') {
            const qsizetype close = markup.indexOf(u']', i + 1);
            // indexOf gives -1 when no "]" follows, so an unmatched "[" falls through to the
            // escaping below.
            if (close > i) {
                const QStringView tag = QStringView(markup).sliced(i + 1, close - i - 1);
                bool taken = true;
                if (tag == u"b") {
                    out += QLatin1String("<b>");
                    open.append(Span::Bold);
                } else if (tag.startsWith(u"color=") && is_colour(tag.sliced(6))) {
                    out += QLatin1String("<font color=\"") + tag.sliced(6).toString() +
                           QLatin1String("\">");
                    open.append(Span::Colour);
                } else if (tag == u"/b" && !open.isEmpty() && open.last() == Span::Bold) {
                    out += QLatin1String("</b>");
                    open.removeLast();
                } else if (tag == u"/color" && !open.isEmpty() && open.last() == Span::Colour) {
                    out += QLatin1String("</font>");
                    open.removeLast();
                } else {
                    taken = false;
                }
                if (taken) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is consumed after a refused tag, so in "[[b]" the first "[" is
        // text and the "[b]" behind it still opens a span.
        append_escaped(out, c);
        ++i;
    }
    while (!open.isEmpty()) {
        out += open.takeLast() == Span::Bold ? QLatin1String("</b>") : QLatin1String("</font>");
    }
    return out;
}

} // namespace gw
