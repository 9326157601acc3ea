#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas {

// Asks whether to delete `count` photos, with the choice to move them into the server's trash (unticked at
// first). The choice (true: to the trash) once confirmed; none when cancelled or dismissed.
QCoro::Task<std::optional<bool>> confirmPhotoDelete(QWidget* context, qsizetype count);

}  // namespace nas
