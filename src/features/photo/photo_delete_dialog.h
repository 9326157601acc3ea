#pragma once

#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas {

class ApiSession;

// Asks whether to delete `count` photos, with the choice to move them into the server's trash (unticked at
// first). The choice (true: to the trash) once confirmed; none when cancelled or dismissed.
QCoro::Task<std::optional<bool>> confirmPhotoDelete(QWidget* context, qsizetype count);

// Asks as above, then deletes `ids` on the server. The number deleted once the server confirms; none when the user
// cancelled or the request failed (the failure shows as "photo.delete.failed").
QCoro::Task<std::optional<qint64>> askAndDeletePhotos(QWidget* context, ApiSession& session, QStringList ids);

}  // namespace nas
