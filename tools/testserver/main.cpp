// The stand-in NAS server for trying the client:
//   testserver [--host 127.0.0.1] [--port 7788] [--data DIR] [--photo-big-folder COUNT]
// --photo-big-folder adds a folder of COUNT photos to the first photo library ("<root>/Big").
#include "testserver/data/photo_library.h"
#include "testserver/routes/accounts_book.h"
#include "testserver/test_server.h"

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
    options.port = 7788;
    int bigFolder = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--host")) options.host = argv[i + 1];
        else if (!std::strcmp(argv[i], "--port")) options.port = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--data")) options.dataDir = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--photo-big-folder")) bigFolder = std::stoi(argv[i + 1]);
    }
    if (!testserver::isLoopbackHost(options.host)) {
        std::fprintf(stderr, "testserver: refusing to listen on %s (loopback addresses only)\n", options.host.c_str());
        return 2;
    }
    testserver::TestServer server(options);
    {
        // Ordinary users with some history to try the administration pages with; the administrator is still the
        // one the client sets up.
        std::lock_guard lock(server.state().mutex);
        testserver::seedDemoAccounts(server.state());
    }
    if (bigFolder > 0) {
        auto& library = server.state().slot<testserver::PhotoLibrary>();
        library.addFolderOfFiles(library.libraries.front().id, library.libraries.front().root + "/Big", bigFolder);
    }
    std::printf("testserver: listening on http://%s:%d\n", options.host.c_str(), options.port);
    std::fflush(stdout);
    if (!server.listenBlocking()) {
        std::fprintf(stderr, "testserver: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    return 0;
}
