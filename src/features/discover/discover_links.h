#pragma once

#include <QString>

namespace nas::discover {

// Opens a web page in the system browser: only an http(s) address with a host; anything else is ignored.
// Tells whether the opening was asked for.
bool openDiscoverLink(const QString& url);

}  // namespace nas::discover
