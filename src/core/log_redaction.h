#pragma once

#include <QString>

namespace nas {

// Masks secrets in a text about to leave the client: bearer tokens ("Bearer abc...") and the values of
// secret-bearing parameters ("token=", "access_token=", "sign=", "api_key=", "password=", ...) wherever they
// stand, in a URL's query or in free text.
QString redactSecrets(QString text);

}  // namespace nas
