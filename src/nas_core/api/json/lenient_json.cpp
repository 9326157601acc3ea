/*
 * Reads members of loosely typed JSON objects and converts them to Qt types. The keyed readers
 * look their member up through one helper, which makes absent and null the same case, and then
 * differ in how they treat a wrong type: some fall back, others raise through wrongType, which
 * names the key and both types.
 */
#include "nas_core/api/json/lenient_json.h"

#include "nas_core/api/errors.h"

#include <cmath>

namespace nas::lenient {
namespace {

// Null also when map is not an object, so readers fall back there too. The pointer refers into map
// and must not outlive it.
const Json* member(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

[[noreturn]] void wrongType(const char* key, const char* wanted, const Json& value) {
    throw RecordTypeError(QStringLiteral("%1: expected %2, got %3").arg(QLatin1String(key), QLatin1String(wanted),
                                                                        QLatin1String(jsonTypeName(value))));
}

}  // namespace

QString jsonText(const Json& value) {
    if (value.is_string()) return jsonString(value);
    return QString::fromStdString(value.dump());
}

QString textOr(const Json& map, const char* key, const QString& fallback) {
    const Json* v = member(map, key);
    return v ? jsonText(*v) : fallback;
}

std::optional<qint64> optionalInteger(const Json& map, const char* key) {
    const Json* v = member(map, key);
    if (!v) return std::nullopt;
    if (isJsonInt(*v)) return v->get<qint64>();
    // An integer that fails isJsonInt but is unsigned lies above the qint64 range, so it clamps to
    // the maximum.
    if (v->is_number_unsigned()) return std::numeric_limits<qint64>::max();
    if (v->is_number_float()) {
        // Cuts toward zero: 3.9 gives 3 and -3.9 gives -3.
        const double d = std::trunc(v->get<double>());
        if (!std::isfinite(d)) wrongType(key, "finite number", *v);
        // Converting a double outside the qint64 range is undefined, so the limits sit just inside
        // 2^63 (about 9.223e18); doubles from 9.2e18 up clamp too.
        if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(d);
    }
    wrongType(key, "number", *v);
}

qint64 wholeOrZero(const Json& map, const char* key) {
    const Json* v = member(map, key);
    if (!v || !v->is_number()) return 0;
    if (v->is_number_float() && !std::isfinite(v->get<double>())) return 0;
    // The member is present, numeric and finite by now, so optionalInteger neither raises nor
    // returns none.
    return *optionalInteger(map, key);
}

QStringList textList(const Json& map, const char* key) {
    const Json* v = member(map, key);
    QStringList out;
    if (!v) return out;
    if (!v->is_array()) wrongType(key, "list", *v);
    for (const Json& element : *v) out.push_back(jsonText(element));
    return out;
}

Json objectOrEmpty(const Json& map, const char* key) {
    const Json* v = member(map, key);
    if (!v) return Json::object();
    if (!v->is_object()) wrongType(key, "object", *v);
    return *v;
}

bool isTrue(const Json& map, const char* key) {
    const Json* v = member(map, key);
    return v && v->is_boolean() && v->get<bool>();
}

}  // namespace nas::lenient
