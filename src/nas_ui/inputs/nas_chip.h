#pragma once

#include <QAbstractButton>

#include <functional>

namespace nas::ui {

// A toggle chip: a pill showing selection in primary. It keeps no state: a click reports the negated flag and
// the caller passes the new flag back.
class NasChip : public QAbstractButton {
    Q_OBJECT
public:
    NasChip(const QString& label, bool selected, std::function<void(bool)> onSelected, QWidget* avatar = nullptr,
            QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    QColor fillColor() const;
    QColor borderColor() const;
    QColor labelColor() const;
    QSize sizeHint() const override;

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont labelFont() const;
    QSize avatarSize() const;

    std::function<void(bool)> onSelected_;
    QWidget* avatar_;
};

}  // namespace nas::ui
