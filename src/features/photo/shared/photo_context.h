#pragma once

#include "nas_media/media_urls.h"

#include <QMap>
#include <QString>

namespace nas {

class ApiSession;
class ApiClient;

namespace ui {
class NasImageLoader;
}

// What the photo pages use of the application: the signed-in session (client, address, headers) and the image
// loader (the shared one unless a test gives its own).
struct PhotoContext {
    ApiSession* session = nullptr;
    ui::NasImageLoader* images = nullptr;

    explicit PhotoContext(ApiSession& session, ui::NasImageLoader* images = nullptr) : session(&session), images(images) {}

    ui::NasImageLoader& loader() const;
    MediaUrls media() const;
    // The bearer header of the session, for requests to its own server only.
    QMap<QString, QString> authHeaders() const;
};

}  // namespace nas
