/*
 * Keeps two stack pages, the content and a placeholder whose layout takes the current state view,
 * and finds the earlier state view again by its object name.
 */
#include "features/photo/library/photo_state_stack.h"

#include "nas_ui/scope/child_slot.h"

#include <QVBoxLayout>

namespace nas {

PhotoStateStack::PhotoStateStack(QWidget* content, QString stateName, QWidget* parent)
    : QStackedWidget(parent), _content(content), _placeholder(new QWidget), _stateName(std::move(stateName)) {
    auto* layout = new QVBoxLayout(_placeholder);
    layout->setContentsMargins(0, 0, 0, 0);
    addWidget(_content);
    addWidget(_placeholder);
}

// Null only flips the page, so the last state view stays in the placeholder until another replaces
// it.
void PhotoStateStack::showState(QWidget* state) {
    if (!state) {
        setCurrentWidget(_content);
        return;
    }
    // Must run before the new view joins the placeholder: both carry the same name, and the search
    // could return the new one.
    ui::discardWidget(_placeholder->findChild<QWidget*>(_stateName, Qt::FindDirectChildrenOnly));
    state->setObjectName(_stateName);
    _placeholder->layout()->addWidget(state);
    setCurrentWidget(_placeholder);
}

}  // namespace nas

#include "moc_photo_state_stack.cpp"
