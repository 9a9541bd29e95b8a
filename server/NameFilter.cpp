/*
 * Decides whether a name contains a refused word by reducing names and list entries to the same
 * plain form. The constructor and refuses() both go through words_of(), so the results compare
 * directly; changing that reading changes both sides.
 */
#include "server/NameFilter.h"

#include <QFile>

namespace gw {

namespace {

// The letter a sign in a name most likely stands for, or 0.
char32_t stand_in(char32_t c) {
    switch (c) {
    case U'0':
        return U'o';
    case U'1':
    case U'!':
    case U'|':
        return U'i';
    case U'3':
        return U'e';
    case U'4':
    case U'@':
        return U'a';
    case U'5':
    case U'$':
        return U's';
    case U'7':
        return U't';
    default:
        return 0;
    }
}

// Runs of three or more of one letter as one letter; pairs stay, as words spell them.
QString without_long_runs(const QString& word) {
    QString out;
    for (qsizetype i = 0; i < word.size();) {
        qsizetype run = 1;
        while (i + run < word.size() && word.at(i + run) == word.at(i)) {
            ++run;
        }
        // "heeello" becomes "hello", while "cool" keeps its pair.
        out += run >= 3 ? QString(word.at(i)) : word.mid(i, run);
        i += run;
    }
    return out;
}

// The name's words as the filter reads them.
QStringList words_of(const QString& text) {
    // Decomposition splits "é" into "e" and a combining mark, which the loop then drops without
    // ending the word.
    const QString plain = text.normalized(QString::NormalizationForm_KD);
    QStringList words;
    QString word;
    const auto end_word = [&] {
        if (!word.isEmpty()) {
            words.append(without_long_runs(word));
            word.clear();
        }
    };
    for (qsizetype i = 0; i < plain.size(); ++i) {
        char32_t c = plain.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < plain.size() && plain.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(plain.at(i), plain.at(i + 1));
            ++i;
        }
        if (QChar::category(c) == QChar::Mark_NonSpacing) {
            continue;
        }
        // Done before the letter test, or the digit would end the word: "n0te" reads as "note".
        if (const char32_t letter = stand_in(c)) {
            c = letter;
        }
        if (!QChar::isLetter(c)) {
            end_word();
            continue;
        }
        // Lower-casing leaves the dotless "ı" as it is, so it is mapped by hand.
        c = c == U'\u0131' ? U'i' : QChar::toLower(c);
        word += QString::fromUcs4(&c, 1);
    }
    end_word();
    return words;
}

} // namespace

const NameFilter& NameFilter::bundled() {
    // Built once, on first use. A file that does not open gives an empty list, which refuses
    // nothing.
    static const NameFilter filter = [] {
        QFile file(QStringLiteral(":/server/data/refused-words.txt"));
        return NameFilter(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                         : QString());
    }();
    return filter;
}

NameFilter::NameFilter(const QString& list) {
    for (QString line : list.split(QLatin1Char('\n'))) {
        // The comment goes first, so that "word* # note" still ends in its "*".
        line = line.section(QLatin1Char('#'), 0, 0).trimmed();
        const bool inside = line.endsWith(QLatin1Char('*'));
        if (inside) {
            line.chop(1);
        }
        const QString word = words_of(line).join(QString());
        // An empty entry marked "*" would be found in every name, so blank and comment lines must
        // stop here.
        if (word.isEmpty()) {
            continue;
        }
        if (inside) {
            _inside.append(word);
        } else {
            _whole.insert(word);
        }
    }
}

bool NameFilter::refuses(const QString& name) const {
    const QStringList words = words_of(name);
    QString letters;
    QString spelt;
    const auto whole = [&](const QString& w) {
        return _whole.contains(w);
    };
    for (const QString& w : words) {
        if (whole(w)) {
            return true;
        }
        letters += w;
        // Single letters gather in spelt until a longer word closes the run: "b a d" gives "bad",
        // but in "b a dog" only "ba" is looked up.
        if (w.size() == 1) {
            spelt += w;
        } else {
            if (whole(spelt)) {
                return true;
            }
            spelt.clear();
        }
    }
    // A run that reaches the end of the name has no longer word after it, so it is checked here.
    if (whole(spelt)) {
        return true;
    }
    // letters joins all words, so an entry marked "*" also matches across spaces.
    for (const QString& w : _inside) {
        if (letters.contains(w)) {
            return true;
        }
    }
    return false;
}

} // namespace gw
