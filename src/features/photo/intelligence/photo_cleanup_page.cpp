/*
 * Finds groups of duplicate or similar photos through a server preview, lets the user choose which
 * photo of a group to keep, and sends the choices off as one batch that can be undone.
 * _previewNow() fills _groups, taps and ticks change _choices, and _apply() turns both into a
 * request and then previews again. Larger state changes go through rebuild(), which makes the
 * whole list anew, whereas a choice refreshes one card and the apply bar. The requests are
 * coroutines that may outlive the page, so they check a guarded pointer before touching members
 * after a wait. A scan of the picture hashes runs on the server and is followed by polling until
 * it ends, which starts a new preview.
 */
#include "features/photo/intelligence/photo_cleanup_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

}  // namespace

// What a group card shows that changes with the choices.
struct PhotoCleanupPage::Card {
    // The widgets belong to the list and go away with it on a rebuild. Guarded pointers become
    // null then, which refreshCard() checks before it uses each of them.
    QPointer<QCheckBox> tick;
    QPointer<QLabel> keep;
    QPointer<CleanupStrip> strip;
};

// The size is fixed from the number of items, so the scroll area around the strip scrolls it
// sideways instead of squeezing the tiles. _items has to be set before sizeHint() is called.
CleanupStrip::CleanupStrip(const PhotoContext& context, const PhotoCleanupGroup& group, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), _context(context), _items(group.items), _onTap(std::move(onTap)) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

// There is no gap after the last tile: three items take three edges and two gaps. For an empty
// group the sum would be -kGap, so the width is held at 1 or more.
QSize CleanupStrip::sizeHint() const { return {std::max(1, int(_items.size()) * (kEdge + kGap) - kGap), kEdge}; }

void CleanupStrip::setKept(const QString& id) {
    if (_kept == id) return;
    _kept = id;
    update();
}

// Gives the index of the tile at a point, or -1 for a gap or a place outside the tiles. Negative x
// is refused first because integer division rounds towards zero: x = -1 would otherwise count as
// tile 0.
int CleanupStrip::itemAt(const QPoint& pos) const {
    if (pos.y() < 0 || pos.y() >= kEdge || pos.x() < 0) return -1;
    const int index = pos.x() / (kEdge + kGap);
    return index < int(_items.size()) && pos.x() - index * (kEdge + kGap) < kEdge ? index : -1;
}

// Paints just the tiles that touch the exposed area and asks for their thumbnails on the way. A
// long group in a scroll area thus loads its pictures as the user scrolls to them.
void CleanupStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    const MediaUrls media = _context.media();
    for (int i = 0; i < int(_items.size()); ++i) {
        const QRectF box(i * (kEdge + kGap), 0, kEdge, kEdge);
        if (!event->rect().intersects(box.toAlignedRect())) continue;
        // Fetched the first time the tile is painted, that is, once it is in view.
        if (!_tickets.count(i)) {
            // The loader may answer after the strip is gone, for instance after a rebuild, so the
            // callback goes through a guarded pointer. The stored ticket also marks the tile as
            // requested, so a failed picture is not asked for again on each repaint of this strip.
            QPointer<CleanupStrip> self(this);
            _tickets[i] = _context.loader().load(QUrl(media.thumbnail(_items[size_t(i)].path, 240)), _context.authHeaders(), 200,
                                                 [self, i](const QImage& image) {
                                                     if (!self) return;
                                                     self->_images[i] = image;
                                                     self->update();
                                                 });
        }
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(box, 4, 4);
        painter.setClipPath(clip);
        painter.fillRect(box, c.surfaceContainerHighestOrSurface());
        const auto image = _images.find(i);
        // A tile has three states: a usable image is drawn, a null image means that loading ended
        // without one and gives the broken picture icon, and no entry means that it is still
        // loading. The last shows the plain fill, unless the item is absent, which gets the icon
        // at once.
        if (image != _images.end() && !image->second.isNull()) {
            // The picture covers the tile and the clip cuts off the excess. In a box of 100 px a
            // picture of 400 by 200 is scaled to 200 by 100 and starts 50 px left of the box, so
            // that its middle is seen.
            const QSizeF size = QSizeF(image->second.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(), size.height()), image->second);
        } else if (image != _images.end() || _items[size_t(i)].absent) {
            ui::paintIcon(painter, ui::NasIcon::brokenImage, QRectF(box.center().x() - 14, box.center().y() - 14, 28, 28), c.onSurfaceVariantOrOnSurface());
        }
        // Drawn over the picture or the icon, this dims an absent item by about a third (90 of
        // 255).
        if (_items[size_t(i)].absent) painter.fillRect(box, QColor(0, 0, 0, 90));
        painter.restore();
        // The frame is drawn after restore(), so the clip of the tile does not cut it. A pen of 3
        // px reaches 1.5 px to either side of its path, and the inset of 1.5 keeps it within the
        // tile.
        if (_items[size_t(i)].id == _kept) {
            painter.setPen(QPen(c.primary, 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
        }
    }
}

void CleanupStrip::mouseReleaseEvent(QMouseEvent* event) {
    const int index = itemAt(event->position().toPoint());
    if (index >= 0 && event->button() == Qt::LeftButton && _onTap) _onTap(index);
}

// Shows the empty page first and then loads the batches, the trash count and the hash status. The
// preview itself is not started here: the user asks for it with the button that buildList() offers
// while there are no groups.
PhotoCleanupPage::PhotoCleanupPage(PhotoContext context, bool /*embedded*/, QWidget* parent) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoCleanupPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* listHost = new QWidget;
    _listSlot = new QVBoxLayout(listHost);
    _listSlot->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listHost, 1);
    _applyBar = new QWidget;
    auto* bar = new QHBoxLayout(_applyBar);
    bar->setContentsMargins(16, 8, 16, 12);
    layout->addWidget(_applyBar);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    rebuild();
    runDetached(_loadParts(true));
}

// Defined here rather than in the class because Card is a complete type only in this file, and
// destroying the entries of _cards needs the complete type.
PhotoCleanupPage::~PhotoCleanupPage() = default;

// The tasks start when they are called, so the requests run side by side and are merely awaited in
// turn. Each is awaited even after another has failed, but only the first failure is shown: with
// both batches and trash failing, the user sees one message, that of the batches.
QCoro::Task<void> PhotoCleanupPage::_loadParts(bool withScan) {
    QPointer<PhotoCleanupPage> self(this);
    QCoro::Task<LiveText> batches = _loadBatches();
    QCoro::Task<LiveText> trash = _loadTrashCount();
    std::optional<QCoro::Task<LiveText>> scan;
    if (withScan) scan.emplace(_loadPhash());
    LiveText failure = co_await std::move(batches);
    if (LiveText next = co_await std::move(trash); !failure) failure = next;
    if (scan)
        if (LiveText next = co_await std::move(*scan); !failure) failure = next;
    if (self && failure) ui::NasSnack::show(this, failure, true);
}

// Failures are returned, not shown, so that _loadParts() can join those of several requests into
// one message. An empty text means success. On failure the earlier batches stay in place.
QCoro::Task<LiveText> PhotoCleanupPage::_loadBatches() {
    QPointer<PhotoCleanupPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::exception_ptr failure;
    try {
        PhotoCleanupBatchList list = co_await client->photoCleanupBatches();
        if (self) {
            _batches = std::move(list.items);
            rebuild();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_return failure ? LiveText::withFailure(QStringLiteral("common.loadFailed"), failure) : LiveText();
}

// Of the answer just the total is used. _trashTotal stays unset until a request has succeeded, and
// controlCard() leaves out the count until then, so that an unknown number does not look like
// zero.
QCoro::Task<LiveText> PhotoCleanupPage::_loadTrashCount() {
    QPointer<PhotoCleanupPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::exception_ptr failure;
    try {
        const Json answer = co_await client->photoTrashList(1);
        if (self) {
            _trashTotal = lenient::wholeOrZero(answer, "total");
            rebuild();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_return failure ? LiveText::withFailure(QStringLiteral("common.loadFailed"), failure) : LiveText();
}

// Reads the state of the hash scan once. It does not start the polling, which happens only in
// _scanPhash().
QCoro::Task<LiveText> PhotoCleanupPage::_loadPhash() {
    QPointer<PhotoCleanupPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::exception_ptr failure;
    try {
        PhotoPhashStatus status = co_await client->photoPhashStatus();
        if (self) {
            _phash = status;
            rebuild();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_return failure ? LiveText::withFailure(QStringLiteral("common.loadFailed"), failure) : LiveText();
}

// Several previews can overlap, for example one from the retry button and one from the end of a
// scan. Each takes a ticket, and just the latest may write its outcome. The old groups stay in
// view while the new ones load, and they also stay after a failure.
QCoro::Task<void> PhotoCleanupPage::_previewNow(bool keepResult) {
    QPointer<PhotoCleanupPage> self(this);
    const auto ticket = _previews.next();
    _loading = true;
    _error.reset();
    // The choices refer to the groups of the earlier answer, so they are dropped before the new
    // one arrives. This also hides the apply bar.
    _choices.clear();
    // _apply() passes true, because the card with the undo button for the batch it has just made
    // must survive the preview that follows.
    if (!keepResult) {
        _lastBatchId.clear();
        _lastTrashed = 0;
    }
    rebuild();
    PhotoCleanupPreviewBody body;
    body.similarity = kSimilarity;
    body.includeSimilar = _includeSimilar;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoCleanupPreviewResponse preview = co_await client->photoCleanupPreview(body);
        // An overtaken answer leaves _loading as it is: the newer request is still running and
        // resets it itself.
        if (!self || !_previews.isLatest(ticket)) co_return;
        // The groups are read here, once per answer, never while painting.
        _groups = CleanupGroups::read(preview);
        _preview = std::move(preview);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_previews.isLatest(ticket)) co_return;
        _error = failure;
    }
    _loading = false;
    rebuild();
}

// Sends the choices after a confirmation, then reloads what they changed. The plan is made before
// the dialog opens and stays the same during it, so the number of groups the user confirms is the
// number sent.
QCoro::Task<void> PhotoCleanupPage::_apply() {
    if (!_groups || _choices.empty()) co_return;
    QPointer<PhotoCleanupPage> self(this);
    const CleanupChoices::Plan plan = _choices.plan(*_groups);
    // A plan that cannot be carried out names its problem as a text key. It is shown and the
    // choices are kept, so the user can correct them.
    if (!plan.problemKey.isEmpty()) {
        ui::NasSnack::show(this, ui::translated(plan.problemKey));
        co_return;
    }
    const ui::NasConfirmDialog::Texts texts{t("ui.photo.007"),
                                            countedText(QStringLiteral("photo.cleanupConfirm"), plan.body.groups.size(), QStringLiteral("groups")),
                                            t("ui.photo.008"), t("common.cancel")};
    const bool yes = co_await ui::NasConfirmDialog::show(this, texts);
    if (!yes || !self) co_return;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const PhotoCleanupApplyResponse answer = co_await client->photoCleanupApply(plan.body);
        if (!self) co_return;
        _lastBatchId = answer.batchId;
        _lastTrashed = answer.trashed;
        // Cleared as soon as the server has accepted the batch, so the apply bar disappears and
        // the same choices cannot be sent again while the new preview is loading.
        _choices.clear();
        rebuild();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.errorWith"), failure));
        co_return;
    }
    // The preview comes first, as the groups have changed; then the batches and the trash count.
    // The hash status is left out of this reload.
    co_await _previewNow(true);
    if (self) co_await _loadParts(false);
}

// Serves both the card of the last batch and the list of batches. The id is taken by value,
// because the button and the batch it came from may be gone before the answer arrives. After a
// failure nothing is reloaded, so the undo buttons stay for another try.
QCoro::Task<void> PhotoCleanupPage::_undo(QString batchId) {
    QPointer<PhotoCleanupPage> self(this);
    PhotoCleanupUndoBody body;
    body.batchId = batchId;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const PhotoCleanupUndoResponse answer = co_await client->photoCleanupUndo(body);
        if (!self) co_return;
        // The message is passed as a function holding the number, not as a finished text, so it
        // can be made again in another language.
        ui::NasSnack::show(this, [n = answer.restored] { return countedText(QStringLiteral("photo.cleanupRestored"), n); });
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("photo.undoFailed"), failure));
        co_return;
    }
    co_await _loadParts(false);
    if (self) co_await _previewNow();
}

// Only asks the server to begin; the progress comes from the polling set up afterwards. If the
// start fails, no timer is made and the reason is shown.
QCoro::Task<void> PhotoCleanupPage::_scanPhash() {
    QPointer<PhotoCleanupPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        co_await client->photoPhashScan();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure));
        co_return;
    }
    if (!self) co_return;
    // At most one timer may run. One left from an earlier start would ask for the status in
    // parallel, and both would start a preview at the end.
    delete _poll;
    _poll = new ui::NasPollTimer(this, std::chrono::seconds(2), [self]() -> QCoro::Task<void> {
        if (self) co_await self->pollPhash();
    });
}

// One step of the polling. A failed request is passed over in silence, since the next step tries
// again, and the last known status stays in view.
QCoro::Task<void> PhotoCleanupPage::pollPhash() {
    QPointer<PhotoCleanupPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoPhashStatus status;
    try {
        status = co_await client->photoPhashStatus();
    } catch (...) {
        co_return;  // the poll goes on
    }
    if (!self) co_return;
    _phash = status;
    rebuild();
    // The scan may have changed which photos count as similar, so its end leads to a new preview.
    // The timer is removed with deleteLater() because this code is itself called from the timer's
    // function and must not destroy it while it runs.
    if (!status.running) {
        _poll->deleteLater();
        _poll = nullptr;
        co_await _previewNow();
    }
}

// The switch changes what the next preview asks for. Groups already shown stay as they are until
// then.
void PhotoCleanupPage::setIncludeSimilar(bool on) {
    _includeSimilar = on;
    rebuild();
}

// Called by the tick of a card. It refreshes that card and the bar instead of calling rebuild(),
// so the pictures already loaded and the scroll positions are kept. A key that no longer belongs
// to a group is ignored.
void PhotoCleanupPage::selectGroup(const QString& key, bool selected) {
    if (!_groups) return;
    const PhotoCleanupGroup* group = _groups->find(key);
    if (!group) return;
    _choices.setSelected(*group, selected);
    refreshCard(key);
    refreshApplyBar();
}

// The index comes from the strip and is checked against the group as it is now. When keep()
// returns false there is nothing to refresh.
void PhotoCleanupPage::tapItem(const QString& key, int index) {
    if (!_groups) return;
    const PhotoCleanupGroup* group = _groups->find(key);
    if (!group || index < 0 || index >= int(group->items.size())) return;
    if (!_choices.keep(*group, group->items[size_t(index)])) return;
    refreshCard(key);
    refreshApplyBar();
}

// Names the kept photo by its place, counted from 1: if the third item is kept, the label carries
// the number 3, matching the framed tile. If no item has the kept id, another text stands in for
// the number.
QString PhotoCleanupPage::keepLabel(const PhotoCleanupGroup& group) const {
    const QString kept = _choices.keptId(group);
    for (int i = 0; i < int(group.items.size()); ++i)
        if (group.items[size_t(i)].id == kept)
            return nas::tr(QStringLiteral("photo.keepLabel"),
                           {{QStringLiteral("value"), nas::tr(QStringLiteral("photo.keepSelected"), {{QStringLiteral("index"), QString::number(i + 1)}})}});
    return nas::tr(QStringLiteral("photo.keepLabel"), {{QStringLiteral("value"), t("ui.photo.hc8d09c")}});
}

// Brings the tick, the label and the frame of one card in line with _choices. All three are set
// together because a tap on a photo may change the selection, and a tick may change the kept
// photo.
void PhotoCleanupPage::refreshCard(const QString& key) {
    const auto it = _cards.find(key);
    if (it == _cards.end() || !_groups) return;
    const PhotoCleanupGroup* group = _groups->find(key);
    if (!group) return;
    Card& card = *it->second;
    if (card.tick) {
        // Without the blocker, setChecked() would emit toggled and lead back into selectGroup() as
        // if the user had clicked.
        const QSignalBlocker quiet(card.tick);
        card.tick->setChecked(_choices.isSelected(key));
    }
    if (card.keep) card.keep->setText(keepLabel(*group));
    if (card.strip) card.strip->setKept(_choices.keptId(*group));
}

// The button carries the number of chosen groups in its text, so it is made anew after each
// change. Without choices the bar is emptied and hidden.
void PhotoCleanupPage::refreshApplyBar() {
    QLayout* bar = _applyBar->layout();
    ui::discardLayoutItems(bar);
    _applyBar->setVisible(!_choices.empty());
    if (_choices.empty()) return;
    auto* apply = new ui::NasButton(countedText(QStringLiteral("photo.cleanupPick"), _choices.size()),
                                    ui::NasButton::Variant::filled, [this] { runDetached(_apply()); });
    apply->setObjectName(QStringLiteral("cleanupApply"));
    bar->addWidget(apply);
}

// _cards has to be cleared before buildList() runs, since groupCard() registers the new cards in
// it. The other way round, the new entries would be lost and later choices would not show.
void PhotoCleanupPage::rebuild() {
    _cards.clear();
    ui::replaceChild(_listSlot->parentWidget(), _list, buildList());
    refreshApplyBar();
}

// Builds the list from the current state alone. Several parts can stand together: during a new
// preview the spinner appears above the old groups, and after a failure the error does.
QWidget* PhotoCleanupPage::buildList() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    column->addWidget(controlCard());
    if (!_lastBatchId.isEmpty()) {
        auto* body = new QWidget;
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new PhotoIcon(ui::NasIcon::checkCircle, 24, ui::NasTextColor::onSurface()));
        auto* texts = new QVBoxLayout;
        ui::NasElidedLabel* done = ui::makeLabel(countedText(QStringLiteral("photo.cleanupDone"), _lastTrashed), 14,
                                                 QFont::DemiBold, ui::NasTextColor::onSurface());
        done->setObjectName(QStringLiteral("cleanupDone"));
        texts->addWidget(done);
        texts->addWidget(ui::makeLabel(t("photo.cleanupBatch"), 12, QFont::Normal,
                                       ui::NasTextColor::secondary()));
        row->addLayout(texts, 1);
        // The button keeps its own copy of the id, so it undoes the batch its card was made for.
        const QString batch = _lastBatchId;
        auto* undo = new ui::NasButton(t("ui.photo.015"), ui::NasButton::Variant::text, [this, batch] { runDetached(_undo(batch)); });
        undo->setObjectName(QStringLiteral("cleanupUndoLast"));
        row->addWidget(undo);
        auto* card = new ui::NasCard(body, {}, QMargins(14, 12, 14, 12));
        card->setObjectName(QStringLiteral("cleanupResult"));
        column->addWidget(card);
    }
    if (_loading) column->addWidget(new ui::NasLoading);
    if (_error) column->addWidget(new ui::NasErrorState(*_error, [this] { runDetached(_previewNow()); }, nas::tr(QStringLiteral("common.retry"))));
    // The introduction belongs to a page that has no groups, no error and no request running, so
    // it gives way for good once a preview has succeeded.
    if (!_loading && !_groups && !_error) {
        auto* intro = new QWidget;
        intro->setObjectName(QStringLiteral("cleanupIntro"));
        auto* lines = new QVBoxLayout(intro);
        ui::NasElidedLabel* text = ui::makeLabel(t("ui.photo.016"), 14, QFont::Normal, ui::NasTextColor::secondary());
        text->setWrapping(true);
        text->setAlignment(Qt::AlignCenter);
        lines->addWidget(text);
        auto* start = new ui::NasButton(t("ui.photo.017"), ui::NasButton::Variant::filled, [this] { runDetached(_previewNow()); });
        start->setObjectName(QStringLiteral("cleanupPreview"));
        lines->addWidget(start, 0, Qt::AlignHCenter);
        column->addWidget(intro);
    }
    // The earlier batches are inside this block too, so they come into view with the first
    // successful preview, even though they were loaded at the start.
    if (_groups) {
        if (_groups->skipped > 0) {
            ui::NasElidedLabel* skipped =
                ui::makeLabel(countedText(QStringLiteral("photo.cleanup.skippedGroups"), _groups->skipped), 12,
                              QFont::Normal, ui::NasTextColor::secondary());
            skipped->setObjectName(QStringLiteral("cleanupSkipped"));
            column->addWidget(skipped);
        }
        column->addWidget(section("ui.photo.h5d432d", _groups->duplicate, QString()));
        column->addWidget(section("ui.photo.h2644db", _groups->nameDuplicate, QString()));
        column->addWidget(section("ui.photo.h93fa35", _groups->similar, _groups->similarNote));
        column->addWidget(ui::makeLabel(t("ui.photo.018"), 15, QFont::DemiBold, ui::NasTextColor::onSurface()));
        for (const PhotoCleanupBatch& batch : _batches) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("batch:") + batch.id);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 4, 0, 4);
            // A batch with an undo time has been taken back already: it stays in the list as
            // history, with another icon and text and without a button.
            const bool undone = batch.undoneAt.has_value();
            line->addWidget(new PhotoIcon(undone ? ui::NasIcon::undo : ui::NasIcon::history, 20));
            auto* texts = new QVBoxLayout;
            texts->addWidget(ui::makeLabel(cleanupKindLabel(batch.kind) + QStringLiteral(" · ") + batch.summary, 14, QFont::Normal, ui::NasTextColor::onSurface()));
            texts->addWidget(ui::makeLabel(t(undone ? "ui.photo.020" : "ui.photo.019"), 12, QFont::Normal, ui::NasTextColor::secondary()));
            line->addLayout(texts, 1);
            if (!undone) {
                const QString id = batch.id;
                auto* undo = new ui::NasButton(t("ui.photo.015"), ui::NasButton::Variant::text, [this, id] { runDetached(_undo(id)); });
                undo->setObjectName(QStringLiteral("undoBatch"));
                line->addWidget(undo);
            }
            column->addWidget(row);
        }
    }
    column->addStretch(1);
    return photoScroll(content);
}

QWidget* PhotoCleanupPage::controlCard() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(ui::makeLabel(t("photo.cleanup.phash"), 15, QFont::DemiBold, ui::NasTextColor::onSurface()));
    // Three cases: no status has arrived yet, a scan is running with its phase and percentage, or
    // the scan is at rest with the number of groups and the threshold used.
    QString status;
    if (!_phash) status = t("photo.cleanup.phashUnknown");
    else if (_phash->running)
        status = nas::tr(QStringLiteral("photo.cleanup.phashRunning"), {{QStringLiteral("phase"), _phash->phase}, {QStringLiteral("percent"), QString::number(_phash->percent)}});
    else
        status = countedText(QStringLiteral("photo.cleanup.phashDone"), _phash->groups, {{QStringLiteral("threshold"), QString::number(_phash->threshold)}});
    ui::NasElidedLabel* statusLabel = ui::makeLabel(status, 12, QFont::Normal, ui::NasTextColor::secondary());
    statusLabel->setObjectName(QStringLiteral("phashStatus"));
    texts->addWidget(statusLabel);
    top->addLayout(texts, 1);
    const bool running = _phash && _phash->running;
    // During a scan the button gets an empty function and is disabled as well, so a second scan
    // cannot be started from here. Each poll rebuilds the card, which brings the button back once
    // the scan has ended.
    auto* scan = new ui::NasButton(t("photo.cleanup.phashScan"), ui::NasButton::Variant::outlined,
                                   running ? std::function<void()>() : std::function<void()>([this] { runDetached(_scanPhash()); }));
    scan->setObjectName(QStringLiteral("phashScan"));
    scan->setEnabled(!running);
    top->addWidget(scan);
    column->addLayout(top);
    if (running) column->addWidget(new PhotoLinearProgress);
    auto* similarRow = new QHBoxLayout;
    auto* similar = new ui::NasSwitch(_includeSimilar, [this](bool on) { setIncludeSimilar(on); });
    similar->setObjectName(QStringLiteral("includeSimilar"));
    similarRow->addWidget(similar);
    similarRow->addWidget(ui::makeLabel(t("ui.photo.014"), 14, QFont::Normal, ui::NasTextColor::onSurface()), 1);
    if (_trashTotal) {
        ui::NasElidedLabel* trash = ui::makeLabel(nas::tr(QStringLiteral("photo.cleanup.trashCount"), {{QStringLiteral("count"), QString::number(*_trashTotal)}}),
                                                  12, QFont::Normal, ui::NasTextColor::secondary());
        trash->setObjectName(QStringLiteral("trashCount"));
        similarRow->addWidget(trash);
    }
    column->addLayout(similarRow);
    if (_preview)
        column->addWidget(ui::makeLabel(nas::tr(QStringLiteral("photo.cleanup.md5Hint"), {{QStringLiteral("missing"), countedText(QStringLiteral("count.photos"), _preview->missingMd5)},
                                                                                           {QStringLiteral("candidates"), countedText(QStringLiteral("count.candidates"), _preview->md5Candidates)}}),
                                        12, QFont::Normal, ui::NasTextColor::secondary()));
    return new ui::NasCard(body, {}, QMargins(14, 12, 14, 12));
}

// An empty list gives an empty box rather than null, because buildList() adds the result to its
// column without a check.
QWidget* PhotoCleanupPage::section(const char* titleKey, const std::vector<PhotoCleanupGroup>& groups, const QString& note) {
    auto* box = new QWidget;
    if (groups.empty()) return box;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(ui::makeLabel(t(titleKey), 15, QFont::DemiBold, ui::NasTextColor::onSurface()));
    // The server answers at most a page of groups: a full page is the first of more, whose number it does not give.
    const bool firstOfMore = qint64(groups.size()) >= kPreviewLimit;
    auto* count = ui::makeLabel(countedText(firstOfMore ? QStringLiteral("photo.groupCountFirst") : QStringLiteral("photo.groupCount"), groups.size()), 12,
                                QFont::Normal, ui::NasTextColor::secondary());
    count->setObjectName(QStringLiteral("groupCount"));
    head->addWidget(count, 1);
    column->addLayout(head);
    if (!note.isEmpty()) column->addWidget(ui::makeLabel(note, 12, QFont::Normal, ui::NasTextColor::secondary()));
    for (const PhotoCleanupGroup& group : groups) column->addWidget(groupCard(group));
    return box;
}

QWidget* PhotoCleanupPage::groupCard(const PhotoCleanupGroup& group) {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("group:") + group.key);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    QCheckBox* tick = ui::makeNasCheckBox(QString());
    tick->setObjectName(QStringLiteral("groupTick"));
    // Set before the signal is connected, so restoring the tick after a rebuild does not count as
    // a choice by the user.
    tick->setChecked(_choices.isSelected(group.key));
    // The callbacks keep the key and not the group: a new preview replaces the groups, and
    // selectGroup() and tapItem() look the key up again at each call.
    const QString key = group.key;
    connect(tick, &QCheckBox::toggled, this, [this, key](bool on) { selectGroup(key, on); });
    head->addWidget(tick);
    head->addWidget(ui::makeLabel(countedText(QStringLiteral("photo.groupWasted"), group.count, {{QStringLiteral("bytes"), ui::formatBytes(group.wastedBytes)}}),
                                  12, QFont::Normal, ui::NasTextColor::onSurface()),
                    1);
    ui::NasElidedLabel* keep = ui::makeLabel(keepLabel(group), 12, QFont::Normal, ui::NasTextColor::secondary());
    keep->setObjectName(QStringLiteral("keepLabel"));
    head->addWidget(keep);
    column->addLayout(head);
    auto* strip = new CleanupStrip(_context, group, [this, key](int index) { tapItem(key, index); });
    strip->setObjectName(QStringLiteral("groupStrip"));
    strip->setKept(_choices.keptId(group));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(strip);
    scroll->setFixedHeight(CleanupStrip::kEdge + 14);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(scroll);
    auto entry = std::make_unique<Card>();
    entry->tick = tick;
    entry->keep = keep;
    entry->strip = strip;
    // The entry is what refreshCard() finds later by the same key. Keys have to differ across all
    // three sections, since a second card with an equal key would take over the entry.
    _cards[group.key] = std::move(entry);
    return card;
}

}  // namespace nas

#include "moc_photo_cleanup_page.cpp"
