// Single-request photo upload into a library of the generated photo library.
#include "testserver/data/photo_library.h"
#include "testserver/router.h"
#include "testserver/tokens.h"

namespace testserver {

TESTSERVER_ROUTES(photo_upload) {
    router.post("/api/v1/photo/upload", [](RouteContext& c) {
        const std::string libraryId = c.query("libraryId");
        std::string fileName = c.query("fileName");
        // The header must match exactly; even an added parameter such as a charset is refused.
        if (c.request.get_header_value("Content-Type") != "application/x-brimnas-upload")
            c.fail(415, "unsupported_media_type", "expected application/x-brimnas-upload");
        // The name is appended to the library's folder, so separators and ".." are refused to keep
        // the path directly inside "upload".
        if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos || fileName == "..")
            c.fail(400, "bad_request", "fileName must be a plain file name");
        PhotoLibrary& library = c.state.slot<PhotoLibrary>();
        const auto lib = std::find_if(library.libraries.begin(), library.libraries.end(), [&](const auto& l) { return l.id == libraryId; });
        if (lib == library.libraries.end()) c.fail(404, "NOT_FOUND", "no such library");
        PhotoEntry e;
        e.id = "up" + std::to_string(library.items.size() + 1);
        e.libraryId = libraryId;
        e.path = lib->root + "/upload/" + fileName;
        e.takenAt = nowSeconds();
        // Only the length of the body is kept; the image data is neither stored nor inspected.
        e.size = std::int64_t(c.request.body.size());
        // The type is judged by the ending alone, case included: "a.png" is image/png, everything
        // else image/jpeg.
        e.mime = fileName.ends_with(".png") ? "image/png" : "image/jpeg";
        e.mediaKind = "image";
        // Inserting at the front puts the newest upload first among items with the same takenAt,
        // because visibleItems sorts stably. It also invalidates pointers into items.
        library.items.insert(library.items.begin(), e);
        c.json({{"path", e.path}, {"id", e.id}, {"size", e.size}});
    });
}

}  // namespace testserver
