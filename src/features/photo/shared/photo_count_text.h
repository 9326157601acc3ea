#pragma once

#include <QString>

namespace nas {

// A text with a count in it, such as "{count} photos": exactly one takes the text of "<key>.one" ("1 photo"), any
// other number the key's own. `shown` is the number as written (grouped, say); by default its plain digits.
QString countedText(const QString& key, qint64 count, const QString& placeholder = QStringLiteral("count"), const QString& shown = QString());

}  // namespace nas
