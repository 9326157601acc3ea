/*
 * Pins the method, path with query and JSON body of the requests that the album, favorite and
 * delete calls produce. Each row pairs a client call with the request it must give, and
 * expectWires takes the whole table at once. A null last column belongs to the GET rows, whose
 * inputs travel in the query.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/models/photo_items.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

TEST(PhotoAlbumsWire, RequestsCarryTheirQueriesAndBodies) {
    // The space in "al 1" exercises query encoding: it must go out as albumId=al+1. The update row
    // sets only sortOrder beside the album id, so its body holds just those two keys.
    test::expectWires({
        {"photoAlbumList", WIRE_CALL(photoAlbumList()), "GET", "/api/v1/photo/albums", nullptr},
        {"photoAlbumCreate", WIRE_CALL(photoAlbumCreate({.name = "Trip", .itemIds = std::vector<QString>{"p1"}})),
         "POST",
         "/api/v1/photo/albums", R"({"name":"Trip","itemIds":["p1"]})"},
        {"photoAlbumUpdate", WIRE_CALL(photoAlbumUpdate({.albumId = "al-1", .sortOrder = 20})),
         "POST", "/api/v1/photo/albums/update",
         R"({"albumId":"al-1","sortOrder":20})"},
        {"photoAlbumDelete", WIRE_CALL(photoAlbumDelete({.albumId = "al-1"})),
         "POST", "/api/v1/photo/albums/delete", R"({"albumId":"al-1"})"},
        {"photoAlbumAdd", WIRE_CALL(photoAlbumAdd({.albumId = "al-1", .itemIds = {"p1", "p2"}})),
         "POST", "/api/v1/photo/albums/add",
         R"({"albumId":"al-1","itemIds":["p1","p2"]})"},
        {"photoAlbumRemove", WIRE_CALL(photoAlbumRemove({.albumId = "al-1", .itemIds = {"p2"}})),
         "POST", "/api/v1/photo/albums/remove",
         R"({"albumId":"al-1","itemIds":["p2"]})"},
        {"photoAlbumItems", WIRE_CALL(photoAlbumItems("al 1", 200)),
         "GET", "/api/v1/photo/albums/items?albumId=al+1&limit=200", nullptr},
        {"photoFavoriteSet", WIRE_CALL(photoFavoriteSet({.ids = {"p1"}, .favorite = true})),
         "POST", "/api/v1/photo/favorite",
         R"({"ids":["p1"],"favorite":true})"},
        {"photoDelete", WIRE_CALL(photoDelete({.ids = {"p1"}, .toTrash = true})), "POST", "/api/v1/photo/delete",
         R"({"ids":["p1"],"toTrash":true})"},
    });
}

}  // namespace
}  // namespace nas
