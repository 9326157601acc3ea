#pragma once

#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/kept_text.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace nas::ui {

// One action of a tool bar: its icon, its translated label (the button's tool tip, the menu entry's text), the
// button's object name and what it does.
struct NasToolAction {
    NasIcon icon;
    TextSource label;
    QString objectName;
    std::function<void()> run;
};

// A row of icon actions that keeps as many as its width holds and offers the rest in a "more" menu at its end, so
// that a tool bar fits any window: it asks for the room of every action and needs only that of the "more" button.
class NasOverflowActions : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButton = 36;

    explicit NasOverflowActions(std::vector<NasToolAction> actions, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How many actions show as buttons; the others are in the "more" menu.
    int shownCount() const { return _shown; }
    QWidget* moreButton() const { return _more; }
    // The menu of the actions that did not fit, while it is open.
    NasMenuPopup* openMenu() const { return _menu; }
    void openMoreMenu();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::vector<NasToolAction> _actions;
    std::vector<QWidget*> _buttons;
    QWidget* _more;
    QPointer<NasMenuPopup> _menu;
    int _shown = 0;
};

}  // namespace nas::ui
