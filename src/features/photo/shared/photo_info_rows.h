#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>

#include <vector>

namespace nas {

// One line of the viewer's information sheet: the text key of its label and the value as shown.
struct PhotoInfoRow {
    QString labelKey;
    QString value;
    bool operator==(const PhotoInfoRow&) const = default;
};

// The sheet's lines for a metadata answer, in a fixed order; a line is left out when its value is missing or
// empty. Numbers are formatted (sizes, apertures, shutter times, coordinates); a value that should be a number but
// is some other JSON type shows in its text form, and numbers that are not finite are left out.
std::vector<PhotoInfoRow> photoInfoRows(const Json& answer);

// An exposure of `seconds` as photographers write it: 1/250 s, 2.5 s, 15 s.
QString photoShutterText(double seconds);

}  // namespace nas
