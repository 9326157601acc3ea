/*
 * Builds a library for map tests by generating an ordinary one and then replacing its places.
 * First a table of 300 named places is scattered over the region boxes, then two of every three
 * photos are put close to a randomly chosen one. Ids, times and kinds stay as the generator made
 * them.
 */
#include "testserver/data/photo_geo_dense.h"

#include <random>

namespace testserver {
namespace {

struct Region {
    const char* country;
    double lat0, lat1, lon0, lon1;
    int places;
};

// Boxes the places are scattered over; the last two touch the antimeridian from either side.
constexpr Region kRegions[] = {
    {"China", 22.0, 41.0, 100.0, 122.0, 140}, {"Japan", 31.0, 43.0, 130.0, 145.0, 30}, {"France", 43.0, 50.0, -1.0, 7.0, 30},
    {"Iceland", 63.5, 66.0, -23.0, -14.0, 15},  {"Chile", -45.0, -20.0, -73.0, -68.0, 25}, {"Australia", -38.0, -12.0, 115.0, 153.0, 30},
    {"Fiji", -19.0, -16.0, 177.0, 179.95, 15},  {"Samoa", -15.0, -13.0, -179.95, -171.0, 15},
};

}  // namespace

PhotoLibrary denseGeoLibrary(int count, unsigned seed) {
    PhotoLibrary lib = PhotoLibrary::generate(seed, count);
    struct Place {
        std::string name;
        const char* country;
        double lat, lon;
    };
    std::vector<Place> places;
    // One engine serves both the table and the photos, so adding a region or another draw shifts
    // all later results. The same seed repeats them with the same standard library, as the real
    // distribution's algorithm is left to the implementation.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const Region& r : kRegions)
        for (int i = 0; i < r.places; ++i)
            places.push_back({std::string(r.country) + " place " + std::to_string(i + 1), r.country, r.lat0 + (r.lat1 - r.lat0) * unit(rng),
                              r.lon0 + (r.lon1 - r.lon0) * unit(rng)});
    for (std::size_t i = 0; i < lib.items.size(); ++i) {
        PhotoEntry& e = lib.items[i];
        e.hasPlace = i % 3 != 2;
        // Generated photos may already carry a place, so the old values must be cleared, not just
        // the flag.
        if (!e.hasPlace) {
            e.latitude = e.longitude = 0;
            e.city.clear();
            e.country.clear();
            continue;
        }
        const Place& p = places[std::size_t(rng() % places.size())];
        // Moves the photo by at most 0.01 degrees each way, so photos of one place lie close
        // together without sharing a point.
        e.latitude = p.lat + (unit(rng) - 0.5) / 50.0;
        // The clamp keeps the shifted longitude from passing the antimeridian, should a region
        // reach right up to it.
        e.longitude = std::max(-179.999, std::min(179.999, p.lon + (unit(rng) - 0.5) / 50.0));
        e.city = p.name;
        e.country = p.country;
    }
    return lib;
}

}  // namespace testserver
