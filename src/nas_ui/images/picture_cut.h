#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

class QPainter;

namespace nas::ui {

// A picture a widget shows fitted to an area of itself (a card's art, a cover): the fitted copy is made on a worker
// when the picture arrives or the area changes size, and the widget is repainted when it is there, so that a paint
// copies pixels instead of resampling the picture on the UI thread.
class PictureCut {
public:
    enum class Fit { cover, contain };

    explicit PictureCut(QWidget* owner, Fit fit = Fit::cover);
    ~PictureCut();
    PictureCut(const PictureCut&) = delete;
    PictureCut& operator=(const PictureCut&) = delete;

    // The picture to show (null: none). A cut of the earlier picture is not shown any more.
    void setSource(const QImage& source);
    const QImage& source() const { return _source; }

    // The picture fitted to `area` (logical pixels) at the display's pixel ratio `ratio`: the copy made for that
    // size; until it is made, the one made for an earlier size, else null. Asks for the copy when it is not there.
    const QImage* fitted(QSizeF area, double ratio);
    // Whether the copy for this size is there.
    bool ready(QSizeF area, double ratio) const;
    // Draws the fitted picture centred in `area`, scaled into it while it is one made for an earlier size. False
    // when there is nothing to draw yet.
    bool paint(QPainter& painter, const QRectF& area);

private:
    QSize pixelsFor(QSizeF area, double ratio) const;
    void cut(QSize pixels, double ratio);

    QPointer<QWidget> _owner;
    Fit _fit;
    QImage _source;
    QImage _cut;
    QSize _cutting;        // the size a worker is making, or empty
    quint64 _generation = 0;
    std::unique_ptr<QObject> _context;  // receives the workers' results; going with this, it drops them
};

}  // namespace nas::ui
