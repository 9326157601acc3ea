#pragma once

#include <QObject>

class QWidget;

namespace nas::ui {

// A mouse wheel over a drop-down, spin box or slider that does not have the keyboard focus scrolls the page
// around it instead of changing the value; once the control has the focus (clicked or tabbed to), the wheel
// changes it as usual. Installed once on the application; it covers every such control, the kit's and Qt's.
class NasWheelGuard : public QObject {
    Q_OBJECT
public:
    static void install();
    // Whether `widget` is a control whose value the wheel changes.
    static bool guards(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace nas::ui
