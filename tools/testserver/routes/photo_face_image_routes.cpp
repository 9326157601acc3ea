// The crop of one face at a requested size.
#include "photo_ai_state.h"
#include "testserver/data/photo_face_data.h"

#include <algorithm>

namespace testserver::photo_ai {

TESTSERVER_ROUTES(photo_face_image) {
    router.get("/api/v1/photo/face/image", [](RouteContext& c) {
        auto& ai = photoAi(c.state);
        const StandInFace* face = findFace(ai, requiredQuery(c, "id"));
        if (!face) c.fail(404, "NOT_FOUND", "no such face");
        const PhotoEntry* photo = library(c.state).find(face->photoId);
        if (!photo) c.fail(404, "NOT_FOUND", "the face's photo is gone");
        const int size = int(std::clamp<std::int64_t>(c.queryInt("size", 200), 16, 1024));
        c.bytes(faceCropJpeg(*photo, face->boxLeft, face->boxTop, face->boxWidth, face->boxHeight, size), "image/jpeg");
    });
}

}  // namespace testserver::photo_ai
