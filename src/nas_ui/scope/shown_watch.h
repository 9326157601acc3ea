#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace nas::ui {

// Whether a widget is on screen: visible (not hidden, not in a hidden stack page), its window not minimised and,
// where clipping counts, some of it inside every ancestor (not scrolled out of a scroll area's view). It tells its
// owner each time that changes (on the turn after), so that spinners, animations and polls run only while
// somebody can see them. The watch belongs to the widget and ends with it (an owner that may end sooner takes it
// as its own child).
class ShownWatch : public QObject {
public:
    enum class Clipping { ignored, counts };
    using Changed = std::function<void(bool shown)>;

    ShownWatch(QWidget* widget, Changed changed, Clipping clipping = Clipping::ignored);

    bool isShown() const { return _shown; }
    // Whether `widget` is on screen now, by the same rule.
    static bool onScreen(const QWidget* widget, Clipping clipping);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchAncestors();
    void scheduleCheck();
    void check();

    QPointer<QWidget> _widget;
    Changed _changed;
    Clipping _clipping;
    std::vector<QPointer<QWidget>> _watched;
    bool _shown = false;
    bool _checkPending = false;
};

}  // namespace nas::ui
