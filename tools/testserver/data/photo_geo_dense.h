#pragma once

// Options of the stand-in's photo map: a denser geotagged library, which tile server is current, and how long a
// visual place scan runs.

#include "testserver/data/photo_library.h"

#include <cstdint>
#include <string>

namespace testserver {

// Kept in ServerState::slot<PhotoMapOptions>().
struct PhotoMapOptions {
    std::string currentTileServer = "osm";  // "amap" draws in GCJ-02
};

// A library of `count` photos over a few hundred places inside and outside China, some on both sides of the
// antimeridian; every third photo has no place.
PhotoLibrary denseGeoLibrary(int count = 4000, unsigned seed = 20261215u);

}  // namespace testserver
