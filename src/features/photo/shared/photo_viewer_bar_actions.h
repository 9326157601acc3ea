#pragma once

#include "nas_ui/paint/icons.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace nas {

namespace ui {
class NasMenuPopup;
}

// The viewer's top bar actions: as many buttons, in their order, as its width holds beside a "more" button that
// offers the rest as a menu; the last button (close) always shows.
class PhotoViewerBarActions : public QWidget {
    Q_OBJECT
public:
    struct Action {
        QWidget* button;
        ui::NasIcon icon;
        std::function<QString()> label;  // the menu entry's text
        std::function<void()> run;
    };

    explicit PhotoViewerBarActions(QWidget* parent = nullptr);

    // Takes the buttons in; the previous ones go.
    void setActions(std::vector<Action> actions, QWidget* last);
    // Room for every button, and the least it needs (the "more" button and the last).
    int fullWidth() const;
    int leastWidth() const;
    // How many of the actions show as buttons; the others are in the "more" menu.
    int shownCount() const { return _shown; }
    QWidget* moreButton() const { return _more; }
    void openMoreMenu();
    ui::NasMenuPopup* openMenu() const { return _menu; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kGap = 2;
    void place();

    std::vector<Action> _actions;
    QWidget* _last = nullptr;
    QWidget* _more;
    QPointer<ui::NasMenuPopup> _menu;
    int _shown = 0;
};

}  // namespace nas
