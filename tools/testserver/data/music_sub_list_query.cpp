/*
 * Filters, deduplicates and sorts a list of track pointers in place by the keys of a request body.
 * Dedupe runs after the filters, so a row they drop cannot displace one they keep.
 */
#include "testserver/data/music_sub_list_query.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <tuple>
#include <string>
#include <utility>

namespace testserver {
namespace {

std::int64_t numberOr(const nlohmann::ordered_json& body, const char* key, std::int64_t fallback) {
    const auto it = body.find(key);
    return it != body.end() && it->is_number() ? it->get<std::int64_t>() : fallback;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

void applySubListKeys(std::vector<const CompatTrack*>& rows, const MusicCompatLibrary& lib, const nlohmann::ordered_json& body) {
    if (!body.is_object()) return;
    // A series entry gathers a folder; the tracks of an album or an artist are files.
    if (body.contains("albums") || body.contains("artists")) std::erase_if(rows, [](const CompatTrack* t) { return t->showType == "series"; });
    if (const std::int64_t seriesId = numberOr(body, "series_index_id", 0); seriesId > 0) {
        std::string folder;
        for (const auto& t : lib.tracks)
            if (t.id == seriesId && t.showType == "series") folder = t.folder;
        // An unknown id leaves the folder empty, which removes all rows. The folder must match
        // exactly, so tracks in subfolders go too.
        std::erase_if(rows, [&](const CompatTrack* t) { return folder.empty() || t->showType == "series" || t->folder != folder; });
    }
    if (numberOr(body, "dedupe", 0) == 1) {
        std::set<std::pair<std::string, std::string>> seen;
        // insert reports false for a pair already seen, so the first row stays: "Echo" and "ECHO"
        // by one artist count as one.
        std::erase_if(rows, [&](const CompatTrack* t) { return !seen.insert({lower(t->title), lower(t->artist)}).second; });
    }
    const auto sortBy = body.find("sort_by");
    if (sortBy != body.end() && *sortBy == "album_order") {
        const auto order = body.find("sort_order");
        const bool desc = order != body.end() && *order == "desc";
        std::stable_sort(rows.begin(), rows.end(), [desc](const CompatTrack* a, const CompatTrack* b) {
            const auto ka = std::tie(a->album, a->filename), kb = std::tie(b->album, b->filename);
            // Descending swaps the operands; negating the ascending test would call equal rows
            // ordered, which stable_sort forbids.
            return desc ? kb < ka : ka < kb;
        });
    }
}

}  // namespace testserver
