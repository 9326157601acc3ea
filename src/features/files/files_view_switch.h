#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace nas {

// The wide layout's two-segment view switch: "list" then "grid", the current mode highlighted.
class FilesViewSwitch : public QWidget {
    Q_OBJECT
public:
    FilesViewSwitch(const QString& mode, std::function<void(const QString&)> onChoose, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace nas
