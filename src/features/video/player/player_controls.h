#pragma once

#include "nas_ui/paint/icons.h"

#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

namespace nas {

// "07:05", "1:02:03"; "--:--" below zero.
QString formatPlayerTime(qint64 ms);

// Where the 76 x 224 volume panel opens over `overlay` for a button at `button`: centred above it, 10 px apart,
// kept 8 px inside the overlay's edges.
QPoint volumePanelOrigin(const QRect& button, const QSize& overlay);

// The player's icon button: white (or the accent colour while active), 20 px glyph, 36 x 36 at least.
class PlayerIconButton : public QToolButton {
    Q_OBJECT
public:
    PlayerIconButton(ui::NasIcon icon, const QString& tooltip, QWidget* parent = nullptr, int glyph = 20);
    void setGlyph(ui::NasIcon icon);
    void setActive(bool active);
    ui::NasIcon glyph() const { return _icon; }
    // A button over the picture itself (not on a bar's shade): its glyph sits on a dark disc, so that it reads over
    // a bright frame too.
    void setBacked(bool backed);
    bool backed() const { return _backed; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kGlyphMargin = 3;
    ui::NasIcon _icon;
    int _size;
    bool _active = false;
    bool _backed = false;
};

// Paints the progress track: the base track, the loaded range (when given) and the played range over it, both twice
// as thick as the base. `loadedX` and `thumbX` are clamped into the track.
void paintLoadedTrack(QPainter& painter, const QRectF& track, std::optional<double> loadedX, double thumbX);

// The seek bar over the absolute timeline, in milliseconds. Disabled (no seeking) while the length is unknown.
// While the thumb is dragged it asks for seeks without jumps; the release asks for the final one with jumps.
class PlayerProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit PlayerProgressBar(QWidget* parent = nullptr);
    // `loadedMs` is drawn only when given.
    void setTimeline(qint64 positionMs, qint64 durationMs, std::optional<qint64> loadedMs);
    qint64 value() const { return _value; }
    qint64 maximum() const { return _max; }
    std::optional<qint64> loaded() const { return _loaded; }
    bool dragging() const { return _dragging; }
    QSize sizeHint() const override { return {200, 24}; }

signals:
    void seekRequested(qint64 ms, bool allowJump);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF track() const;
    qint64 valueAt(double x) const;
    double xOf(qint64 ms) const;

    qint64 _value = 0;
    qint64 _max = 1;
    std::optional<qint64> _loaded;
    bool _dragging = false;
};

}  // namespace nas
