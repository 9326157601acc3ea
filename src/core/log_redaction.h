#pragma once

#include <QString>

namespace nas {

// Masks secrets in a text about to leave the client: bearer tokens ("Bearer abc...") and the values of
// secret-bearing parameters ("token=", "access_token=", "sign=", "api_key=", "password=", ...) wherever they
// stand, in a URL's query or in free text.
QString redactSecrets(QString text);

// Whether a query parameter of this name carries a secret: its last word (split at "_", "-", "." and lower-to-upper
// case changes) is token, sign, signature, sig, key, auth, password, passwd, pwd or secret, or the whole name is one
// of the run-together forms such as apikey or accesstoken.
bool isSecretParameterName(const QString& name);

}  // namespace nas
