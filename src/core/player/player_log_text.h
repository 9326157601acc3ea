#pragma once

#include <QString>

namespace nas {

// A message of the playback engine made fit to leave the player (error signals, logs): every address in it
// ("scheme://...") becomes "<address>", secrets are redacted and surrounding white space goes.
QString playerLogText(const QString& text);

// The HTTP status an engine message reports ("HTTP error 403 Forbidden"), or 0 when it names none. The engine's
// messages are never translated, so the status reads the same whatever language the interface is in.
int httpStatusInEngineText(const QString& text);

}  // namespace nas
