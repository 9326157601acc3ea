#pragma once

#include "features/photo/photo_home_model.h"
#include "nas_core/api/models/photo_home.h"

#include <QDate>
#include <QWidget>

#include <vector>

namespace nas {

// The ring of the shooting-time card: one arc per share (a fraction of the total) around a grey circle, starting
// at the top and running clockwise, the total and its label in the middle.
class DonutPainter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 168;
    DonutPainter(std::vector<double> shares, QString value, QString label, QWidget* parent = nullptr);
    const std::vector<double>& shares() const { return _shares; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> _shares;
    QString _value;
    QString _label;
};

// The heat matrix of the last 365 days: 10 px squares, 2 px apart, flowing left to right and wrapping at the
// width; each shows its day and count as a tooltip.
class HeatMatrix : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 10;
    static constexpr int kGap = 2;

    HeatMatrix(std::vector<PhotoHeatDay> days, QWidget* parent = nullptr);
    const std::vector<PhotoHeatDay>& days() const { return _days; }
    // The cell under a position, or -1.
    int cellAt(const QPoint& pos) const;
    // "<day> · <count>" (a negative count reads 0).
    QString tooltipOf(int cell) const;
    static double cellOpacity(qint64 count);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int columnsFor(int width) const;
    std::vector<PhotoHeatDay> _days;
};

// The card's content: title, subtitle, the ring with its legend (side by side from 560 px of `contentWidth`),
// the peak month, the hint and the heat matrix of the 365 days up to `today`.
QWidget* buildShotTimeContent(const PhotoHomeHeat& heat, const QDate& today, int contentWidth);

}  // namespace nas
