/*
 * Builds the parts that one-answer pages share: the swap between spinner, error, empty state and
 * content, and the scrolling column that content can use.
 */
#include "features/video/pages/video_page_body.h"

#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/scope/child_slot.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

void replaceVideoBody(QVBoxLayout* column, QWidget*& body, const VideoBodyStates& states, const std::function<QWidget*()>& content) {
    if (body) ui::discardWidget(body);
    // The order decides when several states hold: a failed first load has an error and no items,
    // and shows the error instead of the empty state.
    if (states.loading) {
        body = new ui::NasLoading;
    } else if (states.error) {
        body = new ui::NasErrorState(*states.error, states.retry, nas::tr(QStringLiteral("common.retry")));
        body->setObjectName(QStringLiteral("videoPageError"));
    } else if (states.empty) {
        body = new ui::NasEmptyState(states.emptyText, std::nullopt, states.emptyIcon);
        body->setObjectName(QStringLiteral("videoPageEmpty"));
    } else {
        body = content();
    }
    column->addWidget(body, 1);
}

QScrollArea* videoScrollColumn(QVBoxLayout*& rows, QMargins margins, int spacing) {
    auto* scroll = new QScrollArea;
    // The inner widget follows the viewport's width, so rows stretch and only their height
    // scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    rows = new QVBoxLayout(list);
    rows->setContentsMargins(margins);
    rows->setSpacing(spacing);
    scroll->setWidget(list);
    return scroll;
}

}  // namespace nas
