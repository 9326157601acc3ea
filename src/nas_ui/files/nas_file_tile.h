#pragma once

#include "nas_ui/files/nas_file_kind.h"
#include "nas_ui/surfaces/nas_hoverable.h"

#include <QString>

#include <vector>

class QLabel;

namespace nas::ui {
class NasElidedLabel;
}

namespace nas::ui {

// One server file or folder: a list row or a grid cell with a coloured kind badge, the name and a second line.
class NasFileTile : public NasHoverable {
    Q_OBJECT
public:
    struct Params {
        QString name;
        QString subtitle;
        NasFileKind kind = NasFileKind::other;
        bool grid = false;
        Callback onTap;
        Callback onDoubleTap;
        std::vector<QWidget*> trailing;  // list layout only
    };

    explicit NasFileTile(Params params, QWidget* parent = nullptr);

    QLabel* nameLabel() const;
    QColor currentFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NasElidedLabel* name_;
};

// The kind badge: a rounded square in the kind colour at 14 % with the kind icon.
class NasFileBadge : public QWidget {
    Q_OBJECT
public:
    NasFileBadge(NasFileKind kind, bool grid, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NasFileKind kind_;
    bool grid_;
};

}  // namespace nas::ui
