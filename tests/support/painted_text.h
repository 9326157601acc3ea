#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

namespace nas::test {

// The metrics of a 96 dpi screen of `size`, for paint devices that stand in for one.
inline int screenMetric(QPaintDevice::PaintDeviceMetric metric, QSize size) {
    switch (metric) {
    case QPaintDevice::PdmWidth: return size.width();
    case QPaintDevice::PdmHeight: return size.height();
    case QPaintDevice::PdmWidthMM: return size.width() * 254 / 960;
    case QPaintDevice::PdmHeightMM: return size.height() * 254 / 960;
    case QPaintDevice::PdmNumColors: return 0x7fffffff;
    case QPaintDevice::PdmDepth: return 32;
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY: return 96;
    case QPaintDevice::PdmDevicePixelRatio: return 1;
    case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

// A paint device that keeps only the text drawn on it: rendering a window into it lists every text a person sees
// there (labels, buttons, tab bars, delegates, placeholders), whatever widget painted it.
class PaintedTextRecorder : public QPaintDevice {
public:
    explicit PaintedTextRecorder(QSize size) : _size(size) {}
    ~PaintedTextRecorder() override = default;

    QPaintEngine* paintEngine() const override { return &_engine; }
    const QStringList& texts() const { return _engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        return screenMetric(metric, _size);
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            if (!item.text().trimmed().isEmpty()) texts << item.text();
        }
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
    };

    QSize _size;
    mutable Engine _engine;
};

// What `window` shows as text now: everything painted, and the tool tips of its visible widgets.
inline QStringList shownTexts(QWidget* window) {
    PaintedTextRecorder recorder(window->size());
    window->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    QStringList texts = recorder.texts();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (!w->toolTip().isEmpty()) texts << w->toolTip();
        if (auto* field = qobject_cast<QLineEdit*>(w); field && !field->placeholderText().isEmpty())
            texts << field->placeholderText();
    }
    return texts;
}

// The texts `widget` paints cut short, ending in an ellipsis. A label or button that paints the whole of its own text
// is not cut, even when that text holds an ellipsis of its own ("Loading…").
inline QStringList cutTexts(QWidget* widget) {
    PaintedTextRecorder recorder(widget->size());
    widget->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    QStringList whole;
    for (QWidget* w : widget->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w)) whole << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) whole << button->text();
    }
    QStringList cut;
    for (const QString& text : recorder.texts())
        if (text.contains(QChar(0x2026)) && !whole.contains(text)) cut << text;
    return cut;
}

// Whether `text` holds Chinese (Han characters or full-width punctuation).
inline bool holdsChinese(const QString& text) {
    static const QRegularExpression han(QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return text.contains(han);
}

// The texts `window` shows in Chinese, each once.
inline QStringList chineseShown(QWidget* window) {
    QStringList found;
    for (const QString& text : shownTexts(window))
        if (holdsChinese(text)) found << text;
    found.removeDuplicates();
    return found;
}

}  // namespace nas::test
