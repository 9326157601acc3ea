#include "features/video/collections/video_collections_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/collections/video_collection_items_page.h"
#include "features/video/detail/video_detail_router.h"
#include "features/video/dialogs/video_dialog_actions.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/surfaces/nas_card.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace nas {
namespace {

QString t(const char* key) { return nas::tr(QLatin1String(key)); }

}  // namespace

VideoCollectionsPage::VideoCollectionsPage(ApiSession& session, QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent), _session(session), _images(images) {
    setObjectName(QStringLiteral("videoCollectionsPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(16, 12, 16, 12);
    _column->setSpacing(12);
    _column->addWidget(ui::makeLabel(t("video.collection.hint"), 12, QFont::Normal, ui::NasTextColor::secondary()));
    redraw();
    runDetached(load());
}

QCoro::Task<void> VideoCollectionsPage::load() {
    return runVideoLoad<VideoCollectionListResponse>(
        this, _session, _state, [this] { redraw(); }, [](const ApiClient& client) { return client.videoCollectionList(); },
        [this](VideoCollectionListResponse answer) { _items = std::move(answer.items); });
}

QCoro::Task<void> VideoCollectionsPage::merge(VideoCollection source) {
    std::vector<VideoCollection> candidates;
    for (const VideoCollection& collection : _items)
        if (collection.id != source.id) candidates.push_back(collection);
    if (candidates.empty()) {
        ui::NasSnack::show(this, t("video.collection.mergeNoTarget"));
        co_return;
    }
    QPointer<VideoCollectionsPage> self(this);
    QCoro::Task<std::optional<QString>> asking = askMergeTarget(this, source, std::move(candidates));
    const std::optional<QString> target = co_await std::move(asking);
    if (!target || !self) co_return;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        Json body = {{"sourceId", source.id.toStdString()}, {"targetId", target->toStdString()}};
        QCoro::Task<VideoCollection> merging = client->videoCollectionMerge(std::move(body));
        const VideoCollection merged = co_await std::move(merging);
        if (!self) co_return;
        ui::NasSnack::show(this, nas::tr(QStringLiteral("video.collection.merged"), {{QStringLiteral("count"), QString::number(merged.items)}}));
    } catch (const std::exception& failure) {
        if (self) ui::NasSnack::show(this, errorMessageOf(failure), true);
        co_return;  // the list stays as it is
    }
    QCoro::Task<void> reloading = load();
    co_await std::move(reloading);
}

std::vector<ui::NasMenuEntry> VideoCollectionsPage::menuEntries(const VideoCollection& collection) {
    QPointer<VideoCollectionsPage> self(this);
    return {
        {t("common.open"), ui::NasIcon::collectionsBookmark,
         [self, collection] {
             if (self) self->open(collection);
         }},
        {t("video.collection.merge"), ui::NasIcon::mergeType,
         [self, collection] {
             if (self) runDetached(self->merge(collection));
         }},
    };
}

void VideoCollectionsPage::open(const VideoCollection& collection) {
    // The collection's page reloads this list after it changed the collection.
    std::function<void()> reload = [self = QPointer<VideoCollectionsPage>(this)] {
        if (self) runDetached(self->load());
    };
    runDetached(openVideoCollection(this, _session, collection, std::move(reload)));
}

void VideoCollectionsPage::redraw() {
    if (_body) ui::discardWidget(_body);
    if (_state.loading) {
        _body = new ui::NasLoading;
    } else if (_state.error) {
        _body = new ui::NasErrorState(*_state.error, [this] { runDetached(load()); }, QString::fromUtf8("重试"));
        _body->setObjectName(QStringLiteral("collectionsError"));
    } else if (_items.empty()) {
        _body = new ui::NasEmptyState(t("video.collection.empty"), std::nullopt, ui::NasIcon::collectionsBookmark);
    } else {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* holder = new QWidget;
        auto* list = new QVBoxLayout(holder);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(8);
        for (const VideoCollection& collection : _items) list->addWidget(row(collection));
        list->addStretch(1);
        scroll->setWidget(holder);
        _body = scroll;
    }
    _column->addWidget(_body, 1);
}

QWidget* VideoCollectionsPage::row(const VideoCollection& collection) {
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
        line->addWidget(cover);
    } else {
        auto* icon = new ui::NasCoverImage({.url = std::nullopt, .headers = {}, .title = std::nullopt, .icon = ui::NasIcon::collectionsBookmark});
        icon->setFixedSize(24, 24);
        line->addWidget(icon);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::makeLabel(collection.name, 16, QFont::DemiBold, ui::NasTextColor::onSurface()));
    if (!collection.description.value_or(QString()).isEmpty())
        texts->addWidget(ui::makeLabel(*collection.description, 12, QFont::Normal, ui::NasTextColor::secondary()));
    texts->addWidget(ui::makeLabel(nas::tr(QStringLiteral("video.collection.itemsCount"), {{QStringLiteral("count"), QString::number(collection.items)}}),
                                   12, QFont::Normal, ui::NasTextColor::secondary()));
    line->addLayout(texts, 1);
    QPointer<VideoCollectionsPage> self(this);
    auto* card = new ui::NasCard(content, [self, collection] {
        if (self) self->open(collection);
    }, {12, 10, 12, 10});
    card->setObjectName(QStringLiteral("collection:") + collection.id);
    return new ui::NasContextMenuRegion(menuEntries(collection), card);
}

QCoro::Task<std::optional<QString>> askMergeTarget(QWidget* context, VideoCollection source, std::vector<VideoCollection> candidates) {
    auto* dialog = new ui::NasTitledDialog(t("video.collection.mergeTitle"), context);
    dialog->setObjectName(QStringLiteral("collectionMergeDialog"));
    auto* body = new QWidget;
    body->setFixedWidth(420);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* text = ui::makeLabel(nas::tr(QStringLiteral("video.collection.mergeBody"), {{QStringLiteral("source"), source.name}}), 14,
                               QFont::Normal, ui::NasTextColor::onSurface());
    text->setWrapping(true);
    column->addWidget(text);
    auto chosen = std::make_shared<QString>(candidates.front().id);
    std::vector<ui::NasDropdownItem> entries;
    for (const VideoCollection& candidate : candidates) entries.push_back({candidate.id, candidate.name});
    auto* target = new ui::NasDropdown({.initialValue = *chosen,
                                        .items = std::move(entries),
                                        .onChanged = [chosen](const QVariant& value) {
                                            if (!value.isNull() && !value.toString().isEmpty()) *chosen = value.toString();
                                        },
                                        .decoration = ui::NasInputDecoration{t("video.collection.mergeTarget")},
                                        .expanded = true});
    target->setObjectName(QStringLiteral("mergeTarget"));
    column->addWidget(target);
    dialog->setBody(body);
    addCancelAndConfirm(dialog, t("video.collection.merge"), QStringLiteral("merge"));
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    const QString id = *chosen;
    co_return id;
}

QCoro::Task<void> openVideoCollection(QWidget* context, ApiSession& session, VideoCollection collection, std::function<void()> onChanged) {
    QString key = QStringLiteral("collection:") + collection.id;
    VideoPageBuilder builder = [&session, collection, onChanged](bool embedded) -> QWidget* {
        return new VideoCollectionItemsPage(session, collection, onChanged, embedded);
    };
    QCoro::Task<void> opening = openVideoPage(context, std::move(key), std::move(builder));
    co_await std::move(opening);
}

}  // namespace nas
