#pragma once

#include <QString>

namespace nas {

// Masks bearer tokens ("Bearer abc..." ) and token query values ("token=abc...") in a text about to leave the client.
QString redactSecrets(QString text);

}  // namespace nas
