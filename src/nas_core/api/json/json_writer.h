#pragma once

#include "nas_core/api/json/json_value.h"

#include <QByteArray>
#include <string>

namespace nas {

// Compact JSON text: members in their order, strings with only the quote, the backslash and control characters
// escaped, integers in decimal and doubles always with a fraction or exponent (31.0, never 31).
// A NaN or infinite double raises ArgumentError: it has no JSON form.
std::string writeJson(const Json& value);
QByteArray writeJsonBytes(const Json& value);

// Appends a JSON string literal for UTF-8 text.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace nas
