#include "features/discover/discover_links.h"

#include "core/platform/native_dialogs.h"

#include <QUrl>

namespace nas::discover {

bool openDiscoverLink(const QString& url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || parsed.host().isEmpty()) return false;
    nativeDialogs().openUrl(parsed);  // a failure to open is not the user's concern here
    return true;
}

}  // namespace nas::discover
