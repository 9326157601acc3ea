#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace nas::ui {

class NasTween;

// The kit's push button: filled (primary, or a given background) or text. Disabled without a callback.
class NasButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Variant { filled, text };

    NasButton(const QString& label, Variant variant, std::function<void()> onPressed = {},
              QWidget* parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    void setBackground(std::optional<QColor> background);
    QColor effectiveBackground() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Variant variant_;
    std::function<void()> onPressed_;
    std::optional<QColor> background_;
    NasTween* hover_;
};

}  // namespace nas::ui
