#include "nas_core/api/models/video_playback.h"

#include "nas_core/api/url_join.h"

namespace nas {

QString videoPlaybackUrl(const QString& baseUrl, const QString& serverUrl) {
    return joinServerUrl(baseUrl, serverUrl, AbsoluteUrls::Allow);
}

}  // namespace nas
