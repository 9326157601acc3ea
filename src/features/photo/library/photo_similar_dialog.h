#pragma once

#include "features/photo/shared/photo_context.h"

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace nas {

// The look-alikes of one photo, asked of the server, in a dialog of square cells over `context`; a cell opens a
// preview of that file. No look-alikes or a failed request are told as a snack.
class PhotoSimilarDialog {
public:
    static constexpr int kLimit = 60;
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 480;
    static constexpr int kMaxCell = 160;

    static QCoro::Task<void> show(QWidget* context, PhotoContext photos, QString photoId);
};

// One server file shown whole under a bar with its name and a back button; the wheel zooms it up to six times and
// dragging moves it.
class PhotoPathPreviewPage : public QWidget {
    Q_OBJECT
public:
    PhotoPathPreviewPage(const PhotoContext& photos, const QString& path, QWidget* parent = nullptr);
};

}  // namespace nas
