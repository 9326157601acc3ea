/*
 * Browses folders on the server in a dialog and hands back the one the user settles on. Loading
 * goes through two coroutines: boot() reads the roots and the home folder, then passes to
 * loadDir() when a start folder was given; loadDir() reads one folder and is also what a row or a
 * crumb starts. Both write their result into the shared state (_loading, _failure, _current,
 * _dirs) and then call render(), which rebuilds the crumbs and the body from that state alone. The
 * functions at the end wait for the dialog to finish and turn its exit code into a folder or none.
 */
#include "features/sync/sync_remote_dir_picker.h"

#include "core/api_session.h"
#include "features/sync/sync_remote_paths.h"
#include "features/sync/sync_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/files.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

using ui::makeLabel;
using ui::NasIcon;
using ui::NasTextColor;

namespace {

// One tappable line of the roots or folders view: icon, title, optional subtitle, chevron.
class PickerRow : public ui::NasPressable {
public:
    PickerRow(NasIcon icon, const QString& title, const std::optional<QString>& subtitle, std::function<void()> onTap)
        : NasPressable(std::move(onTap)) {
        setObjectName(QStringLiteral("row:") + title);
        // A row gives way to its room down to its content's least width, not only to its size hint as a button does: a
        // long name in it ends in an ellipsis instead of pushing what stands beside it past the window.
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(10);
        row->addWidget(new ui::NasIconView(icon, 20));
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(makeLabel(title, 13, QFont::Normal, NasTextColor::onSurface()));
        if (subtitle) text->addWidget(makeLabel(*subtitle, 11, QFont::Normal, NasTextColor::secondary()));
        row->addLayout(text, 1);
        row->addWidget(new ui::NasIconView(NasIcon::chevronRight, 18, std::nullopt));
        // The icons and labels cover most of the row, so they let mouse events through; otherwise
        // a click on the title would land on the label and not on the row.
        for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Paints only the hover background; the child icons and labels draw themselves on top. The
    // colour is read from the theme at each paint, so nothing has to be updated when the theme
    // changes.
    void paintEvent(QPaintEvent*) override {
        if (!underMouse()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::nasTheme(this).hoverColor);
        painter.drawRoundedRect(rect(), 8, 8);
    }
};

// A kind other than "home" and "share" gets the storage icon, so a kind this code does not know
// still has a usable row.
NasIcon rootIcon(const QString& kind) {
    if (kind == QLatin1String("home")) return NasIcon::home;
    if (kind == QLatin1String("share")) return NasIcon::share;
    return NasIcon::storageBox;
}

// Only a share shows its real path; the home folder and everything else get a fixed translated
// caption. The kinds must be matched as in rootIcon() so that icon and caption agree.
QString rootSubtitle(const FilesRootItem& root, const QString& kind) {
    if (kind == QLatin1String("home")) return nas::tr(QStringLiteral("sync.picker.root"));
    if (kind == QLatin1String("share")) return root.path;
    return nas::tr(QStringLiteral("sync.picker.drive"));
}

// The kind in its text form, whatever JSON value the server sent.
QString kindText(const Json& kind) { return kind.is_string() ? jsonString(kind) : QString::fromStdString(kind.dump()); }

// Takes `child` into a new box that has no parent yet, so the caller must put the box into a
// layout to give it an owner. The equal stretches above and below keep the child in the middle.
QWidget* centred(QWidget* child) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QWidget* emptyView() {
    return centred(makeLabel(nas::tr(QStringLiteral("sync.picker.empty")), 12, QFont::Normal, NasTextColor::secondary()));
}

// The rows become children of the list through its layout, so they go away with it. The stretch at
// the end takes the spare height; without it a few rows would spread over the whole body.
QWidget* scrolledRows(const std::vector<QWidget*>& rows) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    for (QWidget* row : rows) column->addWidget(row);
    column->addStretch(1);
    return syncScroll(list, Qt::Vertical);
}

}  // namespace

// The order matters: render() uses _crumbRow, _refreshButton, _choose and _bodySlot, so all of
// them are built before it runs, and boot() comes later because it renders too. _loading starts as
// true, so the first view is the spinner.
SyncRemoteDirDialog::SyncRemoteDirDialog(ClientSource client, QString initial, QWidget* parent)
    : ui::NasDialogFrame(parent, ui::translated(QStringLiteral("sync.picker.title"))), _client(std::move(client)), _initial(std::move(initial)) {
    setObjectName(QStringLiteral("syncRemoteDirPicker"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 12);
    outer->setSpacing(8);
    QLabel* heading = makeLabel(QString(), 18, QFont::DemiBold, NasTextColor::onSurface());
    ui::keepText(heading, ui::translated(QStringLiteral("sync.picker.title")));
    outer->addWidget(heading);

    auto* top = new QHBoxLayout;
    auto* crumbBox = new QWidget;
    _crumbRow = new QHBoxLayout(crumbBox);
    _crumbRow->setContentsMargins(0, 0, 0, 0);
    _crumbRow->setSpacing(2);
    QScrollArea* crumbScroll = syncScroll(crumbBox, Qt::Horizontal);
    crumbScroll->setFixedHeight(40);
    top->addWidget(crumbScroll, 1);
    auto* refreshButton = new ui::NasIconButton(NasIcon::refresh, {.box = 32, .iconSize = 18}, QString(), [this] { refresh(); });
    refreshButton->setObjectName(QStringLiteral("refresh"));
    ui::keepToolTip(refreshButton, ui::translated(QStringLiteral("common.refresh")));
    _refreshButton = refreshButton;
    top->addWidget(_refreshButton);
    outer->addLayout(top);
    outer->addWidget(syncDivider(this));

    auto* bodyBox = new QWidget;
    // The size is fixed so that swapping spinner, list and error text inside it does not resize
    // the dialog.
    bodyBox->setFixedSize(bodySizeFor(parent, QSize(460, 320)));
    _bodySlot = new QVBoxLayout(bodyBox);
    _bodySlot->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bodyBox);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    _choose = syncDialogButton("choose", "sync.picker.choose", true, [this] { accept(); });
    actions->addWidget(syncDialogButton("cancel", "common.cancel", false, [this] { reject(); }));
    actions->addWidget(_choose);
    outer->addLayout(actions);

    render();
    runDetached(boot());
    // The crumbs and the list in the new language, from what was read.
    ui::onLanguageChange(this, [this] { render(); });
}

void SyncRemoteDirDialog::openPath(const QString& path) { runDetached(loadDir(path, false)); }

// Needs no server call: the roots read by boot() are still held, and with _current unset body()
// picks the roots view again.
void SyncRemoteDirDialog::backToRoots() {
    _current.reset();
    _dirs.clear();
    _failure = nullptr;
    _loading = false;
    render();
}

// Without a current folder the whole start is repeated. That covers a failed first load: _current
// is still unset then, so a retry reads the roots and the home folder again before it tries the
// start folder.
void SyncRemoteDirDialog::refresh() {
    if (_current) runDetached(loadDir(*_current, false));
    else runDetached(boot());
}

// Leaves _current alone, so the crumbs of the folder shown so far stay visible, though disabled,
// while the next one loads.
void SyncRemoteDirDialog::startLoading() {
    _loading = true;
    _failure = nullptr;
    render();
}

// The exception is kept instead of its text, so each call words it anew and a render after a
// language change shows the message in the new language.
std::optional<QString> SyncRemoteDirDialog::error() const {
    if (!_failure) return std::nullopt;
    return describeSyncPickerFailure(_failure);
}

// _current and _dirs are left as they were. If "D:/Data/Work" fails to load from "D:/Data", the
// crumbs still end at "Data", and a refresh loads "D:/Data".
void SyncRemoteDirDialog::showFailure(std::exception_ptr failure) {
    _loading = false;
    _failure = std::move(failure);
    render();
}

QCoro::Task<void> SyncRemoteDirDialog::boot() {
    // The dialog can be destroyed while the server call is pending. After each co_await this guard
    // is checked before a member is touched, in the failure path as well.
    QPointer<SyncRemoteDirDialog> self(this);
    startLoading();
    // The local shared pointer keeps the client alive until the call has finished, whatever
    // happens to the dialog or to the source it came from.
    const std::shared_ptr<const ApiClient> client = _client();
    FilesRootsResponse answer;
    try {
        answer = co_await client->filesRoots();
    } catch (const std::exception&) {
        if (self) showFailure(std::current_exception());
        co_return;
    }
    if (!self) co_return;
    _roots = answer.roots;
    _home = answer.home;
    // A blank start text stops at the roots view, where no folder is current and the choose button
    // is disabled.
    if (_initial.trimmed().isEmpty()) {
        _loading = false;
        _current.reset();
        render();
        co_return;
    }
    // The spinner is still up from startLoading(), so loadDir() is told not to start it again.
    // With home "D:/Users/x" and start text "photos" it loads "D:/Users/x/photos".
    co_await loadDir(syncPickerStartFolder(_initial, _home), true);
}

// `path` is taken by value because the coroutine outlives the call that started it: startLoading()
// replaces the very row or crumb whose handler held the string, and the path is needed after that.
QCoro::Task<void> SyncRemoteDirDialog::loadDir(QString path, bool keepLoading) {
    QPointer<SyncRemoteDirDialog> self(this);
    if (!keepLoading) startLoading();
    const std::shared_ptr<const ApiClient> client = _client();
    FilesListResponse answer;
    try {
        answer = co_await client->filesList(path);
    } catch (const std::exception&) {
        if (self) showFailure(std::current_exception());
        co_return;
    }
    if (!self) co_return;
    // The folder the server says it listed becomes current, not the one asked for, so crumbs and
    // child paths follow the server's form of it. "D:\Data" is stored as "D:/Data". State changes
    // only from here on, after the call succeeded.
    _current = syncRemoteToPosix(answer.path);
    _dirs.clear();
    for (const FilesListItem& item : answer.items)
        if (item.dir) _dirs.push_back(item);
    _loading = false;
    render();
}

// Call this after every change of the state; nothing else brings the widgets in line with it. It
// builds the body anew each time, so no pointer to a row or label may be kept across a call.
void SyncRemoteDirDialog::render() {
    renderCrumbs();
    // Hidden after a failure because the error view brings its own retry button, which calls the
    // same refresh().
    _refreshButton->setVisible(!_loading && !_failure);
    _choose->setEnabled(!_loading && _current.has_value());
    if (_body) {
        _bodySlot->removeWidget(_body);
        discardWidget(_body);
    }
    _body = body();
    _bodySlot->addWidget(_body);
    _body->show();  // at once, not on the layout's next pass, so the view and the state agree
}

// For "D:/Data/Work" the row reads computer, "D:", "Data", "Work". The first three are buttons,
// with "D:" opening "D:/" and "Data" opening "D:/Data"; the last is a plain label, since that
// folder is already open.
void SyncRemoteDirDialog::renderCrumbs() {
    discardLayoutItems(_crumbRow);
    auto* computer = new ui::NasButton(nas::tr(QStringLiteral("sync.picker.computer")), ui::NasButton::Variant::text, [this] { backToRoots(); });
    computer->setObjectName(QStringLiteral("crumb:computer"));
    computer->setEnabled(_current.has_value() && !_loading);
    _crumbRow->addWidget(computer);
    if (_current) {
        const std::vector<SyncPickerCrumb> crumbs = syncPickerCrumbs(*_current);
        for (std::size_t i = 0; i < crumbs.size(); ++i) {
            _crumbRow->addWidget(new ui::NasIconView(NasIcon::chevronRight, 16));
            if (i + 1 == crumbs.size()) {
                _crumbRow->addWidget(makeLabel(crumbs[i].label, 13, QFont::DemiBold, NasTextColor::onSurface()));
                break;
            }
            // The path is copied into the handler because `crumbs` is gone when this method
            // returns.
            auto* crumb = new ui::NasButton(crumbs[i].label, ui::NasButton::Variant::text, [this, path = crumbs[i].path] { openPath(path); });
            crumb->setObjectName(QStringLiteral("crumb:") + crumbs[i].path);
            crumb->setEnabled(!_loading);
            _crumbRow->addWidget(crumb);
        }
    }
    _crumbRow->addStretch(1);
    // The stretch is an item without a widget, hence the check.
    for (int i = 0; i < _crumbRow->count(); ++i)
        if (QWidget* w = _crumbRow->itemAt(i)->widget()) w->show();
}

// The order of the checks is the priority: loading hides an earlier failure, and a failure hides
// the list although _current and _dirs may still hold the folder before it.
QWidget* SyncRemoteDirDialog::body() {
    if (_loading) return centred(new ui::NasSpinner(28, 3));
    if (_failure) {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->addStretch(1);
        // error() has a value here because _failure was just checked.
        ui::NasElidedLabel* message = makeLabel(*error(), 12, QFont::Normal, NasTextColor::danger());
        message->setObjectName(QStringLiteral("error"));
        message->setWrapping(true);
        message->setAlignment(Qt::AlignCenter);
        column->addWidget(message);
        auto* retry = new ui::NasButton(nas::tr(QStringLiteral("common.refresh")), ui::NasButton::Variant::text, [this] { refresh(); });
        retry->setObjectName(QStringLiteral("retry"));
        column->addWidget(retry, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return box;
    }
    return _current ? dirsView() : rootsView();
}

QWidget* SyncRemoteDirDialog::rootsView() {
    if (_roots.empty()) return emptyView();
    std::vector<QWidget*> rows;
    for (const FilesRootItem& root : _roots) {
        const QString kind = kindText(root.kind);
        rows.push_back(new PickerRow(rootIcon(kind), root.label, rootSubtitle(root, kind), [this, path = root.path] { openPath(path); }));
    }
    return scrolledRows(rows);
}

// Requires _current, which body() checks before it calls this. Each row's path is joined from the
// current folder and the name: "D:/" and "Data" give "D:/Data".
QWidget* SyncRemoteDirDialog::dirsView() {
    if (_dirs.empty()) return emptyView();
    std::vector<QWidget*> rows;
    for (const FilesListItem& dir : _dirs)
        rows.push_back(new PickerRow(NasIcon::folder, dir.name, std::nullopt,
                                     [this, path = joinSyncRemote(*_current, dir.name)] { openPath(path); }));
    return scrolledRows(rows);
}

QCoro::Task<std::optional<QString>> runSyncRemoteDirPicker(SyncRemoteDirDialog* dialog) {
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // Without an exit code the dialog is not touched again, neither read nor deleted.
    if (!code) co_return std::nullopt;
    std::optional<QString> chosen;
    // The folder is copied out before the dialog is scheduled for deletion, so the answer does not
    // depend on it.
    if (*code == QDialog::Accepted) chosen = dialog->current();
    dialog->deleteLater();
    co_return chosen;
}

// The session is captured by reference and must outlive the dialog. Its client is asked for again
// at each load, so a load uses the one the session holds at that moment.
QCoro::Task<std::optional<QString>> showSyncRemoteDirPicker(QWidget* parent, ApiSession& session, QString initial) {
    auto* dialog = new SyncRemoteDirDialog([&session] { return session.clientPtr(); }, std::move(initial), parent);
    co_return co_await runSyncRemoteDirPicker(dialog);
}

}  // namespace nas

#include "moc_sync_remote_dir_picker.cpp"
