/*
 * Turns the server's JSON answers into the plain records the detail pages show. Each fromJson
 * wraps its object in a JsonReader and fills the record by position, so the order of the reads has
 * to match the order of the fields in the header. Album and artist answers share crowdOf for their
 * nested figures, and an artist answer builds its album entries through ArtistAlbumItem::fromJson.
 */
#include "features/music/shell/detail/service/music_detail_records.h"

#include "features/music/shell/compat/json_reader.h"

namespace nas::music {
namespace {

// Without a "crowd" object an empty one is read in its place, so both callers still get a complete
// record.
MusicCrowd crowdOf(const JsonReader& r) { return MusicCrowd::fromJson(r.readMap({"crowd"}).value_or(Json::object())); }

}  // namespace

MusicCrowd MusicCrowd::fromJson(const Json& map) {
    const JsonReader r(map);
    return {r.readBool({"cached"}), r.readInt({"playcount"}), r.readInt({"listeners"}), r.readString({"summary"})};
}

AlbumDetailInfo AlbumDetailInfo::fromJson(const Json& map) {
    const JsonReader r(map);
    return {r.readBool({"found"}),
            r.readString({"name"}),
            r.readString({"artist"}),
            r.readString({"cover_path", "coverPath"}),
            r.readInt({"track_count", "trackCount"}),
            r.readInt({"total_duration", "totalDuration"}),
            r.readString({"year"}),
            r.readString({"genre"}),
            crowdOf(r)};
}

ArtistAlbumItem ArtistAlbumItem::fromJson(const Json& map) {
    const JsonReader r(map);
    // Trimming here lets the empty-name test in ArtistDetailInfo::fromJson also catch names made
    // of spaces.
    return {r.readString({"name"}).trimmed(), r.readString({"cover_path", "coverPath"}), r.readString({"year"}),
            r.readInt({"index_count", "indexCount"})};
}

ArtistDetailInfo ArtistDetailInfo::fromJson(const Json& map) {
    const JsonReader r(map);
    std::vector<ArtistAlbumItem> albums = r.readList({"albums"}, &ArtistAlbumItem::fromJson);
    // Has to run before the list is moved into the record. albumCount is read separately: with 5
    // reported and one nameless entry dropped, the list holds 4 and albumCount stays 5.
    std::erase_if(albums, [](const ArtistAlbumItem& a) { return a.name.isEmpty(); });
    return {r.readBool({"found"}),
            r.readString({"name"}),
            r.readString({"cover_path", "coverPath"}),
            r.readInt({"track_count", "trackCount"}),
            r.readInt({"album_count", "albumCount"}),
            r.readString({"genre"}),
            std::move(albums),
            crowdOf(r)};
}

LastfmConfig LastfmConfig::fromJson(const Json& map) {
    const JsonReader r(map);
    return {r.readBool({"configured"}), r.readString({"api_key_masked", "apiKeyMasked"}), r.readBool({"secret_configured", "secretConfigured"}),
            r.readBool({"linked"}), r.readString({"username"})};
}

LastfmLinkResult LastfmLinkResult::fromJson(const Json& map) {
    const JsonReader r(map);
    return {r.readBool({"ok"}), r.readString({"username"})};
}

LastfmTestResult LastfmTestResult::fromJson(const Json& map) {
    const JsonReader r(map);
    // "samples" (a few chart titles) is read by the server's own page only.
    return {r.readBool({"ok"}), r.readString({"message", "reason"})};
}

}  // namespace nas::music
