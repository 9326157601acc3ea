#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace nas::music {

// Tolerant reads of one JSON object for the music records. Each read names alias keys, tried in order (the
// snake_case and the camelCase form of a key); the first that is present and not null wins. Reads never throw:
// a missing key or a value of an unexpected kind falls back.
class JsonReader {
public:
    using Keys = std::initializer_list<std::string_view>;

    explicit JsonReader(const Json& object) : _object(object) {}

    const Json* pick(Keys keys) const;
    QString readString(Keys keys) const;
    std::optional<QString> readStringOrNull(Keys keys) const;
    // Numbers are truncated toward zero; numeric texts are trimmed, parsed and truncated. A value that is not
    // finite or lies beyond 64 bits gives none.
    std::optional<qint64> readIntOrNull(Keys keys) const;
    qint64 readInt(Keys keys, qint64 fallback = 0) const { return readIntOrNull(keys).value_or(fallback); }
    bool readBool(Keys keys, bool fallback = false) const;
    std::optional<Json> readMap(Keys keys) const;
    QStringList readStringList(Keys keys) const;

    // Each element that is an object, read by `fromJson`; anything that is not a list gives an empty list.
    template <class F>
    auto readList(Keys keys, F fromJson) const -> std::vector<decltype(fromJson(std::declval<const Json&>()))> {
        std::vector<decltype(fromJson(std::declval<const Json&>()))> out;
        const Json* list = pick(keys);
        if (!list || !list->is_array()) return out;
        out.reserve(list->size());
        for (const Json& element : *list)
            if (element.is_object()) out.push_back(fromJson(element));
        return out;
    }

    // The integer of a JSON value under the rules of readIntOrNull.
    static std::optional<qint64> intOf(const Json& value);
    static std::optional<qint64> intOfText(const QString& text);

private:
    const Json& _object;
};

}  // namespace nas::music
