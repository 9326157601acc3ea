#pragma once

#include "nas_core/i18n.h"

#include <QString>

namespace nas {

// A text with a count in it, such as "{count} photos": exactly one takes the text of "<key>.one" ("1 photo"), any
// other number the key's own. `shown` is the number as written (grouped, say); by default its plain digits.
QString countedText(const QString& key, qint64 count, const QString& placeholder = QStringLiteral("count"), const QString& shown = QString());
// The same for a text with more placeholders: `others` fill them after "{count}" (the number as plain digits).
QString countedText(const QString& key, qint64 count, const TrParams& others);

}  // namespace nas
