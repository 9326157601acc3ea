/*
 * Reads typed values out of a JSON object whose keys and value kinds may vary. The instance reads
 * all go through pick, which finds the value, and then convert it by its kind. Integers from
 * numbers and from texts share the same range check for fractions, so neither can overflow.
 */
#include "features/music/shell/compat/json_reader.h"

#include "nas_core/api/json/lenient_json.h"

#include <cmath>

namespace nas::music {
namespace {

// Doubles in [-2^63, 2^63) truncate to a qint64.
std::optional<qint64> truncated(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double t = std::trunc(value);
    // The upper bound is excluded because 2^63 is exact as a double but one more than the largest
    // qint64.
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    return qint64(t);
}

}  // namespace

// The pointer leads into the wrapped object and is valid only while that lives unchanged.
const Json* JsonReader::pick(Keys keys) const {
    if (!_object.is_object()) return nullptr;
    for (std::string_view key : keys) {
        const auto it = _object.find(std::string(key));
        if (it != _object.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

QString JsonReader::readString(Keys keys) const { return readStringOrNull(keys).value_or(QString()); }

std::optional<QString> JsonReader::readStringOrNull(Keys keys) const {
    const Json* value = pick(keys);
    if (!value) return std::nullopt;
    return lenient::jsonText(*value);
}

std::optional<qint64> JsonReader::intOfText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    // Tried before the double, which would turn 9007199254740993 into 9007199254740992; "3.7" and
    // "1e3" fail here and become 3 and 1000 below.
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok) return whole;
    const double real = trimmed.toDouble(&ok);
    if (!ok) return std::nullopt;
    return truncated(real);
}

std::optional<qint64> JsonReader::intOf(const Json& value) {
    // Tested first, since is_number_integer also holds for unsigned values and would bypass the
    // range check.
    if (value.is_number_unsigned()) {
        if (!isJsonInt(value)) return std::nullopt;
        return qint64(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return truncated(value.get<double>());
    if (value.is_string()) return intOfText(jsonString(value));
    return std::nullopt;
}

std::optional<qint64> JsonReader::readIntOrNull(Keys keys) const {
    const Json* value = pick(keys);
    return value ? intOf(*value) : std::nullopt;
}

bool JsonReader::readBool(Keys keys, bool fallback) const {
    const Json* value = pick(keys);
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    // For a value that is present the fallback no longer counts: " TRUE " gives true, "yes" gives
    // false.
    const QString text = lenient::jsonText(*value).trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1");
}

std::optional<Json> JsonReader::readMap(Keys keys) const {
    const Json* value = pick(keys);
    if (!value || !value->is_object()) return std::nullopt;
    return *value;
}

QStringList JsonReader::readStringList(Keys keys) const {
    QStringList out;
    const Json* list = pick(keys);
    if (!list || !list->is_array()) return out;
    for (const Json& element : *list) {
        // Nulls and blank texts are left out, so positions may differ from those in the JSON list.
        if (element.is_null()) continue;
        const QString text = lenient::jsonText(element).trimmed();
        if (!text.isEmpty()) out.append(text);
    }
    return out;
}

}  // namespace nas::music
