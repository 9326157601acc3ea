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

// Shorthand for the pages: `dtr("discover_tab_pt")`.
inline QString dtr(const QString& key) { return CompatTr::tr(key); }

}  // namespace nas::discover
