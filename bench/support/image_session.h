#pragma once

// A signed-in session to the stand-in server in this process and an image loader that speaks for it, for
// benchmarks of pages that show pictures.
#include "nas_ui/images/nas_image_loader.h"
#include "support/signed_in_session.h"

#include <QUrl>

#include <memory>

namespace nas::bench {

struct ImageSession {
    SignedInSession peer;
    std::unique_ptr<ui::NasImageLoader> loader;

    // False when the server did not start or the sign-in failed.
    bool start() {
        if (!peer.start()) return false;
        loader = std::make_unique<ui::NasImageLoader>(
            [this] { return ui::NasImageLoader::Session{QUrl(peer.session->baseUrl()), peer.session->authHeaders()}; },
            ui::NasImageLoader::Options{});
        return true;
    }
};

}  // namespace nas::bench
