/*
 * Turns image paths into loadable addresses, asking a replaceable source for the loader and server
 * address at each call, so a newly set source applies from the next call on.
 */
#include "features/discover/discover_images.h"

#include "core/api_session.h"
#include "features/discover/core/discover_card_values.h"
#include "nas_ui/images/nas_image_loader.h"

namespace nas::discover {

namespace {

std::function<DiscoverImageSource()>& sourceSlot() {
    static std::function<DiscoverImageSource()> source;
    return source;
}

}  // namespace

DiscoverImageSource discoverImageSource() {
    if (const auto& source = sourceSlot()) return source();
    return {&ui::NasImageLoader::shared(), ApiSession::instance().baseUrl()};
}

// Setting an empty function brings back the shared loader and the session's server.
void setDiscoverImageSource(std::function<DiscoverImageSource()> source) { sourceSlot() = std::move(source); }

QString discoverImageUrl(const QString& pathOrUrl, const QString& size) {
    const QString url = proxiedImage(pathOrUrl, size, discoverImageSource().serverBaseUrl);
    // The test is case-sensitive and applies to what proxiedImage returns, not to the argument.
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")) ? url : QString();
}

QString rowPosterUrl(const Json& row, const QString& size) { return discoverImageUrl(posterPathOf(row), size); }

}  // namespace nas::discover
