#pragma once

#include <QString>

#include <optional>

namespace nas {

// The output text of a frame in the shell's usual form {"type":"data","data":"..."}, read straight from the frame
// instead of through a JSON document, which costs several times as much for the large frames of a flood. None for a
// frame of any other form (other keys, order or spacing, an escape it does not take), which then goes through the
// JSON parser: where this gives a text, the parser gives the same one.
std::optional<QString> terminalDataText(const QString& frame);

}  // namespace nas
