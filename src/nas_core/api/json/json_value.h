#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace nas {

// Decoded JSON keeps member order and tells integers from doubles.
using Json = nlohmann::ordered_json;

// A JSON integer that fits a signed 64-bit value (larger literals never pass as int).
inline bool isJsonInt(const Json& j) {
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max());
    return j.is_number_integer();
}

inline QString jsonString(const Json& j) { return QString::fromStdString(j.get_ref<const std::string&>()); }
inline Json jsonOf(const QString& s) { return Json(s.toStdString()); }

// Short name of a JSON value's kind, for error texts.
const char* jsonTypeName(const Json& j);

}  // namespace nas
