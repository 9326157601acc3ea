#pragma once

#include <string>
#include <vector>

namespace testserver {

class MusicCompatLibrary;
struct CompatTrack;

// The large library the music pages are tried on: about 2,950 made-up tracks by 40 artists (one of them with 900)
// on 100 albums, in mixed formats and audio facts, some with embedded covers, genres such as "Hip-Hop / Rap", two
// more series, a play history and favourites. Appended after the small library, so that its ids and order stay.
void addMusicCatalogue(MusicCompatLibrary& library);

// Orders list rows by a song list's sort field ("title", "filename", "duration", "year", "artist", "album",
// "ctime", "mtime", "favorite_time", "hot"); other fields keep the library's order.
void sortCompatRows(std::vector<const CompatTrack*>& rows, const std::string& sortBy, bool descending, const MusicCompatLibrary& library);

}  // namespace testserver
