/*
 * Resolves what a photo page needs at each call: its own image loader or else the shared one, and
 * addresses and headers from the session.
 */
#include "features/photo/shared/photo_context.h"

#include "core/api_session.h"
#include "nas_ui/images/nas_image_loader.h"

namespace nas {

ui::NasImageLoader& PhotoContext::loader() const { return images ? *images : ui::NasImageLoader::shared(); }

MediaUrls PhotoContext::media() const { return MediaUrls(session->baseUrl()); }

QMap<QString, QString> PhotoContext::authHeaders() const { return session->authHeaders(); }

}  // namespace nas
