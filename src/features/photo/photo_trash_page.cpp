/*
 * Lists deleted photos grouped in batches and lets the user restore or finally delete single
 * items, a selection, a batch or everything. load() fetches the batches and opens the first one,
 * and loadItems() fetches the content of the open batch; _items therefore belongs to one batch at
 * a time. Two separate ticket guards drop late answers, one for batch lists and one for item
 * listings. State changes are followed by rebuild(), which makes the view anew from the members.
 * Successful restores and deletions end in a full load(), so counts and batches come from the
 * server again.
 */
#include "features/photo/photo_trash_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/api/models/photo_cleanup.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/surfaces/nas_hoverable.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/shell_back.h"

#include <QScrollArea>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace nas {
namespace {

using nas::t;

// A member of a batch object: absent or null gives none; a value of another type than asked fails the load.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::optional<qint64> numberMember(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) throw FormatError(QStringLiteral("trash batch: %1 is not a number").arg(QLatin1String(key)));
    if (isJsonInt(*v)) return v->get<qint64>();
    const double d = v->get<double>();
    // Infinity and NaN have no whole-number value, so they are refused before the conversion.
    if (!std::isfinite(d)) throw FormatError(QStringLiteral("trash batch: %1 is not a number").arg(QLatin1String(key)));
    // Converting a double beyond the range of qint64 is undefined in C++, and the limits lie just
    // inside that range: 1e19 becomes 9e18.
    return qint64(std::trunc(std::clamp(d, -9.0e18, 9.0e18)));
}

std::optional<QString> textMember(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw FormatError(QStringLiteral("trash batch: %1 is not a text").arg(QLatin1String(key)));
    return jsonString(*v);
}

QString timeText(qint64 seconds) {
    // A time that the formatter refuses with an exception is shown as its bare number of seconds,
    // so one odd value does not prevent the page from being built.
    try {
        return ui::formatDateTimeSec(seconds);
    } catch (...) {
        return QString::number(seconds);
    }
}

// The tooltip is translated here once; a change of language reaches it through the rebuild that
// makes a new button.
ui::NasIconButton* iconButton(ui::NasIcon icon, const char* tooltipKey, const QString& name, std::function<void()> onPressed) {
    auto* button = new ui::NasIconButton(icon, {.box = 34, .iconSize = 20, .radius = 17}, t(tooltipKey), std::move(onPressed));
    button->setObjectName(name);
    return button;
}

}  // namespace

PhotoTrashBatch PhotoTrashBatch::read(const Json& object) {
    PhotoTrashBatch batch;
    batch.batchId = textMember(object, "batchId");
    // A missing count becomes 0, whereas the other fields stay empty, because batchCard() shows
    // their absence: no createdAt gives the legacy title and no daysLeft gives a dash.
    batch.count = numberMember(object, "count").value_or(0);
    batch.createdAt = numberMember(object, "createdAt");
    batch.coverPath = textMember(object, "coverPath");
    batch.daysLeft = numberMember(object, "daysLeft");
    return batch;
}

// More forgiving than the batch reader: a deletedAt that is not a number leaves the field empty
// instead of throwing, and the row then simply has no time line.
PhotoTrashItem PhotoTrashItem::read(const Json& object) {
    PhotoTrashItem item;
    item.id = lenient::textOr(object, "id", QString());
    item.path = lenient::textOr(object, "path", QString());
    const Json* deleted = member(object, "deletedAt");
    if (deleted && deleted->is_number()) item.deletedAt = lenient::wholeOrZero(object, "deletedAt");
    return item;
}

PhotoTrashPage::PhotoTrashPage(PhotoContext context, QWidget* parent) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoTrashPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    // The layout belongs to inner, inside the scope, so rebuild() swaps the content while the
    // scope itself stays. Both _slot and _scope must be set before reload(), which rebuilds at
    // once.
    _slot = new QVBoxLayout(inner);
    _slot->setContentsMargins(0, 0, 0, 0);
    // The shell's back closes the open batch before it leaves the page.
    _scope = new SubPageScope(inner, false, [this] {
        _openBatchId.reset();
        rebuild();
    });
    layout->addWidget(_scope);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    reload();
}

void PhotoTrashPage::reload() { runDetached(load()); }

QCoro::Task<void> PhotoTrashPage::load() {
    QPointer<PhotoTrashPage> self(this);
    const auto ticket = _loads.next();
    // An item listing still on its way belongs to the old batch list. Dropping it here keeps its
    // answer from changing _items or _error during the reload.
    _listings.dropPending();
    _loading = true;
    _error.reset();
    rebuild();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    // Collected in locals, so an entry that fails to parse halfway through leaves the members
    // untouched.
    std::vector<PhotoTrashBatch> batches;
    qint64 total = 0;
    try {
        const Json answer = co_await client->photoTrashBatches();
        const Json* items = member(answer, "items");
        // A missing or null items means an empty trash, while a value of another type is an error.
        // Entries in the list that are not objects are skipped.
        if (items && !items->is_array()) throw FormatError(QStringLiteral("trash batches: items is not a list"));
        if (items)
            for (const Json& entry : *items)
                if (entry.is_object()) batches.push_back(PhotoTrashBatch::read(entry));
        total = lenient::wholeOrZero(answer, "total");
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_loads.isLatest(ticket)) co_return;
        // _loading is cleared along with setting the error, because buildPage() tests _loading
        // first and would otherwise keep showing the loading view.
        _error = failure;
        _loading = false;
        rebuild();
        co_return;
    }
    if (!self || !_loads.isLatest(ticket)) co_return;
    _batches = std::move(batches);
    _total = total;
    // Items and ticks refer to the earlier listing and may name photos that were just restored or
    // deleted.
    _items.clear();
    _selected.clear();
    _loading = false;
    // The first batch is opened after each load, whichever one was open before. An empty trash
    // leaves none open, and no listing is requested.
    _openBatchId = _batches.empty() ? std::nullopt : std::optional<QString>(_batches.front().key());
    rebuild();
    if (_openBatchId) co_await loadItems(*_openBatchId);
}

// The key is taken by value because _openBatchId, from which load() passes it, can change during
// the wait.
QCoro::Task<void> PhotoTrashPage::loadItems(QString key) {
    QPointer<PhotoTrashPage> self(this);
    const auto ticket = _listings.next();
    _itemsLoading = true;
    rebuild();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::vector<PhotoTrashItem> items;
    std::exception_ptr failure;
    try {
        const Json answer = co_await client->photoTrashList(kListLimit, key);
        const Json* list = member(answer, "items");
        // Unlike in load(), a missing or malformed list counts as empty, and the open batch then
        // shows its empty message.
        if (list && list->is_array())
            for (const Json& entry : *list)
                if (entry.is_object()) items.push_back(PhotoTrashItem::read(entry));
    } catch (...) {
        // Kept for later so that success and failure pass the same two tests below; a failure for
        // a batch no longer open is not shown.
        failure = std::current_exception();
    }
    if (!self || !_listings.isLatest(ticket)) co_return;
    _itemsLoading = false;
    // A listing applies only while its batch is still the open one.
    if (_openBatchId != key) {
        rebuild();
        co_return;
    }
    if (failure) {
        // Replaces the whole page with the error state, whose retry starts again from the batch
        // list.
        _error = failure;
    } else {
        _items = std::move(items);
        _selected.clear();
    }
    rebuild();
}

void PhotoTrashPage::toggleBatch(const QString& key) {
    // Tapping the open batch closes it. The pending listing is dropped and will not clear
    // _itemsLoading any more, so that is done here.
    if (_openBatchId == key) {
        _listings.dropPending();
        _itemsLoading = false;
        _openBatchId.reset();
        rebuild();
        return;
    }
    _openBatchId = key;
    // Emptied before the new listing is requested, so that rows of the former batch cannot appear
    // under the new one. loadItems() does the rebuild.
    _items.clear();
    runDetached(loadItems(key));
}

void PhotoTrashPage::toggleSelected(const QString& id) {
    // removeOne() reports whether the id was there: if so it is now gone, otherwise it is
    // appended. An id is thus held at most once.
    if (!_selected.removeOne(id)) _selected.push_back(id);
    // The restore button in the toolbar gets its action at build time, depending on whether the
    // selection is empty, so it has to be made anew.
    rebuild();
}

QCoro::Task<void> PhotoTrashPage::restore(std::optional<QString> batchId, QStringList ids) {
    // Holds the batch id, the ids or both, as given. Restoring two ticked items 7 and 9 sends
    // {"ids": ["7", "9"]} without a batchId.
    Json body = Json::object();
    if (batchId) body["batchId"] = jsonOf(*batchId);
    if (!ids.isEmpty()) {
        Json list = Json::array();
        for (const QString& id : ids) list.push_back(jsonOf(id));
        body["ids"] = list;
    }
    // With neither a batch nor ids there is nothing to restore, and no request is sent.
    if (body.empty()) co_return;
    QPointer<PhotoTrashPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const PhotoCleanupUndoResponse answer = co_await client->photoTrashRestore(body);
        if (!self) co_return;
        ui::NasSnack::show(this, [n = answer.restored] { return countedText(QStringLiteral("photo.trash.restored"), n, QStringLiteral("n")); });
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText(std::current_exception()), true);
        co_return;
    }
    // Without a test of the page, because it was tested after the request and there has been no
    // wait since.
    co_await load();
}

QCoro::Task<void> PhotoTrashPage::empty(std::optional<QString> batchId) {
    QPointer<PhotoTrashPage> self(this);
    // The question depends on the scope: with a batch id it asks about that batch, without one
    // about the whole trash.
    const ui::NasConfirmDialog::Texts texts{t("photo.trash.clear"), t(batchId ? "photo.trash.clearBatchConfirm" : "photo.trash.clearConfirm"),
                                            t("common.delete"), t("common.cancel")};
    const bool yes = co_await ui::NasConfirmDialog::show(this, texts);
    if (!yes || !self) co_return;
    // In contrast to restore(), an empty object is sent here as well; it is the request for the
    // whole trash, reached after the user has confirmed.
    Json body = Json::object();
    if (batchId) body["batchId"] = jsonOf(*batchId);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        co_await client->photoTrashEmpty(body);
        if (!self) co_return;
        ui::NasSnack::show(this, ui::translated("photo.trash.cleared"));
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText(std::current_exception()), true);
        co_return;
    }
    co_await load();
}

void PhotoTrashPage::rebuild() {
    // Kept in step with the open batch on each rebuild: while one is open, back closes it, and
    // with none open back leaves the page. Code that changes _openBatchId must therefore rebuild.
    _scope->setActive(_openBatchId.has_value());
    ui::replaceChild(_slot->parentWidget(), _content, buildPage());
}

QWidget* PhotoTrashPage::buildPage() {
    // Loading comes before the error, and both replace the whole page, toolbar included.
    if (_loading) return new ui::NasLoading;
    if (_error) return new ui::NasErrorState(*_error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry")));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto* toolbar = new QHBoxLayout;
    // The number of items is the total reported by the server, not a sum over the batches; the
    // number of batches is counted from the list.
    const QString summary = t("photo.trash.batches", {{QStringLiteral("n"), countedText(QStringLiteral("count.items"), _total)}, {QStringLiteral("b"), countedText(QStringLiteral("count.batches"), qint64(_batches.size()))}});
    ui::NasElidedLabel* summaryLabel = ui::makeLabel(summary, 12, QFont::Normal, ui::NasTextColor::secondary());
    summaryLabel->setObjectName(QStringLiteral("trashSummary"));
    toolbar->addWidget(summaryLabel, 1);
    auto* restoreSelected = new PhotoTextButton(ui::NasIcon::restore, t("photo.trash.restore"),
                                                _selected.isEmpty() ? std::function<void()>() : [this] { runDetached(restore(std::nullopt, _selected)); });
    restoreSelected->setObjectName(QStringLiteral("trashRestoreSelected"));
    toolbar->addWidget(restoreSelected);
    auto* emptyAll = new PhotoTextButton(ui::NasIcon::deleteForever, t("photo.trash.clear"),
                                         _batches.empty() ? std::function<void()>() : [this] { runDetached(empty(std::nullopt)); });
    emptyAll->setObjectName(QStringLiteral("trashEmptyAll"));
    toolbar->addWidget(emptyAll);
    column->addLayout(toolbar);

    // The toolbar stays visible above the empty state, with no action behind its delete button.
    if (_batches.empty()) {
        column->addWidget(new ui::NasEmptyState(t("photo.trash.empty"), std::nullopt, ui::NasIcon::deleteIcon), 1);
        return page;
    }
    auto* list = new QWidget;
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);
    for (const PhotoTrashBatch& batch : _batches) cards->addWidget(batchCard(batch));
    cards->addStretch(1);
    column->addWidget(photoScroll(list), 1);
    return page;
}

QWidget* PhotoTrashPage::batchCard(const PhotoTrashBatch& batch) {
    // A copy, since the callbacks below outlive this call and batch refers into _batches, which a
    // load replaces.
    const QString key = batch.key();
    const bool open = _openBatchId == key;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* header = new ui::NasHoverable;
    header->setObjectName(QStringLiteral("trashBatch:") + key);
    auto* headContent = new QWidget;
    auto* row = new QHBoxLayout(headContent);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Fetched and decoded at 96, twice the 48 px edge, which leaves enough pixels for a display
    // scaled to 200 %.
    row->addWidget(photoThumbSquare(_context, batch.coverPath,
                                    {.edge = 48, .fetchSize = 96, .decodeWidth = 96, .radius = 8, .failedIcon = ui::NasIcon::brokenImage,
                                     .emptyIcon = ui::NasIcon::deleteIcon, .emptyIconSize = 28}));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    ui::NasElidedLabel* title =
        ui::makeLabel(batch.createdAt ? timeText(*batch.createdAt) : t("photo.trash.legacy"), 14, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("batchTitle"));
    texts->addWidget(title);
    const QString meta = t("photo.trash.batchMeta", {{QStringLiteral("n"), countedText(QStringLiteral("count.items"), batch.count)},
                                                      {QStringLiteral("days"), batch.daysLeft ? countedText(QStringLiteral("count.days"), *batch.daysLeft) : QStringLiteral("-")}});
    ui::NasElidedLabel* metaLabel = ui::makeLabel(meta, 12, QFont::Normal, ui::NasTextColor::secondary());
    metaLabel->setObjectName(QStringLiteral("batchMeta"));
    texts->addWidget(metaLabel);
    row->addLayout(texts, 1);
    row->addWidget(iconButton(ui::NasIcon::restore, "photo.trash.restoreBatch", QStringLiteral("restoreBatch:") + key,
                              [this, key] { runDetached(restore(key, {})); }));
    row->addWidget(iconButton(ui::NasIcon::deleteSweep, "photo.trash.clearBatch", QStringLiteral("emptyBatch:") + key,
                              [this, key] { runDetached(empty(key)); }));
    row->addWidget(new PhotoIcon(open ? ui::NasIcon::expandLess : ui::NasIcon::expandMore, 22));
    header->setContent(headContent);
    header->setOnTap([this, key] { toggleBatch(key); });
    column->addWidget(header);

    // Just the open batch gets rows, because _items holds the content of that one alone. It shows
    // a progress bar during the request, then either the empty message or the items.
    if (open) {
        if (_itemsLoading) {
            column->addWidget(new PhotoLinearProgress);
        } else if (_items.empty()) {
            ui::NasElidedLabel* none = ui::makeLabel(t("photo.trash.batchEmpty"), 12, QFont::Normal, ui::NasTextColor::secondary());
            none->setObjectName(QStringLiteral("batchEmpty"));
            column->addWidget(none);
        }
        if (!_itemsLoading) {
            for (const PhotoTrashItem& item : _items) {
                auto* line = new QWidget;
                line->setObjectName(QStringLiteral("trashItem:") + item.id);
                auto* h = new QHBoxLayout(line);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(10);
                QCheckBox* tick = ui::makeNasCheckBox(QString());
                tick->setObjectName(QStringLiteral("tick"));
                // The box is new after each rebuild and takes its state from _selected, which is
                // the one place where ticks are kept.
                tick->setChecked(_selected.contains(item.id));
                const QString id = item.id;
                // clicked is emitted for the user's clicks and not by setChecked(), so restoring
                // the tick above cannot flip the selection.
                connect(tick, &QCheckBox::clicked, this, [this, id] { toggleSelected(id); });
                h->addWidget(tick);
                auto* lines = new QVBoxLayout;
                lines->setSpacing(0);
                lines->addWidget(ui::makeLabel(item.path, 13, QFont::Normal, ui::NasTextColor::onSurface()));
                // Items without a deletion time get the path alone.
                if (item.deletedAt) lines->addWidget(ui::makeLabel(timeText(*item.deletedAt), 11, QFont::Normal, ui::NasTextColor::secondary()));
                h->addLayout(lines, 1);
                h->addWidget(iconButton(ui::NasIcon::restore, "photo.trash.restore", QStringLiteral("restoreItem"),
                                        [this, id] { runDetached(restore(std::nullopt, {id})); }));
                column->addWidget(line);
            }
        }
    }
    return new ui::NasCard(body, {}, QMargins(14, 12, 14, 12));
}

}  // namespace nas

#include "moc_photo_trash_page.cpp"
