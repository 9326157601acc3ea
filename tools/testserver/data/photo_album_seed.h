#pragma once

#include "testserver/data/photo_library.h"
#include "testserver/routes/photo_route_support.h"

namespace testserver {

// A few albums to try the album pages with: "Summer trip" (the six newest photos, a description, its newest photo
// chosen as cover), "Seaside" (a scene rule, no description), "Garden" (two photos) and "Empty shelf" (nothing). Their sort
// orders are 10, 20, 30, 40; ids begin with "album-seed-".
void seedPhotoAlbums(photo::PhotoState& state, PhotoLibrary& library);

}  // namespace testserver
