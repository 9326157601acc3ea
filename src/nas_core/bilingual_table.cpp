/*
 * Looks up built-in texts by key in the interface's current language.
 */
#include "nas_core/bilingual_table.h"

#include "nas_core/i18n.h"

namespace nas {

// Copies the texts, so `entries` need not outlive the call; a repeated key keeps its last entry.
BilingualTable::BilingualTable(const BilingualEntry* entries, std::size_t count) {
    _texts.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        _texts.insert(QString::fromUtf8(entries[i].key), {QString::fromUtf8(entries[i].chinese), QString::fromUtf8(entries[i].english)});
}

QString BilingualTable::text(const QString& key) const {
    const auto it = _texts.constFind(key);
    if (it == _texts.constEnd()) return key;
    return interfaceInChinese() ? it->chinese : it->english;
}

// A prefix test: "zh" and "zh_CN" both match.
bool interfaceInChinese() { return I18n::instance().locale().startsWith(QLatin1String("zh")); }

}  // namespace nas
