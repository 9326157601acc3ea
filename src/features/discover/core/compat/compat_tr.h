#pragma once

#include <QString>

namespace nas::discover {

// The discover area's own built-in texts, in Chinese for a Chinese interface and in English otherwise, read at each
// call (so a page that draws again after a language change shows the new one). A key without an entry comes back
// unchanged; placeholders such as "{n}" are left for the caller to replace.
class CompatTr {
public:
    static QString tr(const QString& key);
    static int size();
};

// Whether the interface shows Chinese (the built-in texts' first language) now.
bool discoverTextsInChinese();
// What follows a caption: the full-width colon in Chinese, a colon and a space otherwise.
QString captionColon();
// `text` in brackets of the interface's language.
QString bracketed(const QString& text);

// The text of `key` with `n` for its "{n}": exactly one takes the text of "<key>_one" where there is one ("1 season").
QString countedDtr(const QString& key, qint64 n);

// Shorthand for the pages: `dtr("discover_tab_pt")`.
inline QString dtr(const QString& key) { return CompatTr::tr(key); }

}  // namespace nas::discover
