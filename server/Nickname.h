#pragma once

#include <QString>

namespace gw::nickname {

constexpr qsizetype MAX_LENGTH = 24;
// Combining marks kept on one character; more are dropped, so stacks cannot spill over the
// names around them.
constexpr int MAX_MARKS = 2;

// The one cleaning of names players type: nicknames over HTTP and over the realtime link, and
// room names. It works by code point: control, format, separator, private-use, unassigned and
// lone surrogate code points go; other spaces and blank-looking fillers become plain spaces,
// and a run of spaces one space; marks past MAX_MARKS on one character, or with none before
// them, go; the ends are trimmed and the name is cut to max_length code points. A name with no visible character left is empty;
// each caller has its own fallback name.
QString clean(const QString& raw, qsizetype max_length = MAX_LENGTH);

// Whether a cleaned name holds a word a children's game refuses (see NameFilter); callers
// treat it as they treat an empty one.
bool refused(const QString& name);

} // namespace gw::nickname
