#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nas {

class ApiSession;

// The works of one person ("actor" or "director") as a poster grid: an overlay under "person:" + kind + ":" + name
// inside the video shell (with the name in its header row; completes at once), else a page titled with the name
// (completes when it closes).
QCoro::Task<void> openVideoListByPerson(QWidget* context, ApiSession& session, QString kind, QString name);

}  // namespace nas
