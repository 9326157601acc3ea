#pragma once

#include <QString>
#include <QWidget>

namespace nas {

// The titled card of the photo area: a raised, faintly outlined surface with the title (and an optional view at
// its right end) above the content.
class PhotoPanel : public QWidget {
    Q_OBJECT
public:
    PhotoPanel(const QString& title, QWidget* child, QWidget* trailing = nullptr, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace nas
