/*
 * Shows the server folders behind the photo collection as a grid of tiles, with a scan policy card
 * above it, and runs the requests for both. load() and loadPolicy() fetch state into members, and
 * rebuild() replaces the current view with a new one made from those members, so a change becomes
 * visible through a rebuild and not by editing widgets. Actions are coroutines started with
 * runDetached; each holds a QPointer to the page and tests it after a wait before touching
 * members. _busy spans scans, policy saves and uploads, and a view built meanwhile gets empty
 * callbacks for those actions.
 */
#include "features/photo/photo_source_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "core/photo_uploader.h"
#include "core/platform/native_dialogs.h"
#include "features/photo/shared/folder_picker.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/surfaces/nas_hoverable.h"
#include "nas_ui/theme/style_scope.h"

#include <QScrollArea>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace nas {
namespace {

using nas::t;

// columnsFor() derives the column count from this width plus kGap, and buildPage() caps the tiles
// at it, so both must keep using the same value.
constexpr int kTileMaxWidth = 420;
constexpr int kTileHeight = 132;
constexpr int kGap = 12;
const QColor kAvailable(0x2E, 0x9D, 0x4F);
const QColor kUnavailable(0xE0, 0x7B, 0x1A);

// A server refusal of a folder that already is a library.
bool isExistsFailure(const std::exception_ptr& failure) {
    // The stored exception has to be thrown again to learn its type, so failure must not be null.
    // Status 409 counts, and so does an ApiError of another status whose text contains UNIQUE in
    // capitals, as contains() respects case by default. Anything else gives false, and add() then
    // shows the failure's own text.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        return e.status() == 409 || e.errorMessage().contains(QLatin1String("UNIQUE"));
    } catch (...) {
        return false;
    }
}

// A small coloured label on a light tint of its colour.
class Badge : public QWidget {
public:
    Badge(const QString& text, const QColor& color) : _text(text), _color(color) {
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        // Measured with the font just set, so setFont() has to come first. A word 50 px wide gives
        // a 64 px badge with 7 px free on either side.
        setFixedSize(fontMetrics().horizontalAdvance(text) + 14, 20);
    }
    QString text() const { return _text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tint on the panel's own colour rather than on the backdrop, and the word made readable on it.
        const QColor box = ui::compositeOver(ui::withOpacity(_color, 0.14), ui::nasTheme(this).colors.surfaceContainerHighestOrSurface());
        ui::paintRoundedBox(painter, rect(), 6, box, Qt::transparent);
        painter.setPen(ui::readableOn(_color, box));
        painter.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
    QColor _color;
};

// The stretch goes to the label, which pushes the control to the right edge. The row is returned
// without a parent; the layout it is added to takes it over.
QWidget* labelledRow(const QString& label, QWidget* control) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(ui::makeLabel(label, 13, QFont::Normal, ui::NasTextColor::onSurface()), 1);
    line->addWidget(control);
    return row;
}

}  // namespace

DottedBorderBox::DottedBorderBox(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // Leaves one pixel free on each side, so that the child does not cover the outline.
    layout->setContentsMargins(1, 1, 1, 1);
    if (child) layout->addWidget(child);
}

void DottedBorderBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ui::nasTheme(this).colors.outlineVariantResolved(), 1);
    pen.setDashPattern({6, 4});  // in pen widths: 6 px dashes, 4 px gaps
    // Qt's default square cap would lengthen each dash by half a pen width at both ends, turning 6
    // and 4 px into 7 and 3.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath outline;
    // The half-pixel inset puts the centre of the 1 px pen in the middle of a pixel row: at a
    // width of 100 the path runs from 0.5 to 99.5 and the stroke fills 0 to 100 without being cut
    // off or blurred over two rows.
    outline.addRoundedRect(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0), 8, 8);
    painter.drawPath(outline);
}

const std::vector<qint64>& PhotoSourcePage::verifyIntervals() {
    // The choices of the drop-down in policyCard(), where 0 is shown as the word for off.
    // shownInterval() falls back to 6, so 6 must stay in this list, or the drop-down would get a
    // value that has no item.
    static const std::vector<qint64> hours = {0, 1, 6, 24, 168};
    return hours;
}

qint64 PhotoSourcePage::shownInterval(qint64 verifyHours) {
    // A stored 24 is shown as 24, a stored 12 as 6. The fallback is for display: _policy keeps the
    // 12.
    const auto& hours = verifyIntervals();
    return std::find(hours.begin(), hours.end(), verifyHours) != hours.end() ? verifyHours : 6;
}

QString PhotoSourcePage::libraryNameOf(const QString& path) {
    // Takes the text after the last slash, so /srv/photos gives photos. For /srv/photos/ or a
    // plain / that text is empty and the whole path becomes the name, which means that a non-empty
    // path gives a non-empty name.
    const QString last = path.section(u'/', -1);
    return last.isEmpty() ? path : last;
}

PhotoSourcePage::PhotoSourcePage(PhotoContext context, QWidget* parent) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoSourcePage"));
    // The layout has to exist before reload(): a QCoro task runs at once up to its first wait, and
    // load() calls rebuild() before that point.
    _slot = new QVBoxLayout(this);
    _slot->setContentsMargins(0, 0, 0, 0);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    reload();
    // Fetched apart from the library list, so a failed policy request leaves the list usable, just
    // without the card.
    runDetached(loadPolicy());
}

void PhotoSourcePage::reload() { runDetached(load()); }

QCoro::Task<void> PhotoSourcePage::load() {
    QPointer<PhotoSourcePage> self(this);
    // Each load takes a new ticket, and an answer counts only while its ticket is the latest. With
    // two loads under way, the older one leaves without touching _loading, because the newer one
    // still needs it and will clear it.
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    rebuild();
    // The shared pointer lives in the coroutine and keeps the client alive during the request,
    // even if the page is destroyed meanwhile.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoLibraryListResponse answer = co_await client->photoLibraryList();
        if (!self || !_loads.isLatest(ticket)) co_return;
        _libraries = std::move(answer.items);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_loads.isLatest(ticket)) co_return;
        _error = failure;
    }
    // Reached by the latest load after success and failure alike. After a failure _libraries still
    // holds the earlier list, but buildPage() shows the error in its place.
    _loading = false;
    rebuild();
}

QCoro::Task<void> PhotoSourcePage::loadPolicy() {
    QPointer<PhotoSourcePage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoScanPolicy policy = co_await client->photoScanPolicy();
        if (!self) co_return;
        _policy = policy;
        // While the library list is still loading this shows the loading view again; the card then
        // appears with the rebuild that ends load().
        rebuild();
    } catch (...) {
        // The policy card simply stays as it was.
    }
}

QCoro::Task<void> PhotoSourcePage::add() {
    QPointer<PhotoSourcePage> self(this);
    const std::optional<QString> path = co_await showFolderPicker(this, *_context.session);
    // A cancelled picker gives no path. The page is tested first, since it may have gone while the
    // picker was open.
    if (!self || !path || path->isEmpty()) co_return;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoLibraryItem created;
    const PhotoLibraryCreateBody body{libraryNameOf(*path), *path};
    try {
        created = co_await client->photoLibraryCreate(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, isExistsFailure(failure) ? ui::translated("photo.source.exists") : ui::TextSource(LiveText(failure)), true);
        co_return;
    }
    if (!self) co_return;
    ui::NasSnack::show(this, ui::translated("photo.source.added"));
    // The list is loaded before the scan, so the new tile is visible while its folder is being
    // scanned. The id is a local copy and does not depend on the reloaded list.
    co_await load();
    const std::optional<QString> newId = created.id;
    if (self) co_await scan(newId);
}

// The library comes by value: the list it was taken from may be replaced by a load while the
// dialog or the request is pending.
QCoro::Task<void> PhotoSourcePage::remove(PhotoLibraryItem library) {
    QPointer<PhotoSourcePage> self(this);
    const ui::NasConfirmDialog::Texts texts{t("photo.source.remove"), library.path, t("common.delete"), t("common.cancel")};
    const bool yes = co_await ui::NasConfirmDialog::show(this, texts);
    if (!yes || !self) co_return;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    const PhotoLibraryRemoveBody body{library.id};
    try {
        co_await client->photoLibraryRemove(body);
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText(std::current_exception()), true);
        co_return;
    }
    if (self) co_await load();
}

QCoro::Task<void> PhotoSourcePage::scan(std::optional<QString> libraryId) {
    // No wait lies between this test and setting _busy, so two quick clicks cannot both start a
    // scan.
    if (_busy) co_return;
    QPointer<PhotoSourcePage> self(this);
    // The result is told even when the user has left the page meanwhile.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    _busy = true;
    rebuild();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoScanBody body;
    // No id means all libraries, as used by the scan-all button; a tile's button and add() pass
    // one id.
    body.libraryId = libraryId;
    body.force = true;
    bool done = false;
    try {
        const PhotoScanResponse answer = co_await client->photoScan(body);
        ui::NasSnack::showOn(host, ui::translated(QStringLiteral("photo.source.scanned"), {{QStringLiteral("added"), QString::number(answer.added)},
                                                                                          {QStringLiteral("skipped"), QString::number(answer.skipped)}}));
        done = true;
    } catch (...) {
        ui::NasSnack::showOn(host, LiveText(std::current_exception()), {.error = true});
    }
    // Stands after the messages on purpose: they go through host, whereas everything below needs
    // the page itself.
    if (!self) co_return;
    _busy = false;
    rebuild();
    // _busy is already cleared, so the tiles built by load() have working buttons again. After a
    // failed scan the list is not fetched anew.
    if (done) co_await load();
}

QCoro::Task<void> PhotoSourcePage::savePolicy(PhotoScanPolicyUpdateBody change) {
    if (_busy) co_return;
    QPointer<PhotoSourcePage> self(this);
    _busy = true;
    rebuild();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoScanPolicy policy = co_await client->photoScanPolicySet(change);
        if (!self) co_return;
        // The server's answer is stored, not the change that was sent, so the card shows what the
        // server really holds.
        _policy = policy;
    } catch (...) {
        if (!self) co_return;
        ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("photo.source.savePolicyFailed"), std::current_exception()),
                           true);
    }
    // A failure gets here too. _policy is then still the old one, and the rebuild puts the switch
    // or drop-down back to the old value.
    _busy = false;
    rebuild();
}

QCoro::Task<void> PhotoSourcePage::uploadPhotos() {
    if (_libraries.empty()) {
        ui::NasSnack::show(this, ui::translated("photo.upload.noSource"), true);
        co_return;
    }
    // Copied before the dialog opens, so the target stays the same even if _libraries is replaced
    // while files are being picked.
    const QString target = _libraries.front().id;
    QPointer<PhotoSourcePage> self(this);
    const OpenFileOptions options{.startIn = StartFolder::pictures};
    const QStringList files = co_await nativeDialogs().pickFiles(this, options);
    if (!self || files.isEmpty()) co_return;
    _busy = true;
    rebuild();
    ApiSession* session = _context.session;
    // The callable reads address and token from the session when it is called, not when the
    // uploader is made.
    const PhotoUploader uploader([session] { return PhotoUploader::Target{session->baseUrl(), session->token()}; });
    int ok = 0, failed = 0;
    for (const QString& file : files) {
        // Streamed from disk: a large video never sits in memory whole.
        const QString name = QFileInfo(file).fileName();
        try {
            co_await uploader.uploadFile(file, name, target);
            ++ok;
        } catch (...) {
            // One failed file does not stop the others: of five files with two failures, ok ends
            // at 3 and failed at 2, and the partial message is shown.
            ++failed;
        }
        // If the page goes away, the loop ends after the current file; the remaining files are not
        // sent and no summary appears.
        if (!self) co_return;
    }
    _busy = false;
    if (failed == 0) {
        ui::NasSnack::show(this, [ok] { return countedText(QStringLiteral("photo.upload.done"), ok, QStringLiteral("ok")); });
    } else {
        ui::NasSnack::show(this, ui::translated(QStringLiteral("photo.upload.partial"), {{QStringLiteral("ok"), QString::number(ok)}, {QStringLiteral("failed"), QString::number(failed)}}),
                           true);
    }
    co_await load();
    if (self) co_await loadPolicy();
}

// The 32 is the left and right page margin of 16 each. Rounding up lets tiles shrink below their
// maximum instead of leaving a gap: a width of 1000 gives 968 / 432 = 2.24, so 3 columns. A width
// of 32 or less would give 0, which max() lifts to 1, as buildPage() divides by the result.
int PhotoSourcePage::columnsFor(int width) const { return std::max(1, int(std::ceil(double(width - 32) / (kTileMaxWidth + kGap)))); }

void PhotoSourcePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a changed column count needs a new grid; within the same count the layout stretches the
    // tiles. Going from 1000 to 1100 px stays at 3 columns, while 1400 px gives 4 and rebuilds.
    // The loading and error views have no grid.
    if (!_loading && !_error && columnsFor(width()) != _builtColumns) ui::rebuildKeepingScroll(this, [this] { rebuild(); });
}

void PhotoSourcePage::rebuild() { ui::replaceChild(this, _content, buildPage()); }

QWidget* PhotoSourcePage::buildPage() {
    if (_loading) return new ui::NasLoading;
    if (_error) return new ui::NasErrorState(*_error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry")));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    ui::NasElidedLabel* owner = ui::makeLabel(t("photo.source.owner"), 12, QFont::Normal, ui::NasTextColor::secondary());
    owner->setWrapping(true);
    header->addWidget(owner, 1);
    // The choice is made while the button is built, not when it is clicked. Code that changes
    // _busy must therefore cause a rebuild, or the buttons keep their former state.
    const auto ifIdle = [this](std::function<void()> action) { return _busy ? std::function<void()>() : std::move(action); };
    auto* upload = new PhotoTextButton(ui::NasIcon::upload, t("photo.upload.button"), ifIdle([this] { runDetached(uploadPhotos()); }));
    upload->setObjectName(QStringLiteral("sourceUpload"));
    header->addWidget(upload);
    auto* scanAll = new PhotoTextButton(ui::NasIcon::sync, t("common.scanAll"), ifIdle([this] { runDetached(scan(std::nullopt)); }));
    scanAll->setObjectName(QStringLiteral("sourceScanAll"));
    header->addWidget(scanAll);
    column->addLayout(header);

    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    if (_policy) stack->addWidget(policyCard());
    auto* gridBox = new QWidget;
    auto* grid = new QGridLayout(gridBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kGap);
    // Remembered so that resizeEvent() can compare against the grid really on screen.
    _builtColumns = columnsFor(width());
    int index = 0;
    const auto place = [&](QWidget* tile) {
        tile->setFixedHeight(kTileHeight);
        tile->setMaximumWidth(kTileMaxWidth);
        // Fills row by row: with 3 columns, index 4 lands in row 1, column 1, both counted from 0.
        grid->addWidget(tile, index / _builtColumns, index % _builtColumns);
        ++index;
    };
    for (const PhotoLibraryItem& library : _libraries) place(libraryCard(library));
    // Placed last, so the add tile follows the libraries and is there even when the list is empty.
    place(addCard());
    // Equal stretch also for columns without a tile, so a single tile does not spread over the
    // whole row.
    for (int c = 0; c < _builtColumns; ++c) grid->setColumnStretch(c, 1);
    stack->addWidget(gridBox);
    stack->addStretch(1);
    column->addWidget(photoScroll(body), 1);
    return page;
}

QWidget* PhotoSourcePage::policyCard() {
    // Requires _policy to be set; buildPage() tests that before calling.
    const PhotoScanPolicy& p = *_policy;
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("policyCard"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const auto save = [this](PhotoScanPolicyUpdateBody change) { runDetached(savePolicy(change)); };
    // Each control sends a body in which it sets just its own field. The callbacks capture save by
    // value, because this local is gone by the time they run.
    auto* watch = new PhotoSwitch(p.autoWatch, _busy ? std::function<void(bool)>() : [save](bool on) { save({.autoWatch = on}); });
    watch->setObjectName(QStringLiteral("policyAutoWatch"));
    column->addWidget(labelledRow(t("photo.scan.autoWatch"), watch));
    std::vector<ui::NasDropdownItem> items;
    for (const qint64 hours : verifyIntervals()) items.push_back({QVariant::fromValue(hours), hours == 0 ? t("photo.scan.off") : QString::number(hours)});
    ui::NasDropdown::Params dropdown;
    // Same QVariant type as the items, and shownInterval() makes sure that the value is one of
    // them.
    dropdown.value = QVariant::fromValue(shownInterval(p.verifyHours));
    dropdown.items = std::move(items);
    if (!_busy) dropdown.onChanged = [save](const QVariant& v) { save({.verifyHours = v.toLongLong()}); };
    auto* verify = new ui::NasDropdown(std::move(dropdown));
    verify->setObjectName(QStringLiteral("policyVerify"));
    column->addWidget(labelledRow(t("photo.scan.verify"), verify));
    auto* hidden = new PhotoSwitch(p.skipHidden, _busy ? std::function<void(bool)>() : [save](bool on) { save({.skipHidden = on}); });
    hidden->setObjectName(QStringLiteral("policySkipHidden"));
    column->addWidget(labelledRow(t("photo.scan.skipHidden"), hidden));
    return new ui::NasCard(body, {}, QMargins(16, 10, 16, 10));
}

QWidget* PhotoSourcePage::libraryCard(const PhotoLibraryItem& library) {
    // Judged from the path alone, without asking the server. A path that is empty or only spaces
    // counts as unavailable, and the title then falls back to the library's name.
    const bool available = !library.path.trimmed().isEmpty();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* badge = new Badge(t(available ? "photo.source.available" : "photo.source.unavailable"), available ? kAvailable : kUnavailable);
    badge->setObjectName(QStringLiteral("sourceBadge"));
    head->addWidget(badge);
    ui::NasElidedLabel* name = ui::makeLabel(available ? library.path : library.name, 14, QFont::DemiBold, ui::NasTextColor::onSurface());
    name->setObjectName(QStringLiteral("sourceName"));
    head->addWidget(name, 1);
    // Copied for the callback, as the reference points into _libraries, which a later load
    // replaces.
    const QString id = library.id;
    auto* refresh = new ui::NasRefreshButton(_busy ? std::function<void()>() : [this, id] { runDetached(scan(id)); }, 18, t("photo.source.refresh"));
    refresh->setObjectName(QStringLiteral("sourceScan"));
    head->addWidget(refresh);
    auto* removeButton = new ui::NasIconButton(ui::NasIcon::deleteIcon, {.box = 30, .iconSize = 18}, t("photo.source.remove"),
                                               [this, library] { runDetached(remove(library)); });
    removeButton->setObjectName(QStringLiteral("sourceRemove"));
    head->addWidget(removeButton);
    column->addLayout(head);
    QString count = t("photo.album.photoCount");
    ui::NasElidedLabel* countLabel = ui::makeLabel(count.replace(QStringLiteral("{n}"), QString::number(library.items)), 12, QFont::Normal,
                                                   ui::NasTextColor::secondary());
    countLabel->setObjectName(QStringLiteral("sourceCount"));
    column->addWidget(countLabel);
    column->addStretch(1);
    auto* card = new ui::NasCard(body, {}, QMargins(14, 12, 14, 12));
    card->setObjectName(QStringLiteral("sourceCard:") + library.id);
    return card;
}

QWidget* PhotoSourcePage::addCard() {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    // Equal stretch above and below centres icon and caption within the fixed height that
    // buildPage() gives the tile.
    column->addStretch(1);
    column->addWidget(new PhotoIcon(ui::NasIcon::addCircleOutline, 28, ui::NasTextColor::primary()), 0, Qt::AlignHCenter);
    column->addWidget(ui::makeLabel(t("photo.source.add"), 13, QFont::DemiBold, ui::NasTextColor::primary()), 0,
                      Qt::AlignHCenter);
    column->addStretch(1);
    auto* tap = new ui::NasHoverable;
    tap->setObjectName(QStringLiteral("sourceAdd"));
    tap->setContent(new DottedBorderBox(inner));
    tap->setOnTap([this] { runDetached(add()); });
    return tap;
}

}  // namespace nas

#include "moc_photo_source_page.cpp"
