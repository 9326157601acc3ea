/*
 * Tells a failed further page in a snack and sets a flag, which a watch on the list clears when
 * the list next comes on screen.
 */
#include "nas_ui/scope/further_page_failure.h"

#include "core/live_text.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/scope/shown_watch.h"

#include <QWidget>

#include <utility>

namespace nas::ui {

FurtherPageFailure::FurtherPageFailure(QWidget* list, std::function<void()> askAgain)
    : QObject(list), _list(list), _askAgain(std::move(askAgain)) {
    auto* watch = new ShownWatch(list, [this](bool shown) {
        if (!shown || !_holding) return;
        // Cleared before the call, so that a failure told from within it holds pages back again.
        _holding = false;
        _askAgain();
    });
    watch->setParent(this);
}

void FurtherPageFailure::fail(const std::exception_ptr& failure) {
    _holding = true;
    if (_list) NasSnack::show(_list, LiveText(failure), true);
}

}  // namespace nas::ui
