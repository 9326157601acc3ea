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

// What a confirmed deletion did: how many items the server removed, and whether into its trash.
struct PhotoDeleteDone {
    qint64 count = 0;
    bool toTrash = false;
};

// Asks as above, then deletes `ids` on the server. What was done once the server confirms; none when the user
// cancelled or the request failed (the failure shows as "photo.delete.failed").
QCoro::Task<std::optional<PhotoDeleteDone>> askAndDeletePhotos(QWidget* context, ApiSession& session, QStringList ids);

// The snack's words for it: moved to the trash, or deleted for good.
QString photoDeleteDoneText(const PhotoDeleteDone& done);

}  // namespace nas
