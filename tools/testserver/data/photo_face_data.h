#pragma once

// Face data of the stand-in photo library beyond its few named people: many extra people for paging (thousands of
// clusters, some with thousands of faces).

#include "testserver/router.h"

#include <string>

namespace testserver {

// Appends `count` unnamed people "many-<n>" after the library's own; every `bigEvery`-th of them (0: none) has
// `bigFaces` faces, the rest one or two. Faces sit on the library's photos in turn.
void addManyPeople(ServerState& state, int count, int bigEvery = 0, int bigFaces = 0);

}  // namespace testserver
