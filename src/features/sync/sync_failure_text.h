#pragma once

#include <QString>

namespace nas {

// A reason a run kept (a code of sync_failure.h, or a server or transport failure's stored form) in words of the
// language on screen.
QString syncReasonText(const QString& reason);

// A run's error text as the server keeps it (lines "<path>: <reason>", "deleteRemote: <reason>" or "report:
// <reason>" joined by "; ", or a text of the server's own), every reason in words of the language on screen.
QString syncErrorLinesText(const QString& stored);

}  // namespace nas
