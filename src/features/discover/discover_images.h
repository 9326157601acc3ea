#pragma once

// Where the discover views get their pictures: the image loader (which sends the session's authorisation only to
// the session's own server) and the server address that catalogue image paths are proxied through.

#include "nas_core/api/json/json_value.h"

#include <QString>

#include <functional>

namespace nas::ui {
class NasImageLoader;
}

namespace nas::discover {

struct DiscoverImageSource {
    ui::NasImageLoader* loader = nullptr;
    QString serverBaseUrl;
};

// The app's shared loader and signed-in server, unless another source was set (tests, a second session).
DiscoverImageSource discoverImageSource();
void setDiscoverImageSource(std::function<DiscoverImageSource()> source);

// The address to load for a catalogue image path or URL at `size`; empty when it is not an http(s) address, so
// the view shows its placeholder.
QString discoverImageUrl(const QString& pathOrUrl, const QString& size);
// The poster address of a list row at `size`.
QString rowPosterUrl(const Json& row, const QString& size);

}  // namespace nas::discover
