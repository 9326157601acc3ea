#pragma once

#include <QString>

namespace nas {

// A message of the playback engine made fit to leave the player (error signals, logs): every address in it
// ("scheme://...") becomes "<address>", secrets are redacted and surrounding white space goes.
QString playerLogText(const QString& text);

}  // namespace nas
