#pragma once

#include "nas_core/api/json/json_value.h"

#include <QByteArray>
#include <string_view>

namespace nas {

// Deepest nesting of arrays and objects that a body may have; deeper input is a format error.
inline constexpr int kMaxJsonDepth = 512;

// Parses JSON text (well-formed UTF-8) into an ordered value. Integers stay integers; an integer literal beyond
// 64 bits becomes a double. Any malformed or over-deep input raises FormatError; nothing else escapes.
Json parseJson(std::string_view text);

// Lenient UTF-8 decode of the bytes, then parseJson.
Json parseJsonBytes(const QByteArray& bytes);

}  // namespace nas
