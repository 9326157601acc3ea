#pragma once

#include <QWidget>

namespace nas {

// Stands in for a page of the photo area that is not there yet: a construction sign and two lines of text.
class PhotoPendingPane : public QWidget {
    Q_OBJECT
public:
    explicit PhotoPendingPane(QWidget* parent = nullptr);
};

}  // namespace nas
