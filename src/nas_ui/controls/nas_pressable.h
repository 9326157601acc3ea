#pragma once

#include <QAbstractButton>

#include <functional>

namespace nas::ui {

class NasTween;

// Base of the kit's buttons: a press callback (disabled without one) and an eased hover value.
class NasPressable : public QAbstractButton {
    Q_OBJECT
public:
    explicit NasPressable(std::function<void()> onPressed, QWidget* parent = nullptr);
    void setOnPressed(std::function<void()> onPressed);

protected:
    double hoverValue() const;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> onPressed_;
    NasTween* hover_;
};

}  // namespace nas::ui
