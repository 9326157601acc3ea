#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>

// Lenient readers of loosely typed answers: absent and null members fall back instead of failing.
namespace nas::lenient {

// The text form of any JSON value: a string's own text, every other value as written JSON ("null", "3", "true").
QString jsonText(const Json& value);
// Text form of a member, or `fallback` when it is absent or null.
QString textOr(const Json& map, const char* key, const QString& fallback);
// A number member as its integer part; absent or null gives none; any other type raises RecordTypeError.
std::optional<qint64> optionalInteger(const Json& map, const char* key);
// A number member's integer part, clamped to qint64; absent, null, not a number or not finite gives 0.
qint64 wholeOrZero(const Json& map, const char* key);
// A list of texts (each element's text form); absent or null gives an empty list; a non-list raises.
QStringList textList(const Json& map, const char* key);
// An object member; absent or null gives an empty object; anything else raises.
Json objectOrEmpty(const Json& map, const char* key);
// True only when the member is exactly the boolean true.
bool isTrue(const Json& map, const char* key);

}  // namespace nas::lenient
