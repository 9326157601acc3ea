#pragma once

#include <QAbstractButton>

#include <functional>

namespace nas::ui {

// An on/off switch: a rounded track, primary while on, with a round thumb that slides to the side of its state.
// Clicking and Space flip it and report the new state; setChecked sets it without a report.
class NasSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit NasSwitch(bool on, std::function<void(bool)> onChanged = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(bool)> onChanged_;
};

}  // namespace nas::ui
