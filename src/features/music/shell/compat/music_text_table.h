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

using CompatParams = std::vector<std::pair<QString, QString>>;

struct CompatTrParams {
    // tr(key), then each "{name}" replaced by its value, in the order given; unknown placeholders stay.
    static QString trParams(const QString& key, const CompatParams& params);
};

}  // namespace nas::music
