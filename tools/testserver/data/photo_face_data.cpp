/*
 * Creates unnamed people by appending their face boxes and one cluster each to the shared AI
 * state. The photos themselves are only read, so their own face lists do not mention these people.
 */
#include "testserver/data/photo_face_data.h"

#include "testserver/data/photo_library.h"
#include "testserver/routes/photo_ai_state.h"

#include <algorithm>

namespace testserver {

void addManyPeople(ServerState& state, int count, int bigEvery, int bigFaces) {
    auto& ai = photo_ai::photoAi(state);
    const auto& lib = state.slot<PhotoLibrary>();
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        const std::string id = "many-" + std::to_string(i);
        // Testing bigEvery first keeps the modulo from dividing by zero. With bigEvery 10, people
        // 0, 10, 20 are big; the others alternate between one and two faces.
        const int faces = bigEvery > 0 && i % bigEvery == 0 ? bigFaces : 1 + i % 2;
        std::string cover;
        for (int f = 0; f < faces; ++f) {
            // The position runs on across people and wraps at the end of the library, which must
            // hold at least one photo.
            const auto& photo = lib.items[next++ % lib.items.size()];
            const std::string face = "f-" + id + "-" + std::to_string(f);
            ai.faces.push_back({face, photo.id, id, 100, 100, 300, 300});
            if (cover.empty()) cover = face;
        }
        ai.clusters.push_back({id, "", cover.empty() ? "" : ai.faces.back().photoId, cover});
    }
}

}  // namespace testserver
