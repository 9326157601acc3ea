// Avatars of the stand-in performers: JPEGs that need no sign-in, as picture hosts serve them.
#include "testserver/data/media_files.h"
#include "testserver/routes/video_route_helpers.h"

namespace testserver {

TESTSERVER_ROUTES(video_performers) {
    router.get("/stand-in/video/avatar/([0-9]+)\\.jpg", [](RouteContext& c) {
        const std::string n = c.param(1);
        c.bytes(makeJpeg(160, 160, QString::fromStdString("P" + n), unsigned(std::stoul(n.substr(0, 6)) + 7)), "image/jpeg");
    }, Access::Public);
}

}  // namespace testserver
