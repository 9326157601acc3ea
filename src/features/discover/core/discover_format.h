#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>

namespace nas::discover {

// A byte size for result lists: "-" for nothing, "12.5 MB" below 1 GiB, "1.50 GB" from there.
QString _fmtSize(const Json& value);

}  // namespace nas::discover
