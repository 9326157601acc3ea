#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <map>

namespace nas::ui {

// The page backdrop of the current style, drawn behind all pages. Frosted panels above it blur this known
// layer (not arbitrary widgets); both the painted backdrop and its blurred copies are cached per size and style.
class NasBackdropView : public QWidget {
    Q_OBJECT
public:
    explicit NasBackdropView(QWidget* parent = nullptr);
    ~NasBackdropView() override;

    // The nearest backdrop above `widget`, or null.
    static NasBackdropView* of(const QWidget* widget);

    // The backdrop blurred with `sigma` (logical pixels). May be smaller than the view: scale it onto rect().
    const QImage& blurred(double sigma);
    int blurRenderCount() const { return blurRenders_; }
    // How often the backdrop was made at the view's full size (paints before then scale up the reduced copy).
    int fullSizeRenderCount() const { return fullSizeRenders_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The backdrop at the view's size in device pixels, made from reduced() when first needed.
    const QImage& backdrop();
    // The backdrop painted at a fraction of that size.
    const QImage& reduced();
    bool backdropCurrent() const;
    // Makes the full-size copy off the UI thread, once the paints of a size have settled.
    void startFullSizeCopy();
    void keepFullSize(QImage full, const void* spec);
    // Takes the full-size copy of another view of the same size and style, where one has it; false otherwise.
    bool takeSharedCopy();
    QSize devicePixels() const;

    QImage reduced_;
    const void* reducedSpec_ = nullptr;
    QImage backdrop_;
    const void* backdropSpec_ = nullptr;
    // Makes the full-size copy once the paints of a size have settled (a first paint, each step of a resize).
    QTimer makeFullSize_;
    QSize fullSizeFor_;  // the size the pending full-size copy is for
    int fullSizeRenders_ = 0;
    std::map<double, QImage> blurred_;
    int blurRenders_ = 0;
};

}  // namespace nas::ui
