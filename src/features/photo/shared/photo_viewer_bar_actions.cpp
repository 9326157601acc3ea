/*
 * Lays a row of buttons into whatever width the widget is given and moves those that do not fit
 * into a popup menu. setActions() takes in a new set and place() counts how many fit, again at
 * every resize. openMoreMenu() reads that count and lists the actions from there on, so the row
 * and the menu together offer each action once. The last button stays outside the count.
 */
#include "features/photo/shared/photo_viewer_bar_actions.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/scope/child_slot.h"

namespace nas {

PhotoViewerBarActions::PhotoViewerBarActions(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* more = new ui::NasIconButton(ui::NasIcon::moreVert, {.box = 40, .iconSize = 22, .radius = 20, .iconColor = QColor(Qt::white)},
                                       nas::tr(QStringLiteral("common.more")), [this] { openMoreMenu(); }, this);
    more->setObjectName(QStringLiteral("viewerMore"));
    _more = more;
}

void PhotoViewerBarActions::setActions(std::vector<Action> actions, QWidget* last) {
    // The open menu was built from the outgoing actions, so it closes before they are replaced.
    if (_menu) _menu->close();
    // A button may be the one being pressed (the original/preview switch rebuilds them): gone after its press.
    for (const Action& action : _actions) ui::discardWidget(action.button);
    ui::discardWidget(_last);
    _actions = std::move(actions);
    _last = last;
    // Qt hides a widget when its parent changes; place() below shows the ones that fit again.
    for (const Action& action : _actions) action.button->setParent(this);
    _last->setParent(this);
    static_cast<ui::NasIconButton*>(_more)->setToolTip(nas::tr(QStringLiteral("common.more")));
    place();
}

// Each action brings its own gap and the last button none: three actions of 40 and a last of 40
// need 3 * 42 + 40 = 166.
int PhotoViewerBarActions::fullWidth() const {
    int width = _last ? _last->sizeHint().width() : 0;
    for (const Action& action : _actions) width += action.button->sizeHint().width() + kGap;
    return width;
}

int PhotoViewerBarActions::leastWidth() const {
    const int last = _last ? _last->sizeHint().width() : 0;
    return _actions.empty() ? last : _more->sizeHint().width() + kGap + last;
}

void PhotoViewerBarActions::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void PhotoViewerBarActions::place() {
    const int count = int(_actions.size());
    // Every button when they fit; else as many as fit beside the "more" button, which holds the rest.
    int room = width() - (_last ? _last->sizeHint().width() : 0);
    if (width() >= fullWidth()) {
        _shown = count;
    } else {
        // With five actions, "more" and the last button all 40 wide, a width of 130 leaves 130 -
        // 40 - 42 = 48: one action takes 42, the remaining 6 are too few for another, and _shown
        // is 1.
        room -= _more->sizeHint().width() + kGap;
        _shown = 0;
        while (_shown < count && room >= _actions[size_t(_shown)].button->sizeHint().width() + kGap)
            room -= _actions[size_t(_shown++)].button->sizeHint().width() + kGap;
    }
    int x = 0;
    const auto put = [&](QWidget* w) {
        const QSize size = w->sizeHint();
        w->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
        w->show();
        x += size.width() + kGap;
    };
    for (int i = 0; i < count; ++i) {
        if (i < _shown) put(_actions[size_t(i)].button);
        else _actions[size_t(i)].button->hide();
    }
    if (_shown < count) put(_more);
    else _more->hide();
    if (_last) put(_last);
}

void PhotoViewerBarActions::openMoreMenu() {
    std::vector<ui::NasMenuEntry> entries;
    for (size_t i = size_t(_shown); i < _actions.size(); ++i) entries.push_back({_actions[i].label(), _actions[i].icon, _actions[i].run});
    if (entries.empty()) return;
    if (_menu) _menu->close();
    _menu = new ui::NasMenuPopup(entries, _more);
    _menu->setObjectName(QStringLiteral("viewerMoreMenu"));
    _menu->popupAt(_more->mapToGlobal(QPoint(0, _more->height())));
}

}  // namespace nas

#include "moc_photo_viewer_bar_actions.cpp"
