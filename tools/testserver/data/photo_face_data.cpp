#include "testserver/data/photo_face_data.h"

#include "testserver/data/media_files.h"
#include "testserver/data/photo_library.h"
#include "testserver/routes/photo_ai_state.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace testserver {
namespace {

// The generated photo is painted at this width at most; boxes scale with it.
constexpr int kPaintWidth = 800;

unsigned seedOf(const std::string& text) {
    unsigned h = 2166136261u;
    for (const unsigned char ch : text) h = (h ^ ch) * 16777619u;
    return h;
}

}  // namespace

std::string faceCropJpeg(const PhotoEntry& photo, int left, int top, int width, int height, int size) {
    const int photoWidth = std::max(1, photo.width), photoHeight = std::max(1, photo.height);
    const int paintWidth = std::min(kPaintWidth, photoWidth);
    const double scale = double(paintWidth) / photoWidth;
    const int paintHeight = std::max(1, int(photoHeight * scale));
    const std::string whole = makeJpeg(paintWidth, paintHeight, QString(), seedOf(photo.id));
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(whole.data()), int(whole.size()), "JPEG");
    QRect box(int(left * scale), int(top * scale), std::max(1, int(width * scale)), std::max(1, int(height * scale)));
    box = box.intersected(image.rect());
    if (box.isEmpty()) box = image.rect();
    const QImage crop = image.copy(box).scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    crop.save(&buffer, "JPEG", 85);
    return bytes.toStdString();
}

void addManyPeople(ServerState& state, int count, int bigEvery, int bigFaces) {
    auto& ai = photo_ai::photoAi(state);
    const auto& lib = state.slot<PhotoLibrary>();
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        const std::string id = "many-" + std::to_string(i);
        const int faces = bigEvery > 0 && i % bigEvery == 0 ? bigFaces : 1 + i % 2;
        std::string cover;
        for (int f = 0; f < faces; ++f) {
            const auto& photo = lib.items[next++ % lib.items.size()];
            const std::string face = "f-" + id + "-" + std::to_string(f);
            ai.faces.push_back({face, photo.id, id, 100, 100, 300, 300});
            if (cover.empty()) cover = face;
        }
        ai.clusters.push_back({id, "", cover.empty() ? "" : ai.faces.back().photoId, cover});
    }
}

}  // namespace testserver
