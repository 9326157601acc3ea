/*
 * Chooses between the singular and general text by count, then fills the placeholders.
 */
#include "nas_core/counted_text.h"

#include "nas_core/i18n.h"

namespace nas {

QString countedText(const QString& key, qint64 count, const QString& placeholder, const QString& shown) {
    const TrParams params{{placeholder, shown.isEmpty() ? QString::number(count) : shown}};
    // The choice rests on `count`, not on `shown`: 0 and -1 take the plain key, and only 1 adds
    // ".one".
    return nas::tr(count == 1 ? key + QStringLiteral(".one") : key, params);
}

QString countedText(const QString& key, qint64 count, const TrParams& others) {
    TrParams params{{QStringLiteral("count"), QString::number(count)}};
    for (const TrParams::Entry& entry : others) params.add(entry.first, entry.second);
    return nas::tr(count == 1 ? key + QStringLiteral(".one") : key, params);
}

}  // namespace nas
