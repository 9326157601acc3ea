/*
 * Hands a trimmed, strictly parsed web address to the system browser; true means that the opening
 * was tried, even if no browser started.
 */
#include "features/discover/discover_links.h"

#include "core/platform/native_dialogs.h"
#include "features/discover/core/compat/compat_tr.h"
#include "nas_ui/feedback/nas_snack.h"

#include <QUrl>

namespace nas::discover {

bool openDiscoverLink(const QString& url, const QWidget* teller) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // The scheme was lowered first, so HTTPS passes; an ftp address or one without a host ends
    // here, with no snack.
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || parsed.host().isEmpty()) return false;
    if (!nativeDialogs().openUrl(parsed) && teller)
        ui::NasSnack::show(teller, [address = parsed.toString()] { return dtr("discover_link_open_failed").replace(QStringLiteral("{url}"), address); }, true);
    return true;
}

}  // namespace nas::discover
