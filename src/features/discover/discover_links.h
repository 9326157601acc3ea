#pragma once

#include <QString>

class QWidget;

namespace nas::discover {

// Opens a web page in the system browser: only an http(s) address with a host; anything else is ignored.
// Tells whether the opening was asked for. When no browser could be started, a snack near `teller` says so (with
// the address, for the user to open it by hand).
bool openDiscoverLink(const QString& url, const QWidget* teller = nullptr);

}  // namespace nas::discover
