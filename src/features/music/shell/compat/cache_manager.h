#pragma once

#include "nas_core/api/json/json_value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace nas::music {

// The music area's settings for the run: one map of texts in memory, empty at every start, never saved.
class CacheManager {
public:
    static CacheManager& instance();

    void setString(const QString& key, const QString& value) { _values.insert(key, value); }
    void setInt(const QString& key, qint64 value) { _values.insert(key, QString::number(value)); }
    void setBool(const QString& key, bool value) { _values.insert(key, value ? QStringLiteral("true") : QStringLiteral("false")); }
    void setDouble(const QString& key, double value);
    // Stores nothing when the value has no JSON form (NaN, infinities).
    void setJson(const QString& key, const Json& value);
    void setStringList(const QString& key, const QStringList& values);

    std::optional<QString> getString(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    // None for an absent key or a text that is not a finite number.
    std::optional<double> getDouble(const QString& key) const;
    std::optional<Json> getJson(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    void remove(const QString& key) { _values.remove(key); }
    void clear() { _values.clear(); }

private:
    QHash<QString, QString> _values;
};

}  // namespace nas::music
