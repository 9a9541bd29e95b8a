#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace gw {

// Words a children's game does not show in names, from a list in a data file. A name is read
// loosely before it is matched: letters without their accents and in lower case (Turkish "ı"
// and "İ" as "i"), the digits and signs that stand in for letters read as those letters, and
// runs of three or more of one letter as one. A word of the list matches a whole word of the
// name (letters spelt out one by one, "f u c k", count as one word); a word marked "*" in the
// list matches inside any run of the name's letters too.
class NameFilter {
public:
    // The list bundled with the server (data/refused-words.txt).
    static const NameFilter& bundled();

    // One word a line; "#" starts a comment; a trailing "*" matches inside words.
    explicit NameFilter(const QString& list);

    bool refuses(const QString& name) const;
    int size() const { return int(_whole.size() + _inside.size()); }

private:
    QSet<QString> _whole;
    QStringList _inside;
};

} // namespace gw
