#pragma once

#include <QWidget>

#include <functional>

namespace nas::music {

// The music area's check mark: 18 by 18 in 2 of padding, a primary fill with a white tick when on, a rounded
// square (or a circle) outline when off. A click asks for the opposite value; the owner sets it.
class CustomCheckbox : public QWidget {
    Q_OBJECT
public:
    CustomCheckbox(bool value, std::function<void(bool)> onChanged, bool circle = false, QWidget* parent = nullptr);

    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged) { _onChanged = std::move(onChanged); }
    bool value() const { return _value; }
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool _value;
    std::function<void(bool)> _onChanged;
    bool _circle;
};

}  // namespace nas::music
