/*
 * Appends four fixed albums to the album state. Membership is written to the photos' own album
 * lists, so the library must already be filled and ordered: the ranges are positions in its list.
 */
#include "testserver/data/photo_album_seed.h"

namespace testserver {

void seedPhotoAlbums(photo::PhotoState& state, PhotoLibrary& library) {
    const auto add = [&](const char* id, const char* name, std::optional<std::string> description, Json rules, std::size_t first, std::size_t count,
                         bool chosenCover) {
        // The sort order grows from the albums already present, so the four get 10 to 40 only when
        // the state starts empty.
        photo::Album album{id, name, std::move(description), std::nullopt, std::int64_t(state.albums.size() + 1) * 10, std::move(rules), 1765000000};
        // A range running past the end of the library is cut short, so a small library gives
        // smaller albums.
        for (std::size_t i = first; i < first + count && i < library.items.size(); ++i) library.items[i].albumIds.push_back(id);
        if (chosenCover && first < library.items.size()) album.coverItemId = library.items[first].id;
        state.albums.push_back(std::move(album));
    };
    add("album-seed-1", "Summer trip", "Two weeks by the lakes", Json::array(), 0, 6, true);
    add("album-seed-2", "Seaside", std::nullopt, Json::array({{{"kind", "scene"}, {"value", "beach"}}}), 0, 0, false);
    add("album-seed-3", "Garden", std::nullopt, Json::array(), 10, 2, false);
    add("album-seed-4", "Empty shelf", std::nullopt, Json::array(), 0, 0, false);
}

}  // namespace testserver
