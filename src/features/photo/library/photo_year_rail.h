#pragma once

#include "features/photo/library/photo_timeline_rules.h"
#include "nas_ui/controls/nas_pressable.h"

#include <QScrollArea>

#include <functional>
#include <optional>

namespace nas {

// One tick of the year rail: the label, up to six dots and the count.
class PhotoYearTickButton : public ui::NasPressable {
    Q_OBJECT
public:
    PhotoYearTickButton(QString label, qint64 count, int level, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& label() const { return _label; }
    void setLabel(QString label) {
        _label = std::move(label);
        update();
    }
    int level() const { return _level; }
    bool selected() const { return _selected; }
    void setSelected(bool selected) {
        _selected = selected;
        update();
    }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
    qint64 _count;
    int _level;
    bool _selected;
};

// The year rail at the right of the timeline: "all" and one tick per year of the statistics, the year in view
// highlighted; a tap chooses that year (none for "all").
class PhotoYearRail : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kWidth = 64;
    explicit PhotoYearRail(std::function<void(std::optional<int>)> onPick, QWidget* parent = nullptr);

    // Builds the ticks; without any year row the rail hides itself.
    void setYears(qint64 total, std::vector<PhotoYearTick> ticks, std::optional<int> selected);
    void setSelected(std::optional<int> year);
    const std::vector<PhotoYearTick>& ticks() const { return _ticks; }

private:
    void rebuild();

    std::function<void(std::optional<int>)> _onPick;
    qint64 _total = 0;
    std::vector<PhotoYearTick> _ticks;
    std::optional<int> _selected;
    std::vector<std::pair<std::optional<int>, PhotoYearTickButton*>> _buttons;
};

}  // namespace nas
