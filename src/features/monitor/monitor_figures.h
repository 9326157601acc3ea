#pragma once

#include "features/monitor/monitor_status.h"

#include <QStringList>
#include <QWidget>

#include <vector>

namespace nas {

// One figure as a labelled bar, painted in one go: the label on the left and the value on the right, the bar
// below them, the caption under the bar.
class MonitorMetric : public QWidget {
    Q_OBJECT
public:
    explicit MonitorMetric(QWidget* parent = nullptr);
    void setFigure(const MonitorFigure& figure);
    const MonitorFigure& figure() const { return _figure; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MonitorFigure _figure;
};

// The per-core cells in a wrapping grid, painted in one go: each a core number, its load and a thin bar.
class MonitorCoreGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 96;
    static constexpr int kGap = 6;

    explicit MonitorCoreGrid(QWidget* parent = nullptr);
    void setLoads(const std::vector<double>& percents);
    int cellCount() const { return int(_ratios.size()); }
    // The cell texts as painted: core number and value.
    QString numberText(int cell) const { return QString::number(cell + 1); }
    const QString& valueText(int cell) const { return _values[cell]; }
    double ratio(int cell) const { return _ratios[size_t(cell)]; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int columnsFor(int width) const;
    int cellHeight() const;

    QStringList _values;
    std::vector<double> _ratios;
};

}  // namespace nas
