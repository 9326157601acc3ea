// Plain value helpers and the id table of the discover adapter.
#include "features/discover/core/compat/compat_api.h"

#include "nas_core/api/json/lenient_json.h"

#include <QUrl>

#include <cmath>
#include <stdexcept>

namespace nas::discover {

namespace {

// Reads loosely typed JSON into Qt values and keeps the process-wide table that links text ids
// with numbers. _numId yields a number for an id, and _rawId and _pathId lead back to the text.
// The readers build on _text and differ in what unusable input becomes: a fallback, nullopt or, in
// _doubleOrNull, an exception.
std::unique_ptr<CompatIdTable>& idTableSlot() {
    static std::unique_ptr<CompatIdTable> table = std::make_unique<CompatIdTable>();
    return table;
}

// The whole trimmed text must be a decimal qint64: " 42 " gives 42, while "", "12a", "12.5" and an
// overflow give nullopt.
std::optional<qint64> parseInteger(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

CompatIdTable& CompatApi::_idMap() { return *idTableSlot(); }

// Destroys the old table, so a reference obtained from _idMap must not be kept across this call.
void CompatApi::resetIdTable(CompatIdTable::Hash hash) { idTableSlot() = std::make_unique<CompatIdTable>(std::move(hash)); }

qint64 CompatApi::_numId(const QString& id) { return _idMap().idFor(id); }

// Only JSON integers are looked up; one the table does not know becomes its own digits. A text
// such as "12" passes unchanged.
QString CompatApi::_rawId(const Json& value) {
    if (isJsonInt(value)) {
        const qint64 id = value.get<qint64>();
        return _idMap().textOf(id).value_or(QString::number(id));
    }
    return _text(value);
}

// The table goes first; an unknown number falls through to decoding, where "a%2Fb" becomes "a/b".
QString CompatApi::_pathId(const QString& segment) {
    if (const auto number = parseInteger(segment)) {
        if (const auto text = _idMap().textOf(*number)) return *text;
    }
    // Decode percent escapes only; a "+" is a plus here, not a blank.
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

QString CompatApi::_text(const Json& value) {
    if (value.is_null()) return QString();
    return lenient::jsonText(value);
}

const Json& CompatApi::_asMap(const Json& value) {
    static const Json none = Json::object();
    return value.is_object() ? value : none;
}

// The result may point into `value`, so `value` must outlive the loop over it.
const Json& CompatApi::_itemsOf(const Json& value) {
    static const Json none = Json::array();
    if (value.is_object()) {
        const auto it = value.find("items");
        if (it != value.end() && it->is_array()) return *it;
    }
    return none;
}

qint64 CompatApi::_int(const Json& value, qint64 fallback) {
    if (isJsonInt(value)) return value.get<qint64>();
    if (value.is_null()) return fallback;
    return parseInteger(_text(value)).value_or(fallback);
}

QString CompatApi::_str(const Json& value, const QString& fallback) {
    const QString text = _text(value);
    return text.isEmpty() ? fallback : text;
}

std::optional<qint64> CompatApi::_intOrNull(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (isJsonInt(value)) return value.get<qint64>();
    const QString text = _text(value);
    if (text.isEmpty()) return std::nullopt;
    return parseInteger(text);
}

std::optional<double> CompatApi::_doubleOrNull(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number()) return value.get<double>();
    const QString text = _text(value);
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    // Unreadable text is refused here, while _intOrNull returns nullopt. The message quotes at
    // most 40 characters.
    if (!ok) throw std::invalid_argument("not a number: " + text.left(40).toStdString());
    return number;
}

std::optional<QString> CompatApi::_nullableStr(const Json& value) {
    const QString text = _text(value);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Skips blank elements: ["", null, "US"] gives "US".
QString CompatApi::_firstOf(const Json& value) {
    if (!value.is_array()) return _text(value);
    for (const auto& element : value)
        if (const QString text = _text(element); !text.isEmpty()) return text;
    return QString();
}

Json CompatApi::_empty() {
    return Json{{"items", Json::array()}, {"page", 1}, {"total_pages", 1}, {"total_results", 0}, {"ok", true}};
}

// Null counts as missing, but an empty text does not: with {"media_title": "", "title": "X"} the
// result is "".
Json CompatApi::_either(const Json& map, const char* key, const char* other) {
    if (_has(map, key)) return map.at(key);
    if (other && _has(map, other)) return map.at(other);
    return Json();
}

bool CompatApi::_has(const Json& map, const char* key) {
    if (!map.is_object()) return false;
    const auto it = map.find(key);
    return it != map.end() && !it->is_null();
}

}  // namespace nas::discover
