// The picture of one face: a square JPEG of the asked size, the same for the same face id in every run.
#include "testserver/data/media_files.h"
#include "testserver/routes/photo_ai_state.h"
#include "testserver/router.h"

#include <algorithm>

namespace testserver {

TESTSERVER_ROUTES(photo_face_image) {
    router.get("/api/v1/photo/face/image", [](RouteContext& c) {
        const std::string id = c.query("id");
        if (id.empty()) c.fail(400, "BAD_QUERY", "id is required");
        if (!photo_ai::findFace(photo_ai::photoAi(c.state), id)) c.fail(404, "NOT_FOUND", "no such face");
        const int size = int(std::clamp<std::int64_t>(c.queryInt("size", 200), 16, 1024));
        unsigned seed = 2166136261u;
        for (const unsigned char ch : id) seed = (seed ^ ch) * 16777619u;
        c.bytes(makeJpeg(size, size, QString(), seed), "image/jpeg");
    });
}

}  // namespace testserver
