#pragma once

#include <QColor>
#include <QHash>
#include <QWidget>

#include <vector>

class QPainter;

namespace nas {

// The day-by-day heat strip of a year: one square per day in week columns, shaded by the day's photo count.
class _HeatPainter : public QWidget {
    Q_OBJECT
public:
    _HeatPainter(QHash<QString, qint64> counts, int year, QColor empty, QColor fill, QWidget* parent = nullptr);
    // Paints into an area of `size` at the painter's origin.
    void paintStrip(QPainter& painter, QSizeF size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHash<QString, qint64> _counts;
    int _year;
    QColor _empty;
    QColor _fill;
};

// The ring chart of the life graph: one arc per value from the top, clockwise; a full ring in the first colour
// when every value is 0.
class _DonutPainter : public QWidget {
    Q_OBJECT
public:
    _DonutPainter(std::vector<qint64> values, std::vector<QColor> colors, QWidget* parent = nullptr);
    void paintRing(QPainter& painter, QSizeF size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<qint64> _values;
    std::vector<QColor> _colors;
};

}  // namespace nas
