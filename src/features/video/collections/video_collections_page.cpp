/*
 * Shows the user's collections as rows and carries out creating, editing, moving, merging,
 * deleting and opening them. Each change runs as a coroutine: ask the user where needed, send the
 * request, and on success call load(), so the rows come from the server's answer and are not
 * patched locally. redraw() rebuilds the whole body from the load state and the items, and the
 * list of move buttons is emptied and refilled with it. The moving flag spans a whole move
 * including its reload and keeps a second move out.
 */
#include "features/video/collections/video_collections_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/collections/video_collection_change.h"
#include "features/video/collections/video_collection_detail_page.h"
#include "features/video/collections/video_collection_dialogs.h"
#include "features/video/collections/video_collection_order.h"
#include "features/video/detail/video_detail_router.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

}  // namespace

VideoCollectionsPage::VideoCollectionsPage(ApiSession& session, QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent), _session(session), _images(images) {
    // A language change rebuilds the body from the items already loaded; no new request is made.
    ui::refillOnLanguageChange(this, [this] { redraw(); });
    setObjectName(QStringLiteral("videoCollectionsPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(16, 12, 16, 12);
    _column->setSpacing(0);
    redraw();
    runDetached(load());
}

// The shared loader gets the page's load state, the redraw callback, the request, and a handler
// that puts the answer into the items. The constructor, the retry button, every successful change
// and the collection's own page come through here.
QCoro::Task<void> VideoCollectionsPage::load() {
    return runVideoLoad<VideoCollectionListResponse>(
        this, _session, _state, [this] { redraw(); }, [](const ApiClient& client) { return client.videoCollectionList(); },
        [this](VideoCollectionListResponse answer) { _items = std::move(answer.items); });
}

// Creates a collection when editing is empty and changes the given one otherwise. A new one is
// sent without an id and with the kind custom; an edited one keeps its id and kind, and the dialog
// supplies name and description.
QCoro::Task<void> VideoCollectionsPage::upsert(std::optional<VideoCollection> editing) {
    QPointer<VideoCollectionsPage> self(this);
    QCoro::Task<std::optional<VideoCollectionDraft>> asking = askCollectionDraft(this, editing);
    const std::optional<VideoCollectionDraft> draft = co_await std::move(asking);
    // A cancelled dialog gives no draft. That, an empty name, or a page closed in the meantime
    // ends here with nothing sent.
    if (!self || !draft || draft->name.isEmpty()) co_return;
    VideoCollectionUpsertBody body;
    if (editing) body.id = editing->id;
    body.name = draft->name;
    body.kind = editing ? editing->kind : QStringLiteral("custom");
    body.description = draft->description;  // also when cleared
    // The request body is captured by value, so the callable stays complete however long the
    // sending takes.
    std::function<QCoro::Task<VideoCollection>(const ApiClient&)> send = [body](const ApiClient& client) { return client.videoCollectionUpsert(body); };
    QCoro::Task<std::optional<VideoCollection>> saving = sendCollectionChange(this, _session, std::move(send));
    // An empty result means the change did not go through; the list is then left as it is.
    if (!co_await std::move(saving)) co_return;
    QCoro::Task<void> reloading = load();
    co_await std::move(reloading);
}

// Asks for confirmation, sends the id alone and reloads. Without confirmation nothing is sent.
QCoro::Task<void> VideoCollectionsPage::remove(VideoCollection collection) {
    QPointer<VideoCollectionsPage> self(this);
    QCoro::Task<bool> asking = confirmCollectionDelete(this);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) co_return;
    const VideoCollectionIdBody body{collection.id};
    std::function<QCoro::Task<VideoOkResponse>(const ApiClient&)> send = [body](const ApiClient& client) { return client.videoCollectionDelete(body); };
    QCoro::Task<std::optional<VideoOkResponse>> deleting = sendCollectionChange(this, _session, std::move(send));
    if (!co_await std::move(deleting)) co_return;
    QCoro::Task<void> reloading = load();
    co_await std::move(reloading);
}

QCoro::Task<void> VideoCollectionsPage::move(VideoCollection collection, int delta) {
    // Each move rewrites every order from the list as it was loaded; a second one before the reload would work
    // from the old order and the two would interleave.
    if (_moving) co_return;
    std::vector<VideoCollectionUpsertBody> bodies = videoCollectionMoveBodies(_items, collection.id, delta);
    // No bodies means the row is already at that end of the list or its collection is no longer in
    // it.
    if (bodies.empty()) co_return;
    QPointer<VideoCollectionsPage> self(this);
    // Set before the first wait of this coroutine, so a second tap finds it set even if it comes
    // before the first answer.
    _moving = true;
    syncMoveButtons();
    bool failed = false;
    // The updates are sent one after the other, each waiting for the one before. Moving B up in
    // [A, B, C] sends B with 10, A with 20 and C with 30, so C is sent although its place did not
    // change.
    for (const VideoCollectionUpsertBody& body : bodies) {
        std::function<QCoro::Task<VideoCollection>(const ApiClient&)> send = [body](const ApiClient& client) { return client.videoCollectionUpsert(body); };
        QCoro::Task<std::optional<VideoCollection>> saving = sendCollectionChange(this, _session, std::move(send));
        // At a failure the collections before it keep their new order; the list stays as it was until the next load.
        if (!co_await std::move(saving)) {
            failed = true;
            break;
        }
    }
    // The page may have been closed during the requests, so this comes before its members are used
    // again.
    if (!self) co_return;
    if (!failed) {
        // The flag is still set during the reload, so the next move can start only from the new
        // list.
        QCoro::Task<void> reloading = load();
        co_await std::move(reloading);
        if (!self) co_return;
    }
    _moving = false;
    // Rows built by the reload came out with disabled move buttons, because the flag was still
    // set. This call enables them, and after a failure it does the same for the old rows.
    syncMoveButtons();
}

// Merges the source into another collection that the user picks. The source is left out of the
// choice, and if nothing else remains a message is shown instead of a dialog.
QCoro::Task<void> VideoCollectionsPage::merge(VideoCollection source) {
    std::vector<VideoCollection> candidates;
    for (const VideoCollection& collection : _items)
        if (collection.id != source.id) candidates.push_back(collection);
    if (candidates.empty()) {
        ui::NasSnack::show(this, ui::translated("video.collection.mergeNoTarget"));
        co_return;
    }
    QPointer<VideoCollectionsPage> self(this);
    QCoro::Task<std::optional<QString>> asking = askMergeTarget(this, source, std::move(candidates));
    const std::optional<QString> target = co_await std::move(asking);
    if (!target || !self) co_return;
    // Both ids are converted to std::string for the JSON value. The source is the collection whose
    // menu was used, the target the one picked in the dialog.
    const Json body = {{"sourceId", source.id.toStdString()}, {"targetId", target->toStdString()}};
    std::function<QCoro::Task<VideoCollection>(const ApiClient&)> send = [body](const ApiClient& client) { return client.videoCollectionMerge(body); };
    QCoro::Task<std::optional<VideoCollection>> merging = sendCollectionChange(this, _session, std::move(send));
    const std::optional<VideoCollection> merged = co_await std::move(merging);
    if (!merged) co_return;  // the list stays as it is
    // The number comes from the collection the server returned. It is copied into the text
    // function, which therefore does not depend on this coroutine still running.
    ui::NasSnack::show(this, [n = merged->items] { return countedText(QStringLiteral("video.collection.merged"), n); });
    QCoro::Task<void> reloading = load();
    co_await std::move(reloading);
}

// The handlers hold a guarded page pointer and their own copy of the collection, so an entry
// chosen after a reload does not touch a replaced item.
std::vector<ui::NasMenuEntry> VideoCollectionsPage::menuEntries(const VideoCollection& collection) {
    QPointer<VideoCollectionsPage> self(this);
    std::vector<ui::NasMenuEntry> entries{
        {t("common.open"), ui::NasIcon::collectionsBookmark,
         [self, collection] {
             if (self) self->open(collection);
         }},
        {t("video.collection.edit"), ui::NasIcon::edit,
         [self, collection] {
             if (self) runDetached(self->upsert(collection));
         }},
        {t("video.collection.merge"), ui::NasIcon::mergeType,
         [self, collection] {
             if (self) runDetached(self->merge(collection));
         }},
        ui::NasMenuEntry::divider(),
    };
    // Built apart from the list so that it can be marked as dangerous, and added last, below the
    // divider. The local name hides the method remove, which the handler reaches through self.
    ui::NasMenuEntry remove{t("common.delete"), ui::NasIcon::deleteIcon, [self, collection] {
                                if (self) runDetached(self->remove(collection));
                            }};
    remove.danger = true;
    entries.push_back(std::move(remove));
    return entries;
}

void VideoCollectionsPage::open(const VideoCollection& collection) {
    // The collection's page reloads this list after it changed the collection.
    std::function<void()> reload = [self = QPointer<VideoCollectionsPage>(this)] {
        if (self) runDetached(self->load());
    };
    runDetached(openVideoCollection(this, _session, collection, std::move(reload), _images));
}

void VideoCollectionsPage::redraw() {
    if (_body) ui::discardWidget(_body);
    // These entries point at buttons inside the body just discarded, so they go with it; content()
    // adds new ones if it builds rows.
    _moveButtons.clear();
    // Loading is tested before the error, so a retry shows the loading view and not the old
    // message.
    if (_state.loading) {
        _body = new ui::NasLoading;
    } else if (_state.error) {
        _body = new ui::NasErrorState(*_state.error, [this] { runDetached(load()); }, nas::tr(QStringLiteral("common.retry")));
        _body->setObjectName(QStringLiteral("collectionsError"));
    } else {
        _body = content();
    }
    _column->addWidget(_body, 1);
}

// A move button is enabled when its row can go that way and no move is running. It has to be
// called after each change of the moving flag and after new rows are built.
void VideoCollectionsPage::syncMoveButtons() {
    for (const MoveButton& move : _moveButtons)
        if (move.button) move.button->setEnabled(move.possible && !_moving);
}

// Builds the body for a finished load. The header with the create button comes before the test for
// an empty list, so a first collection can be created from there.
QWidget* VideoCollectionsPage::content() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.collection.hint"));
    hint->setWrapping(true);  // beside the button a narrow window leaves room for a few words a line
    header->addWidget(hint, 1);
    auto* create = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { runDetached(upsert(std::nullopt)); }), ui::translated("video.collection.new"));
    create->setLeadingIcon(ui::NasIcon::add);
    create->setObjectName(QStringLiteral("collectionNew"));
    header->addWidget(create);
    column->addLayout(header);
    if (_items.empty()) {
        column->addWidget(new ui::NasEmptyState(t("video.collection.empty"), std::nullopt, ui::NasIcon::collectionsBookmark), 1);
        return body;
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* list = new QVBoxLayout(holder);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    // The index tells row() which rows are first and last, for their move buttons.
    for (size_t i = 0; i < _items.size(); ++i) list->addWidget(row(_items[i], i));
    // Takes the spare height, so that a few rows stay at the top instead of spreading out.
    list->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    // Must follow the loop above, which registers the buttons; it sets the ends of the list and,
    // if a move is running, disables them all.
    syncMoveButtons();
    return body;
}

// Builds one row: cover or icon, texts, four buttons, and around them a card that opens the
// collection and a region with the context menu.
QWidget* VideoCollectionsPage::row(const VideoCollection& collection, size_t index) {
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    if (collection.coverItemId) {
        const QString url = _session.baseUrl() + QStringLiteral("/api/v1/video/poster?id=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(*collection.coverItemId));
        auto* cover = new ui::NasCoverImage({.url = url, .headers = videoArtHeaders(_session.token()), .title = std::nullopt,
                                             .icon = ui::NasIcon::movie, .cacheWidth = 160, .radius = 4},
                                            _images);
        cover->setFixedSize(44, 64);
        cover->setObjectName(QStringLiteral("collectionCover"));
        line->addWidget(cover);
    } else {
        line->addWidget(new ui::NasIconView(ui::NasIcon::collectionsBookmark, 24));
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::makeLabel(collection.name, 16, QFont::DemiBold, ui::NasTextColor::onSurface()));
    // A missing and an empty description are treated alike and get no label, so the dereference
    // below is reached only with a value present.
    if (!collection.description.value_or(QString()).isEmpty())
        texts->addWidget(ui::makeLabel(*collection.description, 12, QFont::Normal, ui::NasTextColor::secondary()));
    texts->addWidget(ui::makeLabel(countedText(QStringLiteral("video.collection.itemsCount"), collection.items),
                                   12, QFont::Normal, ui::NasTextColor::secondary()));
    line->addLayout(texts, 1);

    QPointer<VideoCollectionsPage> self(this);
    const ui::NasIconButton::Look look{.box = 32, .iconSize = 18, .radius = 8, .iconColor = std::nullopt};
    // Makes one button of the row and names it by prefix and collection id. The helper refers to
    // locals of row() and is used within it only, while the click handler copies the page pointer
    // and the action, because it lives on with the button.
    const auto button = [&](ui::NasIcon icon, const char* tip, const QString& name, std::function<void(VideoCollectionsPage&)> run) {
        auto* b = new ui::NasIconButton(icon, look, t(tip), [self, run] {
            if (self) run(*self);
        });
        b->setObjectName(name + collection.id);
        line->addWidget(b);
        return b;
    };
    // The parameter refers into the item list, which a reload replaces; the handlers below capture
    // this copy instead.
    const VideoCollection c = collection;
    auto* up = button(ui::NasIcon::arrowUpward, "video.collection.moveUp", QStringLiteral("collectionUp:"),
                      [c](VideoCollectionsPage& page) { runDetached(page.move(c, -1)); });
    auto* down = button(ui::NasIcon::arrowDownward, "video.collection.moveDown", QStringLiteral("collectionDown:"),
                        [c](VideoCollectionsPage& page) { runDetached(page.move(c, +1)); });
    // The first row cannot go up and the last cannot go down: of three rows, row 0 gets no and
    // yes, row 1 yes and yes, row 2 yes and no. A single row gets neither.
    _moveButtons.push_back({up, index > 0});
    _moveButtons.push_back({down, index + 1 < _items.size()});
    button(ui::NasIcon::edit, "video.collection.edit", QStringLiteral("collectionEdit:"),
           [c](VideoCollectionsPage& page) { runDetached(page.upsert(c)); });
    button(ui::NasIcon::deleteIcon, "common.delete", QStringLiteral("collectionDelete:"),
           [c](VideoCollectionsPage& page) { runDetached(page.remove(c)); });

    auto* card = new ui::NasCard(content, [self, c] {
        if (self) self->open(c);
    }, {12, 10, 12, 10});
    card->setObjectName(QStringLiteral("collection:") + collection.id);
    // The region is returned as the row, with the card inside it, so the menu belongs to the whole
    // row. Its entries are made now, from the collection as loaded.
    return new ui::NasContextMenuRegion(menuEntries(collection), card);
}

QCoro::Task<void> openVideoCollection(QWidget* context, ApiSession& session, VideoCollection collection, std::function<void()> onChanged,
                                      ui::NasImageLoader* images) {
    // The key contains the collection's id, so pages of different collections have different keys.
    QString key = QStringLiteral("collection:") + collection.id;
    // The collection and the callback are captured by value, but the session by reference and the
    // image loader as a plain pointer, so both must outlive the page. The page is made without a
    // parent, and whoever calls the builder decides whether it is embedded.
    VideoPageBuilder builder = [&session, collection, onChanged, images](bool embedded) -> QWidget* {
        return new VideoCollectionDetailPage(session, collection, onChanged, embedded, nullptr, images);
    };
    QCoro::Task<void> opening = openVideoPage(context, std::move(key), std::move(builder));
    co_await std::move(opening);
}

}  // namespace nas

#include "moc_video_collections_page.cpp"
