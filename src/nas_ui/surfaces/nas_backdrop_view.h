#pragma once

#include <QImage>
#include <QWidget>

#include <map>

namespace nas::ui {

// The page backdrop of the current style, drawn behind all pages. Frosted panels above it blur this known
// layer (not arbitrary widgets); both the painted backdrop and its blurred copies are cached per size and style.
class NasBackdropView : public QWidget {
    Q_OBJECT
public:
    explicit NasBackdropView(QWidget* parent = nullptr);

    // The nearest backdrop above `widget`, or null.
    static NasBackdropView* of(const QWidget* widget);

    // The backdrop blurred with `sigma` (logical pixels). May be smaller than the view: scale it onto rect().
    const QImage& blurred(double sigma);
    int blurRenderCount() const { return blurRenders_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& backdrop();

    QImage backdrop_;
    const void* backdropSpec_ = nullptr;
    std::map<double, QImage> blurred_;
    int blurRenders_ = 0;
};

}  // namespace nas::ui
