/*
 * Loads the items of one collection and shows them as cards that wrap inside a scroll area. The
 * constructor builds the fixed header, draws a first body and starts load(). load() records its
 * progress in the loading flag, the error and the answer, and calls redraw() at its start and end.
 * redraw() replaces the whole body from these three, where loading wins over an error and an error
 * over an answer.
 */
#include "features/video/collections/video_collection_items_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/cards/video_poster_card.h"
#include "features/video/detail/video_detail_page.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "shell/full_window_route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

VideoCollectionItemsPage::VideoCollectionItemsPage(ApiSession& session, VideoCollection collection, std::function<void()> onChanged,
                                                   bool embedded, QWidget* parent)
    : QWidget(parent), _session(session), _collection(std::move(collection)), _onChanged(std::move(onChanged)), _embedded(embedded) {
    setObjectName(QStringLiteral("videoCollectionItems"));
    setAutoFillBackground(true);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(16, 8, 16, 16);
    _column->setSpacing(8);
    auto* header = new QHBoxLayout;
    if (!_embedded) {
        auto* back = new ui::NasIconButton(ui::NasIcon::arrowBack, {}, nas::tr(QStringLiteral("common.back")),
                                           [this] { FullWindowRoute::closeRouteOf(this); });
        header->addWidget(back);
    }
    header->addWidget(ui::makeLabel(_collection.name, 18, QFont::DemiBold, ui::NasTextColor::onSurface()), 1);
    _column->addLayout(header);
    // The loading flag starts out true, so this first body is the loading view and the column is
    // filled before any answer.
    redraw();
    runDetached(load());
}

QCoro::Task<void> VideoCollectionItemsPage::load() {
    // The page can be closed while the request runs. After the wait, self is checked on both the
    // success and the failure path before a member is touched.
    QPointer<VideoCollectionItemsPage> self(this);
    _loading = true;
    // An error left from an earlier try would hide a good answer, because redraw() tests the error
    // first. The earlier answer is kept and replaced on success.
    _error.reset();
    redraw();
    // The coroutine holds its own share of the client, which keeps it alive until the request has
    // finished.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<VideoCollectionItemsResponse> asking = client->videoCollectionItems(_collection.id);
        VideoCollectionItemsResponse answer = co_await std::move(asking);
        if (!self) co_return;
        _answer = std::move(answer);
    } catch (const std::exception& failure) {
        if (!self) co_return;
        _error = errorMessageOf(failure);
    }
    _loading = false;
    redraw();
}

void VideoCollectionItemsPage::redraw() {
    // There is no body at the first call; later the old one has to go first, or the column would
    // hold two.
    if (_body) ui::discardWidget(_body);
    if (_loading) {
        _body = new ui::NasLoading;
    } else if (_error) {
        // Retrying goes through load() again, which puts the loading view in place of this one.
        _body = new ui::NasErrorState(*_error, [this] { runDetached(load()); }, QString::fromUtf8("重试"));
    } else if (!_answer || _answer->items.empty()) {
        _body = new ui::NasEmptyState(nas::tr(QStringLiteral("common.empty")), std::nullopt, ui::NasIcon::collectionsBookmark);
    } else {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* holder = new QWidget;
        auto* flow = new ui::NasFlowLayout(12, holder, 12);
        QPointer<VideoCollectionItemsPage> self(this);
        for (const VideoItem& item : _answer->items) {
            // Each click handler has its own copy of the item and a guarded page pointer, so it
            // does not refer into the answer, which a reload replaces.
            auto* card = new VideoPosterCard(_session, item, 150, {}, [self, item] {
                if (self) runDetached(openVideoDetailOn(self, detailEnvironment(self->_session), item));
            });
            card->setObjectName(QStringLiteral("collectionItem:") + item.id);
            flow->addWidget(card);
        }
        scroll->setWidget(holder);
        _body = scroll;
    }
    _column->addWidget(_body, 1);
}

}  // namespace nas
