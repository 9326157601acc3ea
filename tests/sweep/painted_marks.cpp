#include "painted_marks.h"

#include "support/painted_text.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTextItem>

#include <cmath>

namespace nas::sweep {

namespace {

// A picture this small or smaller is an icon; a larger one is a cover or a photo that text may sit on.
constexpr double kIconSide = 64;

class MarkEngine : public QPaintEngine {
public:
    MarkEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    // Rounded rects, ellipses and fills come as paths, plain rects as polygons.
    void drawPath(const QPainterPath& path) override { noteShape(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (mode == PolylineMode) return;
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) polygon << points[i];
        noteShape(polygon.boundingRect());
    }
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        if (item.text().trimmed().isEmpty()) return;
        PaintedMark mark;
        mark.text = item.text();
        mark.font = item.font();
        place(mark, QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        mark.pen = painter()->pen().color();
        standOnShape(mark);
        if (continues(mark)) return;
        marks.push_back(std::move(mark));
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override { addPicture(target, pixmap.size(), source); }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
        addPicture(target, image.size(), source);
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

    QRect bounds;
    std::vector<PaintedMark> marks;

private:
    // Qt hands a line over in one item per script or font ("RSS " and "订阅" of "RSS 订阅"): an item that goes on
    // where the last one ended, on its line and in its colour, is one text with it.
    bool continues(const PaintedMark& mark) {
        if (marks.empty()) return false;
        PaintedMark& last = marks.back();
        if (last.kind != PaintedMark::Kind::text || last.pen != mark.pen || last.room != mark.room) return false;
        const double lastBaseline = last.rect.bottom(), baseline = mark.rect.bottom();
        if (std::abs(last.rect.right() - mark.rect.left()) > 1 || std::abs(last.rect.center().y() - mark.rect.center().y()) > 2 ||
            std::abs(lastBaseline - baseline) > 3)
            return false;
        last.text += mark.text;
        last.rect |= mark.rect;
        return true;
    }

    // A picture drawn from a part of its image is a piece of a larger one (a band of a picture's rows, a slice of a
    // box or of its shadow), not an icon; so is a picture too large for one.
    void addPicture(const QRectF& target, QSizeF whole, const QRectF& source) {
        if (source.left() > 0.5 || source.top() > 0.5 || std::abs(source.width() - whole.width()) > 0.5 ||
            std::abs(source.height() - whole.height()) > 0.5)
            return;
        PaintedMark mark;
        mark.kind = PaintedMark::Kind::icon;
        place(mark, target);
        if (mark.rect.width() > kIconSide || mark.rect.height() > kIconSide || mark.rect.isEmpty()) return;
        standOnShape(mark);
        marks.push_back(std::move(mark));
    }

    // The last filled shape: a small one is what the marks painted inside it next stand on (a chip under its text, a
    // disc under its icon); a larger one (a card's shade, a page's fill) covers what was there. An outline alone
    // changes nothing.
    void noteShape(const QRectF& logical) {
        const QBrush& brush = painter()->brush();
        if (brush.style() == Qt::NoBrush || (brush.style() == Qt::SolidPattern && brush.color().alpha() == 0)) return;
        const QRectF shape = painter()->combinedTransform().mapRect(logical);
        _shape = shape.width() <= kIconSide && shape.height() <= kIconSide ? shape : QRectF();
    }
    void standOnShape(PaintedMark& mark) const {
        if (!_shape.isEmpty() && _shape.adjusted(-1, -1, 1, 1).contains(mark.rect)) mark.backing = _shape;
    }
    void place(PaintedMark& mark, const QRectF& logical) const {
        const QTransform transform = painter()->combinedTransform();
        mark.rect = transform.mapRect(logical);
        QRectF room = QRectF(bounds);
        if (painter()->hasClipping()) room &= transform.mapRect(painter()->clipBoundingRect());
        mark.room = room;
        mark.opacity = painter()->opacity();
    }

    QRectF _shape;
};

class MarkDevice : public QPaintDevice {
public:
    explicit MarkDevice(QSize size) : _size(size) { _engine.bounds = QRect(QPoint(), size); }
    QPaintEngine* paintEngine() const override { return &_engine; }
    std::vector<PaintedMark>& marks() { return _engine.marks; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        return test::screenMetric(metric, _size);
    }

private:
    QSize _size;
    mutable MarkEngine _engine;
};

}  // namespace

bool PaintedMark::isGlyph() const {
    for (const QChar c : text) {
        if (c.category() == QChar::Other_PrivateUse || c.isSurrogate()) return true;
    }
    return false;
}

bool PaintedMark::large() const {
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return px >= 24 || (px >= 18.66 && font.weight() >= QFont::Bold);
}

std::vector<PaintedMark> paintedMarks(QWidget* widget) {
    if (widget->size().isEmpty()) return {};
    MarkDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(widget->rect()), QWidget::RenderFlags());
    return std::move(device.marks());
}

}  // namespace nas::sweep
