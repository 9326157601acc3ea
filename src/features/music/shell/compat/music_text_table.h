#pragma once

#include <QString>

#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/scope/kept_text.h"

#include <functional>
#include <utility>
#include <vector>

namespace nas::music {

// The music area's built-in texts, in Chinese for a Chinese interface and in English otherwise.
struct MusicCompatTr {
    // The key's text, or the key itself when the table has none.
    static QString tr(const QString& key);
    static int tableSize();
};

// Whether the interface shows Chinese now (the table's first language).
bool musicTextsInChinese();

// The table's text of a key written as a literal: the short form the music pages use (`using nas::music::text;`).
inline QString text(const char* key) { return MusicCompatTr::tr(QString::fromLatin1(key)); }

// The same, read at each call: what a widget keeps current across changes of language
// (`ui::keepText(label, textOf("no_data"))`).
inline std::function<QString()> textOf(const char* key) {
    return [key] { return text(key); };
}

using CompatParams = std::vector<std::pair<QString, QString>>;

struct CompatTrParams {
    // tr(key), then each "{name}" replaced by its value, in the order given; unknown placeholders stay.
    static QString trParams(const QString& key, const CompatParams& params);
};

// The text of a key with one placeholder "{count}": `countText("music_song_count", 12)` gives "12 首" or "12 songs".
// A count of exactly one takes the key's "<key>_one" text where the table has one ("1 song"). `shown` is the number as
// written (compact, say); by default its plain digits.
QString countText(const char* key, qint64 count, const QString& shown = QString());
// The same choice of text for a key with more placeholders: `params` fill them all, "{count}" among them.
QString countedParams(const char* key, qint64 count, const CompatParams& params);

}  // namespace nas::music
