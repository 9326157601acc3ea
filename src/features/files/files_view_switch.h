#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace nas {

// The wide layout's two-segment view switch: "list" then "grid", the current mode highlighted. Squeezed below the
// room its labels need, it shows the icons alone.
class FilesViewSwitch : public QWidget {
    Q_OBJECT
public:
    FilesViewSwitch(const QString& mode, std::function<void(const QString&)> onChoose, QWidget* parent = nullptr);

    QSize sizeHint() const override { return _withLabels; }
    QSize minimumSizeHint() const override { return _iconsOnly; }
    bool showsLabels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QWidget*> _labels;
    QSize _withLabels;
    QSize _iconsOnly;
};

}  // namespace nas
