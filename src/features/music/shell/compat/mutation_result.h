#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>

#include <optional>

namespace nas::music {

// The failure text of a mutation's answer, or none when it succeeded: a success whose data does not say
// "ok": false (and, with nullDataIsFailure, has data). The answer's own "message" wins over the service's.
std::optional<QString> businessFailure(const std::optional<Json>& data, const std::optional<QString>& message, bool success,
                                       bool nullDataIsFailure = false);

}  // namespace nas::music
