// File properties as the music player's properties dialog asks for them: GET /api/file/attributes?path=.
#include "testserver/data/music_compat_library.h"
#include "testserver/router.h"

namespace testserver {

TESTSERVER_ROUTES(music_file_attributes) {
    router.get("/api/file/attributes", [](RouteContext& c) {
        auto& lib = c.state.slot<MusicCompatLibrary>();
        const std::string path = c.query("path");
        const CompatTrack* track = lib.byPath(path);
        if (!track) c.fail(404, "not_found", "no such file");
        const std::int64_t size = std::int64_t(lib.audioOf(*track).size());
        // Fixed times (2024-03-01 12:00:00 UTC and a day later), so that tests can expect them.
        c.json({{"data",
                 {{"path", track->folder}, {"name", track->filename}, {"size", size}, {"birthtime", 1709294400000LL},
                  {"mtime", 1709380800000LL}}}});
    });
}

}  // namespace testserver
