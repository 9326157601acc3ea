// The stand-in NAS server for trying the client:
//   testserver [--host 127.0.0.1] [--port 7788] [--data DIR] [--photo-big-folder COUNT] [--photos COUNT]
//              [--music-tracks COUNT] [--music-albums COUNT]
//              [--photo-dense-geo COUNT] [--photo-tile-server amap] [--photo-vision-scan-ms MS]
//              [--photo-event-days FIRST_YEAR] [--photo-today YYYY-MM-DD]
// --photo-big-folder adds a folder of COUNT photos to the first photo library ("<root>/Big").
// --photos generates a photo library of COUNT items in place of the usual few hundred.
// --photo-dense-geo COUNT replaces the photo library with COUNT photos over a few hundred places (see
// photo_geo_dense.h); --photo-tile-server amap makes the GCJ-02 tile server current; --photo-vision-scan-ms MS sets
// how long a visual place scan runs.
// --photo-event-days adds event days of 12 to 60 photos on the same dates of every year from FIRST_YEAR (memories,
// chapter books, on this day and time contrast then have content); --photo-today is the day on-this-day answers for.
// --pt-download-ms MS sets how long a tracker download takes (minutes by default); --pt-results COUNT makes a
// tracker search answer COUNT candidates and COUNT excluded ones. --music-tracks COUNT makes the music song list
// COUNT made-up tracks, over --music-albums COUNT albums when given.
// --video-link-seconds SECONDS is how long a video stream or transcode session link stays valid (an hour by default);
// --video-stream-rate BYTES sends direct video streams at about that many bytes a second (at once by default).
//
// The given port is the terminal front: WebSocket requests for the web terminal go to a fake shell, every other
// connection passes through to the HTTP server, which listens on a port of its own choosing on the same host.
#include "testserver/data/photo_album_seed.h"
#include "testserver/data/music_compat_library.h"
#include "testserver/data/music_playlist_sizes.h"
#include "testserver/data/photo_event_days.h"
#include "testserver/data/photo_geo_dense.h"
#include "testserver/data/photo_library.h"
#include "testserver/data/watch_list.h"
#include "testserver/routes/accounts_book.h"
#include "testserver/routes/photo_ai_state.h"
#include "testserver/terminal/terminal_front.h"
#include "testserver/test_server.h"
#include "testserver/data/video_library.h"
#include "testserver/data/video_picture_library.h"
#include "testserver/data/video_large_library.h"
#include "testserver/data/video_home_sources.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

int main(int argc, char** argv) {
    // Images are painted for thumbnails and posters; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testserver::ServerOptions options;
    options.recordRequests = false;
    int port = 7788;
    int bigFolder = 0;
    int photos = 0;
    int denseGeo = 0;
    std::string tileServer;
    long long visionScanMs = -1;
    int eventDaysFrom = 0;
    std::string photoToday;
    long long ptDownloadMs = -1;
    int ptResults = 0;
    long long largeVideoLibrary = 0;
    long long videoLinkSeconds = 0;
    long long videoStreamRate = 0;
    long long musicTracks = 0, musicAlbums = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--host")) options.host = argv[i + 1];
        else if (!std::strcmp(argv[i], "--port")) port = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--data")) options.dataDir = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--photo-big-folder")) bigFolder = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--photos")) photos = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--photo-dense-geo")) denseGeo = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--photo-tile-server")) tileServer = argv[i + 1];
        else if (!std::strcmp(argv[i], "--photo-vision-scan-ms")) visionScanMs = std::stoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--photo-event-days")) eventDaysFrom = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--photo-today")) photoToday = argv[i + 1];
        else if (!std::strcmp(argv[i], "--pt-download-ms")) ptDownloadMs = std::stoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--pt-results")) ptResults = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--large-video-library")) largeVideoLibrary = std::stoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--video-link-seconds")) videoLinkSeconds = std::stoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--video-stream-rate")) videoStreamRate = std::stoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--music-tracks")) musicTracks = std::stoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--music-albums")) musicAlbums = std::stoll(argv[i + 1]);
    }
    if (!testserver::isLoopbackHost(options.host)) {
        std::fprintf(stderr, "testserver: refusing to listen on %s (loopback addresses only)\n", options.host.c_str());
        return 2;
    }
    options.port = 0;
    testserver::TestServer server(options);
    {
        // Ordinary users with some history to try the administration pages with; the administrator is still the
        // one the client sets up.
        std::lock_guard lock(server.state().mutex);
        testserver::seedDemoAccounts(server.state());
    }
    if (photos > 0) server.state().slot<testserver::PhotoLibrary>() = testserver::PhotoLibrary::generate(20261214u, photos);
    if (denseGeo > 0) server.state().slot<testserver::PhotoLibrary>() = testserver::denseGeoLibrary(denseGeo);
    if (!tileServer.empty()) server.state().slot<testserver::PhotoMapOptions>().currentTileServer = tileServer;
    if (visionScanMs >= 0) server.state().slot<testserver::photo_ai::PhotoAiState>().visionScanMs = visionScanMs;
    if (bigFolder > 0) {
        auto& library = server.state().slot<testserver::PhotoLibrary>();
        library.addFolderOfFiles(library.libraries.front().id, library.libraries.front().root + "/Big", bigFolder);
    }
    if (eventDaysFrom > 0) testserver::addPhotoEventDays(server.state().slot<testserver::PhotoLibrary>(), eventDaysFrom);
    testserver::addVideoPictureLibrary(server.state().slot<testserver::VideoLibrary>());
    if (largeVideoLibrary > 0) testserver::addVideoLargeLibrary(server.state(), largeVideoLibrary);
    if (videoLinkSeconds > 0) server.state().slot<testserver::VideoLibrary>().linkSeconds = videoLinkSeconds;
    if (videoStreamRate > 0) server.state().slot<testserver::VideoLibrary>().streamBytesPerSecond = videoStreamRate;
    testserver::addVideoHomeSources(server.state());
    if (musicTracks > 0) {
        auto& music = server.state().slot<testserver::MusicCompatLibrary>();
        music.bulkTracks = musicTracks;
        music.bulkAlbums = musicAlbums;
    }
    // The playlists a user kept from an earlier run stand as they were left.
    if (!server.state().restored("musicCompatPlaylists")) testserver::addSizedMusicPlaylists(server.state());
    if (!photoToday.empty()) testserver::photo_ai::photoAi(server.state()).today = photoToday;
    testserver::seedPhotoAlbums(server.state().slot<testserver::photo::PhotoState>(), server.state().slot<testserver::PhotoLibrary>());
    if (ptDownloadMs >= 0) server.state().slot<testserver::TrackerKnobs>().downloadMs = ptDownloadMs;
    if (ptResults > 0) server.state().slot<testserver::TrackerKnobs>().previewResults = ptResults;
    if (!server.start()) {
        std::fprintf(stderr, "testserver: cannot start the HTTP server on %s\n", options.host.c_str());
        return 1;
    }
    testserver::TerminalFront front(server.state(), server.port(), options.host, port);
    if (!front.start()) {
        std::fprintf(stderr, "testserver: cannot listen on %s:%d\n", options.host.c_str(), port);
        return 1;
    }
    std::printf("testserver: listening on http://%s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);
    return app.exec();
}
