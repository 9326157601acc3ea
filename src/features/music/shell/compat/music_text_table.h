#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace nas::music {

// The music area's built-in table of Chinese texts. The music area shows these under every application locale.
struct MusicCompatTr {
    // The key's text, or the key itself when the table has none.
    static QString tr(const QString& key);
    static int tableSize();
};

// The table's text of a key written as a literal: the short form the music pages use (`using nas::music::text;`).
inline QString text(const char* key) { return MusicCompatTr::tr(QString::fromLatin1(key)); }

using CompatParams = std::vector<std::pair<QString, QString>>;

struct CompatTrParams {
    // tr(key), then each "{name}" replaced by its value, in the order given; unknown placeholders stay.
    static QString trParams(const QString& key, const CompatParams& params);
};

}  // namespace nas::music
