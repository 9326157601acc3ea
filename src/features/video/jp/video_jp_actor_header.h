#pragma once

#include "nas_core/api/json/json_value.h"

class QWidget;

namespace nas {

// The head of a performer's detail: avatar, name, counts and score, then height, weight, measurements, cup,
// birthday and birthplace where the record has them.
QWidget* makeVideoJpActorHeader(const Json& actor);

}  // namespace nas
