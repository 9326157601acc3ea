/*
 * Builds the page that uploads picked files and shows the transfer sessions as rows under bucket
 * chips. The manager's signals drive the display: new stats rewrite the totals line, while session
 * and revision changes go through a deferred rebuild that replaces the rows from one merged list.
 * Picking files and pruning are coroutines started detached, so they can outlive the page and look
 * at a guarded pointer after waiting. The app bar is the one part replaced as a whole, on a
 * language change or when the width crosses the compact limit; the destination field stays the
 * same widget throughout. Polling follows the page's visibility.
 */
#include "features/transfer/transfer_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/platform/native_dialogs.h"
#include "features/transfer/transfer_list_view.h"
#include "features/transfer/transfer_manager.h"
#include "features/transfer/transfer_name_conflicts.h"
#include "features/transfer/transfer_row.h"
#include "nas_core/api/models/transfer.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/mobile_frame.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace nas {

namespace {

// A one-pixel line in the theme's divider colour.
class Divider : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    // The colour is read at paint time, so a changed theme needs no more than a repaint.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ui::nasTheme(this).dividerColor); }
};

QWidget* divider() { return new Divider; }

QString countText(qint64 value) { return QString::number(value); }

// Outside the coroutines: GCC 12 mishandles braced initialisers in coroutine bodies.
QString countMessage(const QString& key, qint64 count) { return countedText(key, count, QStringLiteral("count"), countText(count)); }

// Worded when called, not when the listing failed: the snack's callback calls it, so the text is
// in the language current at that moment.
QString folderUnreadableText(const QString& folder, const std::exception_ptr& failure) {
    return nas::tr(QStringLiteral("transfer.folderUnreadable"), {{QStringLiteral("folder"), folder}, {QStringLiteral("error"), errorMessageOf(failure)}});
}

}  // namespace

// The app bar goes in first because its first build simply appends to the column. The labels,
// chips and list layout must all exist before the first updateStats() and rebuildList(), which
// write to them without checking.
TransferPage::TransferPage(ApiSession& session, TransferManager& manager, QWidget* parent)
    : QWidget(parent), _session(session), _manager(manager) {
    setObjectName("transferPage");
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    buildAppBar();
    _column->addWidget(buildUploadBar());
    _column->addWidget(divider());

    auto* statsBar = new QWidget;
    auto* statsRow = new QHBoxLayout(statsBar);
    statsRow->setContentsMargins(16, 8, 16, 4);
    _stats = ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::onSurface());
    _stats->setObjectName("transferStats");
    statsRow->addWidget(_stats, 1);
    _speed = new QWidget;
    auto* speedRow = new QHBoxLayout(_speed);
    speedRow->setContentsMargins(0, 0, 0, 0);
    speedRow->setSpacing(4);
    speedRow->addWidget(new ui::NasIconView(ui::NasIcon::speed, 16, std::nullopt));
    _speedText = ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::secondary());
    _speedText->setObjectName("transferSpeed");
    speedRow->addWidget(_speedText);
    statsRow->addWidget(_speed);
    _column->addWidget(statsBar);
    _column->addWidget(buildFilterBar());
    _column->addWidget(divider());

    // The list layout sits in a content widget inside the scroll area; rebuildList() later takes
    // that widget back from the layout as the parent of its rows.
    auto* scroll = new QScrollArea;
    scroll->setObjectName("transferList");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    _list = new QVBoxLayout(content);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(0);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns the content's own fill on
    _column->addWidget(scroll, 1);

    // Stats touch only two labels and are written at once. Session and revision changes replace
    // row widgets, so they take the deferred path.
    connect(&_manager, &TransferManager::statsChanged, this, &TransferPage::updateStats);
    connect(&_manager, &TransferManager::sessionsChanged, this, &TransferPage::scheduleList);
    connect(&_manager.revision, &ValueNotifierLike::bumped, this, &TransferPage::scheduleList);
    updateStats();
    rebuildList();
    // The texts in the new language; the destination typed, the filter and the list's place stay.
    ui::onLanguageChange(this, [this] {
        buildAppBar();
        updateStats();
        rebuildList();
    });
}

// Needed besides hideEvent(): once this destructor has run, a hide caused by the base class's
// destruction no longer reaches the override here, and polling would go on without a page.
TransferPage::~TransferPage() { _manager.stopPolling(); }

// Used for the first build and for each later replacement. It records the width class it was built
// for in _compactBar, which the resize and show handlers compare against.
void TransferPage::buildAppBar() {
    const auto pick = [this] { runDetached(pickFiles()); };
    auto* upload = new ui::NasIconButton(ui::NasIcon::upload, {}, nas::tr("ui.transfer.002"), pick);
    upload->setObjectName("transferUpload");
    auto* pruneButton = new ui::NasIconButton(ui::NasIcon::sweep, {}, nas::tr("transfer.prune"), [this] { runDetached(prune()); });
    pruneButton->setObjectName("transferPrune");
    // A bar rebuilt while pruning is under way must start with the button disabled, or a second
    // prune could be started from the new button.
    pruneButton->setEnabled(!_pruning);
    QWidget* bar = nasPageAppBar(this, nas::tr("ui.transfer.001"), {upload, pruneButton});
    _compactBar = isCompactWidth(this);
    if (_appBar) {
        // replaceWidget() swaps the bar in place at the top and hands back the old layout item,
        // which the caller owns. The old bar itself is not deleted by the swap, hence the second
        // delete.
        delete _column->replaceWidget(_appBar, bar);
        delete _appBar;
    } else {
        _column->addWidget(bar);
    }
    _appBar = bar;
    _pruneButton = pruneButton;
}

// The caption, hint and button refresh their own texts on a language change, so this bar is never
// rebuilt and a destination being typed survives.
QWidget* TransferPage::buildUploadBar() {
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* field = new QVBoxLayout;
    field->setSpacing(2);
    QLabel* caption = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    ui::keepText(caption, ui::translated(QStringLiteral("transfer.uploadDir")));
    field->addWidget(caption);
    _destination = new QLineEdit(QStringLiteral("/"));
    _destination->setObjectName("transferDestination");
    _destination->setMinimumHeight(32);
    field->addWidget(_destination);
    row->addLayout(field, 1);
    auto* add = new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { runDetached(pickFiles()); });
    add->setObjectName("transferAdd");
    add->setFixedHeight(48);
    // Room for the icon before the label, whatever the label's length in the language shown.
    const auto label = [add] {
        add->setText(nas::tr("ui.transfer.006"));
        // The 32 is the icon's 14 pixel left margin plus its 18 pixel width. It is set again for
        // each language because the size hint follows the new text.
        add->setMinimumWidth(add->sizeHint().width() + 32);
    };
    label();
    ui::onLanguageChange(add, label);
    // A layout placed on the button itself lays the icon over its left edge; the stretch after it
    // keeps the icon from drifting to the middle.
    auto* addIcon = new QHBoxLayout(add);
    addIcon->setContentsMargins(14, 0, 0, 0);
    addIcon->addWidget(new ui::NasIconView(ui::NasIcon::add, 18, ui::NasTextColor::onPrimary()));
    addIcon->addStretch(1);
    row->addWidget(add, 0, Qt::AlignBottom);
    column->addLayout(row);
    auto* hint = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setWrapping(true);
    ui::keepText(hint, ui::translated(QStringLiteral("ui.transfer.005")));
    column->addWidget(hint);
    return host;
}

// The chips scroll sideways when the window is narrower than their row. They are found again by
// object name in setBucket(), so the name given here and the one looked up there must be built
// alike.
QWidget* TransferPage::buildFilterBar() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName("transferFilters");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    _chips = new QWidget;
    auto* row = new QHBoxLayout(_chips);
    row->setContentsMargins(16, 4, 16, 8);
    row->setSpacing(8);
    for (const TransferBucket bucket : kTransferBuckets) {
        // The chip's own on/off value is ignored: setBucket() sets the selection of all chips, so
        // pressing the chosen chip again leaves it chosen and exactly one stays selected.
        auto* chip = new ui::NasChip(QString(), bucket == _bucket, [this, bucket](bool) { setBucket(bucket); });
        ui::keepText(chip, ui::translated(transferBucketTextKey(bucket)));
        chip->setObjectName(QStringLiteral("transferChip:") + transferBucketTextKey(bucket));
        row->addWidget(chip);
    }
    row->addStretch(1);
    scroll->setWidget(_chips);
    _chips->setAutoFillBackground(false);  // setWidget turns the content's own fill on
    // The height comes from the chips' size hint, so it can be taken only after the chips are in
    // the row.
    scroll->setFixedHeight(_chips->sizeHint().height());
    return scroll;
}

void TransferPage::setBucket(TransferBucket bucket) {
    _bucket = bucket;
    for (const TransferBucket each : kTransferBuckets)
        if (auto* chip = _chips->findChild<ui::NasChip*>(QStringLiteral("transferChip:") + transferBucketTextKey(each)))
            chip->setSelected(each == bucket);
    // _bucket is already set here, and the deferred rebuild reads it when it runs, so several
    // quick changes end up showing just the last one.
    scheduleList();
}

// Also called at the end of rebuildList(), since the totals take in the same merged entries as the
// rows.
void TransferPage::updateStats() {
    const TransferStats totals = transferTotalsOf(_manager.stats(), _manager.sessions(), listEntries());
    _stats->setText(nas::tr("transfer.statsLine", {{"active", countText(totals.active)}, {"done", countText(totals.done)},
                                              {"failed", countText(totals.failed)}}));
    // The speed is shown only while something is active and the rate is above zero; with 2 active
    // transfers at 0 bytes per second the whole icon and text group is hidden.
    const bool moving = totals.active > 0 && totals.speedBps > 0;
    _speed->setVisible(moving);
    if (moving) _speedText->setText(formatTransferBytes(totals.speedBps) + QStringLiteral("/s"));
}

void TransferPage::scheduleList() {
    if (_listPending) return;
    // Set until the timer fires, so ten signals in one pass of the event loop cause one rebuild.
    // The page is the timer's context, so a page destroyed first gets no call.
    _listPending = true;
    // Deferred: a row's own button may be what asked for the change, and bursts of chunks coalesce.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change announced during it schedules another one
        // instead of being lost.
        _listPending = false;
        rebuildList();
    });
}

std::vector<TransferListEntry> TransferPage::listEntries() const {
    return transferListOf(_manager.sessions(), _manager.tasks(), _session.userName());
}

// Old rows are discarded and new ones made for the entries in the chosen bucket. Do not call it
// straight from a row's action, as it removes the very button being pressed; go through
// scheduleList().
void TransferPage::rebuildList() {
    ui::discardLayoutItems(_list);
    QWidget* host = _list->parentWidget();
    int shown = 0;
    for (const TransferListEntry& entry : listEntries()) {
        const TransferSession& session = entry.session;
        if (!inTransferBucket(_bucket, session.state)) continue;
        // The divider goes before each shown row but the first: three matching entries give two
        // dividers, and entries filtered out add none.
        if (shown++ > 0) _list->addWidget(divider());
        // Copied because the row's callbacks outlive this loop, while the entries vector and the
        // session in it do not.
        const QString id = session.id;
        const bool local = entry.local;
        TransferRow::Actions actions{
            .pause = [this, id] { runDetached(_manager.pause(id)); },
            .resume = [this, id] { runDetached(_manager.resume(id)); },
            .retry = [this, id] { runDetached(_manager.retry(id)); },
            .cancel = [this, id] { runDetached(_manager.cancel(id)); },
        };
        _list->addWidget(new TransferRow(session, transferOwnerLabel(session, _session.userName()),
                                         transferRowActions(session.state, local), std::move(actions), host));
    }
    // Either way one item takes the spare height: the empty state fills the area, or a stretch
    // keeps a short list at the top.
    if (shown == 0) {
        auto* empty = new ui::NasEmptyState(nas::tr("transfer.empty"), std::nullopt, ui::NasIcon::swapVert);
        empty->setObjectName("transferEmpty");
        _list->addWidget(empty, 1);
    } else {
        _list->addStretch(1);
    }
    // The totals count this client's uploads as their rows show them.
    updateStats();
}

QCoro::Task<void> TransferPage::pickFiles() {
    // The page may be destroyed during any wait below, while the coroutine frame lives on. Each
    // co_await is therefore followed by a check of this pointer before a member or `this` is used.
    QPointer<TransferPage> self(this);
    // A named value: GCC 12 destroys a braced temporary inside a co_await expression twice.
    const OpenFileOptions options{.title = nas::tr("ui.transfer.002")};
    QStringList files = co_await nativeDialogs().pickFiles(this, options);
    if (files.isEmpty() || !self) co_return;
    // Read after the file dialog closes, so it is the destination as it stands then. Blank input
    // is listed and asked about as the root folder.
    const QString destination = _destination->text().trimmed();
    const QString folder = destination.isEmpty() ? QStringLiteral("/") : destination;
    // A file of the user's on the server is replaced only when they say so.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    QSet<QString> taken;
    // Keeps the failure beyond the catch block, so the page check can come first and the message
    // callback can hold on to it. Nothing is queued when the folder cannot be listed.
    std::exception_ptr unreadable;
    try {
        taken = co_await takenNamesIn(*client, folder);
    } catch (...) {
        unreadable = std::current_exception();
    }
    if (!self) co_return;
    if (unreadable) {
        ui::NasSnack::show(this, [folder, unreadable] { return folderUnreadableText(folder, unreadable); }, true);
        co_return;
    }
    QStringList clashing;
    // Only the last part of the local path is compared: "/home/me/a.jpg" clashes when the folder
    // holds "a.jpg". The comparison is case-sensitive.
    for (const QString& file : files)
        if (taken.contains(QFileInfo(file).fileName())) clashing << QFileInfo(file).fileName();
    QHash<QString, QString> serverNames;
    if (!clashing.isEmpty()) {
        const TransferConflictChoice choice = co_await askAboutTakenNames(this, clashing, folder);
        if (!self) co_return;
        // With a, b and c picked and b taken, skip leaves a and c, and keeping both leaves all
        // three with a new server name for b. Replace changes neither the files nor the name map,
        // so b goes up under its own name.
        if (choice == TransferConflictChoice::skip) files.removeIf([&](const QString& f) { return taken.contains(QFileInfo(f).fileName()); });
        if (choice == TransferConflictChoice::keepBoth) serverNames = keptBothNames(files, taken);
    }
    const int added = co_await _manager.addFiles(files, destination, serverNames);
    if (!self) co_return;
    // The number is the one the manager returned, not the number of files picked.
    ui::NasSnack::show(this, [added] { return countMessage(QStringLiteral("transfer.added"), added); });
}

// _pruning holds the state for as long as the request runs; the button only mirrors it, since the
// button can be replaced in the meantime.
QCoro::Task<void> TransferPage::prune() {
    QPointer<TransferPage> self(this);
    _pruning = true;
    _pruneButton->setEnabled(false);
    const qint64 count = co_await _manager.prune();
    if (!self) co_return;
    _pruning = false;
    // Goes through the member rather than a pointer kept from before the wait: after a rebuild of
    // the app bar this is a different button from the one disabled above.
    _pruneButton->setEnabled(true);
    ui::NasSnack::show(this, [count] { return countMessage(QStringLiteral("transfer.pruned"), count); });
}

void TransferPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Compares width classes, not widths, so dragging the window edge rebuilds the bar only when
    // the compact limit is crossed.
    if (isCompactWidth(this) != _compactBar) buildAppBar();
}

void TransferPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Colours of the rows come from the window's theme, known once the page is shown in it.
    scheduleList();
    if (isCompactWidth(this) != _compactBar) buildAppBar();
    // The sessions are read while someone looks at them: at once when shown, then every poll interval.
    _manager.startPolling();
}

// The counterpart of showEvent(): a hidden page causes no polling, and showing it again starts it
// anew.
void TransferPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _manager.stopPolling();
}

}  // namespace nas

#include "moc_transfer_page.cpp"
