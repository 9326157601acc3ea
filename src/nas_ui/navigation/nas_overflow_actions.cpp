/*
 * Creates a button for each action and one "more" button up front, then only shows, hides and
 * moves them as the width changes. place() stores in _shown how many fit, and openMoreMenu() lists
 * the actions from that index on, so _buttons and _actions must keep the same order.
 */
#include "nas_ui/navigation/nas_overflow_actions.h"

#include "nas_ui/navigation/nas_top_bar.h"

#include <algorithm>

namespace nas::ui {

NasOverflowActions::NasOverflowActions(std::vector<NasToolAction> actions, QWidget* parent)
    : QWidget(parent), _actions(std::move(actions)) {
    setObjectName("overflowActions");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (const NasToolAction& action : _actions) {
        auto* button = new NasIconAction(action.icon, action.run, QString(), this);
        button->setObjectName(action.objectName);
        keepToolTip(button, action.label);
        _buttons.push_back(button);
    }
    _more = new NasIconAction(NasIcon::moreHoriz, [this] { openMoreMenu(); }, QString(), this);
    _more->setObjectName("overflowMore");
    keepToolTip(_more, translated("common.more"));
    place();
}

QSize NasOverflowActions::sizeHint() const { return {kButton * int(_buttons.size()), kButton}; }

QSize NasOverflowActions::minimumSizeHint() const { return {_buttons.empty() ? 0 : kButton, kButton}; }

void NasOverflowActions::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// With five actions in 130 px, 130 / 36 - 1 leaves 2 shown; with "more" they use 108 px, so they
// start at 22 and 58 and "more" ends at 130. Below 36 px the max() stops the count from going to
// -1.
void NasOverflowActions::place() {
    const int count = int(_buttons.size());
    // All of them when they fit; else as many as fit beside the "more" button, which then holds the rest.
    _shown = width() >= kButton * count ? count : std::max(0, width() / kButton - 1);
    const bool overflow = _shown < count;
    const int used = kButton * (_shown + (overflow ? 1 : 0));
    int x = width() - used;  // packed at the end of the row, next to what follows it
    for (int i = 0; i < count; ++i) {
        _buttons[i]->setVisible(i < _shown);
        if (i < _shown) {
            _buttons[i]->setGeometry(x, 0, kButton, kButton);
            x += kButton;
        }
    }
    _more->setVisible(overflow);
    _more->setGeometry(x, 0, kButton, kButton);
}

// Labels are fetched at each opening, so the menu shows their current text.
void NasOverflowActions::openMoreMenu() {
    std::vector<NasMenuEntry> entries;
    for (size_t i = size_t(_shown); i < _actions.size(); ++i) {
        const NasToolAction& action = _actions[i];
        entries.push_back({action.label(), action.icon, action.run});
    }
    if (entries.empty()) return;
    // The QPointer turns null once a popup is deleted, so only one that still exists is closed.
    if (_menu) _menu->close();
    _menu = new NasMenuPopup(entries, _more);
    _menu->setObjectName("overflowMenu");
    _menu->popupAt(_more->mapToGlobal(QPoint(0, _more->height())));
}

}  // namespace nas::ui

#include "moc_nas_overflow_actions.cpp"
