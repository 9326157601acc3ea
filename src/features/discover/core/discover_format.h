#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>

namespace nas::discover {

// A byte size for result lists: "-" for nothing, "12.5 MB" below 1 GiB, "1.50 GB" from there.
QString _fmtSize(const Json& value);

// The text of a tracker candidate's exclusion reason ("CODE" or "CODE: detail"): the code's fixed text, with the
// detail in full-width parentheses; an unknown code comes back as given (trimmed).
QString ptExcludedReasonText(const QString& reason);

}  // namespace nas::discover
