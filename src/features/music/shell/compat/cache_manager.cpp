/*
 * Stores every kind of value as text in one map and turns it back into a type only when it is
 * read. The text does not record which setter wrote it, so a key may be read as another type if
 * its text allows that: setInt with 5 can be read by getDouble or getJson. Getters return none for
 * an absent key, and a setter replaces whatever the key held before.
 */
#include "features/music/shell/compat/cache_manager.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/api/json/number_format.h"

#include <cmath>

namespace nas::music {

CacheManager& CacheManager::instance() {
    static CacheManager manager;
    return manager;
}

void CacheManager::setDouble(const QString& key, double value) {
    // NaN and infinities are ignored, and an earlier value under the key stays.
    if (!std::isfinite(value)) return;
    // Shortest form without a forced fraction, as the store writes numbers ("1", "0.6").
    QString text = formatDoubleText(value);
    // Dropping ".0" also lets getInt read whole numbers: 2.0 is stored as "2" and reads back as 2,
    // while 0.6 gives none.
    if (text.endsWith(QLatin1String(".0"))) text.chop(2);
    _values.insert(key, text);
}

void CacheManager::setJson(const QString& key, const Json& value) {
    try {
        // The text is made before the insert, so when writing throws, the earlier entry is still
        // there.
        _values.insert(key, QString::fromStdString(writeJson(value)));
    } catch (const Error&) {
        // No JSON form: nothing is stored.
    }
}

void CacheManager::setStringList(const QString& key, const QStringList& values) {
    Json list = Json::array();
    for (const QString& v : values) list.push_back(jsonOf(v));
    setJson(key, list);
}

std::optional<QString> CacheManager::getString(const QString& key) const {
    const auto it = _values.constFind(key);
    // An absent key gives none, which keeps it apart from a stored empty text.
    if (it == _values.constEnd()) return std::nullopt;
    return *it;
}

std::optional<qint64> CacheManager::getInt(const QString& key) const {
    const auto text = getString(key);
    if (!text) return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    // Text with a fraction or beyond the 64-bit range fails the conversion and gives none instead
    // of a cut-off number.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<bool> CacheManager::getBool(const QString& key) const {
    const auto text = getString(key);
    if (!text) return std::nullopt;
    // Any text other than exactly "true" reads as false, even "1"; none means only that the key is
    // absent.
    return *text == QLatin1String("true");
}

std::optional<double> CacheManager::getDouble(const QString& key) const {
    const auto text = getString(key);
    if (!text) return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Json> CacheManager::getJson(const QString& key) const {
    const auto text = getString(key);
    if (!text) return std::nullopt;
    try {
        return parseJson(text->toStdString());
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::optional<QStringList> CacheManager::getStringList(const QString& key) const {
    const auto value = getJson(key);
    // Valid JSON that is not an array gives none, whereas an empty array gives an empty list.
    if (!value || !value->is_array()) return std::nullopt;
    QStringList out;
    for (const Json& element : *value) out.append(lenient::jsonText(element));
    return out;
}

}  // namespace nas::music
