#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

namespace nas::ui {

// How the chips take the bar's width: shared equally, at their natural widths in a row that scrolls sideways, or at
// their natural widths on as many lines as the bar's width needs (every label whole, the bar as tall as its lines).
enum class ChipsFit { share, scroll, wrap };

// A pill-shaped segmented bar for switching between a few views. With `scrollable` the chips keep their
// natural widths in a horizontally scrolling row; otherwise they share the bar's width equally.
class NasFloatingChips : public QWidget {
    Q_OBJECT
public:
    NasFloatingChips(const QStringList& labels, int selectedIndex, std::function<void(int)> onSelected,
                     bool scrollable, QWidget* parent = nullptr)
        : NasFloatingChips(labels, selectedIndex, std::move(onSelected), scrollable ? ChipsFit::scroll : ChipsFit::share, parent) {}
    NasFloatingChips(const QStringList& labels, int selectedIndex, std::function<void(int)> onSelected, ChipsFit fit,
                     QWidget* parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }
    const std::vector<QAbstractButton*>& chips() const { return chips_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> chips_;
    std::function<void(int)> onSelected_;
    int selected_;
};

}  // namespace nas::ui
