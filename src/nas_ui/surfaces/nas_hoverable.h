#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

namespace nas::ui {

class NasTween;

// Interactive base of cards, hover builders and tiles: enabled only while it has a tap callback; then it takes
// keyboard focus, tracks hover and the keyboard focus highlight, shows the hand cursor and maps Enter / Space
// and clicks anywhere inside it to the tap. The focus ring is drawn above the content.
class NasHoverable : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    explicit NasHoverable(QWidget* parent = nullptr);

    void setOnTap(Callback onTap);
    // With a double-tap callback a single click waits for the double-click interval before it taps.
    void setOnDoubleTap(Callback onDoubleTap);
    void setFocusRingRadius(double radius);
    // The content widget fills the hoverable (inside its contents margins).
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    bool isInteractive() const { return static_cast<bool>(onTap_); }
    bool hovered() const { return hovered_; }
    bool focused() const { return focused_; }
    double focusRingRadius() const { return ringRadius_; }
    // 0..1, eased over 150 ms towards the hovered flag.
    double hoverProgress() const;

signals:
    void hoveredChanged(bool hovered);
    void focusedChanged(bool focused);
    void hoverProgressChanged(double progress);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void setHovered(bool hovered);
    void setFocused(bool focused);
    void tap();

    Callback onTap_;
    Callback onDoubleTap_;
    QWidget* content_ = nullptr;
    QWidget* ring_ = nullptr;
    NasTween* hoverTween_ = nullptr;
    QTimer pendingTap_;
    double ringRadius_ = 8;
    bool hovered_ = false;
    bool focused_ = false;
    bool pressed_ = false;
};

}  // namespace nas::ui
