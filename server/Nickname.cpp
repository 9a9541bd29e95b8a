#include "server/Nickname.h"

#include "server/NameFilter.h"

namespace gw::nickname {

namespace {

// Letters that draw nothing, which some fonts show as an empty box and others as blank.
bool blank_filler(char32_t c) {
    return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800 || c == 0x17B4 ||
           c == 0x17B5 || c == 0x034F;
}

bool dropped(QChar::Category category) {
    switch (category) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool mark(QChar::Category category) {
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

} // namespace

QString clean(const QString& raw, qsizetype max_length) {
    // Composed first, so that a letter and its accent count as the one letter they show.
    const QString text = raw.normalized(QString::NormalizationForm_C);
    QList<char32_t> kept;
    bool visible = false;
    int marks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const QChar::Category category = QChar::category(c);
        if (dropped(category)) {
            continue;
        }
        if (category == QChar::Separator_Space || blank_filler(c)) {
            c = U' ';
        }
        if (mark(category)) {
            if (kept.isEmpty() || kept.last() == U' ' || marks >= MAX_MARKS) {
                continue;
            }
            ++marks;
        } else {
            marks = 0;
            // Spaces at the start, and a space after a space, add nothing one can see.
            if (c == U' ' && (kept.isEmpty() || kept.last() == U' ')) {
                continue;
            }
            visible = visible || c != U' ';
        }
        if (kept.size() >= max_length) {
            break;
        }
        kept.append(c);
    }
    while (!kept.isEmpty() && kept.last() == U' ') {
        kept.removeLast();
    }
    if (!visible || kept.isEmpty()) {
        return {};
    }
    return QString::fromUcs4(kept.constData(), kept.size());
}

bool refused(const QString& name) {
    return NameFilter::bundled().refuses(name);
}

} // namespace gw::nickname
