/*
 * Lets the user walk folders that the server lists, and hands the choice back to an awaiting
 * caller. load() shows the spinner at once and starts fetch(), which puts the answer or the
 * failure into the members. render() redraws buttons, path, list and pick button from those
 * members, so a change of state has to be followed by render(). submit() stores the result before
 * it accepts the dialog, and the two show functions at the end read it after the dialog has
 * closed.
 */
#include "features/photo/shared/folder_picker.h"

#include "core/api_session.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/surfaces/nas_hoverable.h"
#include "nas_ui/theme/style_scope.h"

#include <QScrollArea>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

}  // namespace

// The base class reads params.title before the initialiser of _p moves params away. The body must
// therefore use _p, or titleText(), instead of params.
FolderPickerDialog::FolderPickerDialog(ApiSession& session, Params params, QWidget* parent)
    : NasDialogFrame(parent, params.title.value_or(t("photo.source.pickTitle"))), _session(session), _p(std::move(params)) {
    setObjectName(QStringLiteral("folderPicker"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 16, 18, 14);
    outer->setSpacing(10);
    ui::NasElidedLabel* title = ui::makeLabel(titleText(), 18, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("pickerTitle"));
    outer->addWidget(title);

    auto* content = new QWidget;
    content->setFixedSize(bodySizeFor(parent, QSize(560, 440)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* toolbar = new QHBoxLayout;
    auto* roots = new PhotoTextButton(ui::NasIcon::computer, t("photo.source.roots"), [this] { goToRoots(); });
    roots->setObjectName(QStringLiteral("pickerRoots"));
    _rootsButton = roots;
    toolbar->addWidget(roots);
    auto* upButton = new ui::NasIconButton(ui::NasIcon::arrowUpward, {.box = 32, .iconSize = 20}, t("photo.source.up"), [this] { up(); });
    upButton->setObjectName(QStringLiteral("pickerUp"));
    _upButton = upButton;
    toolbar->addWidget(upButton);
    _pathLabel = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    _pathLabel->setObjectName(QStringLiteral("pickerPath"));
    toolbar->addWidget(_pathLabel, 1);
    column->addLayout(toolbar);
    column->addWidget(new PhotoDivider);
    // The list and the pick button each get a holder widget with a layout of its own, so render()
    // can swap them without disturbing the rest of the dialog.
    auto* listBox = new QWidget;
    _listSlot = new QVBoxLayout(listBox);
    _listSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(listBox, 1);
    outer->addWidget(content);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new ui::NasButton(t("common.cancel"), ui::NasButton::Variant::text, [this] { reject(); });
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    actions->addWidget(cancel);
    auto* actionBox = new QWidget;
    _actionSlot = new QVBoxLayout(actionBox);
    _actionSlot->setContentsMargins(0, 0, 0, 0);
    actions->addWidget(actionBox);
    outer->addLayout(actions);

    // Has to come last: load() calls render() straight away, which uses the buttons, the path
    // label and both holders created above. Without an initial path the empty string asks for the
    // roots.
    load(_p.initialPath.value_or(QString()));
}

QString FolderPickerDialog::titleText() const { return _p.title.value_or(t("photo.source.pickTitle")); }

QString FolderPickerDialog::pickLabel() const {
    if (!_p.multi) return t("photo.source.pickHere");
    // The number counts the ticks from all folders visited, not just those in the list on show:
    // two ticks here and one in another folder give "(3)".
    return t("common.ok") + QStringLiteral(" (%1)").arg(_ticked.size());
}

// At the roots the path is empty, so single mode has nothing to pick there. In multi mode the
// ticks alone decide, and the folder being shown does not count as chosen.
bool FolderPickerDialog::canPick() const { return _p.multi ? !_ticked.isEmpty() : !_path.isEmpty(); }

void FolderPickerDialog::load(const QString& path) {
    _loading = true;
    // The path changes before the answer arrives, so the label and the Roots and Up buttons follow
    // at once, and single mode can already pick the folder while its list loads. Ticks are left
    // alone, which lets a multi selection span several folders.
    _path = path;
    render();
    runDetached(fetch(path));
}

// The path is taken by value because the coroutine outlives the caller's reference. The dialog may
// be destroyed while the request runs, so after the await no member may be touched until `self`
// has been checked. The shared client pointer keeps the client alive for the same time.
QCoro::Task<void> FolderPickerDialog::fetch(QString path) {
    QPointer<FolderPickerDialog> self(this);
    const ui::LatestAnswerGuard::Ticket ticket = _listings.next();
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<PhotoFsList> answer;
    const std::optional<QString> asked = path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    std::exception_ptr failure;
    try {
        answer = co_await client->photoFsList(asked);
    } catch (...) {
        // Kept and not rethrown: the task runs detached, so no caller could catch it. An outdated
        // failure is dropped by the same ticket check as an outdated answer.
        failure = std::current_exception();
    }
    // A listing the user has navigated away from is dropped, whenever it arrives.
    if (!self || !_listings.isLatest(ticket)) co_return;
    _loading = false;
    if (answer) {
        _dirs = std::move(answer->dirs);
        _parent = answer->parent;
        // The server's form of the path replaces the requested one, and is what a pick in single
        // mode returns.
        _path = answer->path;
    } else {
        // The requested path stays (it can still be picked); the list says why it is not shown, with a Retry.
        _dirs.clear();
        // With no known parent, up() leads from a folder that could not be listed to the roots.
        _parent.reset();
    }
    // Assigned after a success as well, when it is a null pointer, so an earlier failure does not
    // stay on show.
    _error = failure;
    render();
}

void FolderPickerDialog::up() {
    if (_path.isEmpty()) return;
    // A folder without a parent is a top one, so going up from it asks for the roots by the empty
    // path.
    load(_parent.value_or(QString()));
}

void FolderPickerDialog::goToRoots() { load(QString()); }

void FolderPickerDialog::toggleTick(const QString& path) {
    if (!_p.multi) return;
    // removeOne() tells whether the path was ticked, so a path is never in the list twice and new
    // ticks go to the end. Ticking A, then B, then A again leaves B; one more tick on A gives B,
    // A.
    if (!_ticked.removeOne(path)) _ticked.push_back(path);
    render();
}

void FolderPickerDialog::submit() {
    if (!canPick()) return;
    // Checked again above because submit() is public and not reached through the button alone. The
    // result must be stored before accept(), since the waiting caller reads it once the dialog has
    // finished, and only the member of the current mode is set.
    if (_p.multi) _chosenList = _ticked;
    else _chosen = _path;
    accept();
}

void FolderPickerDialog::render() {
    _rootsButton->setEnabled(!_path.isEmpty());
    _upButton->setEnabled(!_path.isEmpty());
    _pathLabel->setText(_path);

    QWidget* list = nullptr;
    // Loading is tested first because load() does not clear the previous error, which would
    // otherwise show in place of the spinner during a retry.
    if (_loading) {
        list = photoCentred(new ui::NasSpinner(32, 3));
    } else if (_error) {
        list = new ui::NasErrorState(*_error, [this] { load(_path); }, nas::tr(QStringLiteral("common.retry")));
    } else {
        auto* rows = new QWidget;
        auto* column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 2, 0, 2);
        column->setSpacing(0);
        for (const PhotoFsDirItem& dir : _dirs) {
            auto* row = new ui::NasHoverable;
            row->setObjectName(QStringLiteral("pickerRow:") + dir.path);
            auto* content = new QWidget;
            auto* line = new QHBoxLayout(content);
            line->setContentsMargins(10, 6, 10, 6);
            line->setSpacing(12);
            line->addWidget(new PhotoIcon(ui::NasIcon::folder, 20, ui::NasTextColor::secondary()));
            line->addWidget(ui::makeLabel(dir.name, 13, QFont::Normal, ui::NasTextColor::onSurface()), 1);
            if (_p.multi) {
                QCheckBox* tick = ui::makeNasCheckBox(QString());
                tick->setObjectName(QStringLiteral("pickerTick:") + dir.path);
                // The rows are built anew on each render, so the tick state comes from _ticked.
                // That is also how ticks reappear when the user returns to a folder.
                tick->setChecked(_ticked.contains(dir.path));
                const QString path = dir.path;
                connect(tick, &QCheckBox::clicked, this, [this, path] { toggleTick(path); });
                line->addWidget(tick);
            }
            row->setContent(content);
            // The handler holds its own copy of the path, as `dir` refers to an element of _dirs,
            // which the next listing replaces.
            const QString path = dir.path;
            row->setOnTap([this, path] { load(path); });
            column->addWidget(row);
        }
        column->addStretch(1);
        list = photoScroll(rows);
    }
    list->setObjectName(_loading ? QStringLiteral("pickerLoading") : QStringLiteral("pickerList"));
    ui::replaceChild(_listSlot->parentWidget(), _list, list);

    // Built again each time because both the label and the action depend on the state. When
    // nothing can be picked the button gets an empty function in place of a handler.
    auto* pick = new ui::NasButton(pickLabel(), ui::NasButton::Variant::filled, canPick() ? std::function<void()>([this] { submit(); }) : std::function<void()>());
    pick->setObjectName(QStringLiteral("pickerPick"));
    ui::replaceChild(_actionSlot->parentWidget(), _pick, pick);
}

QCoro::Task<std::optional<QString>> showFolderPicker(QWidget* context, ApiSession& session, std::optional<QString> initialPath,
                                                     std::optional<QString> title) {
    auto* dialog = new FolderPickerDialog(session, {std::move(initialPath), std::move(title), false}, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on closing, so the result may be read only while this guard still
    // points to it. A missing code, a rejection and a vanished dialog all count as no choice.
    QPointer<FolderPickerDialog> guard(dialog);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    if (!code || *code != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->chosen();
}

QCoro::Task<std::optional<QStringList>> showFolderPickerMulti(QWidget* context, ApiSession& session, QString title) {
    auto* dialog = new FolderPickerDialog(session, {std::nullopt, std::move(title), true}, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<FolderPickerDialog> guard(dialog);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // An empty list is turned into none as well, so callers never have to tell "nothing ticked"
    // from "cancelled".
    if (!code || *code != QDialog::Accepted || !guard || guard->chosenList().isEmpty()) co_return std::nullopt;
    co_return guard->chosenList();
}

}  // namespace nas

#include "moc_folder_picker.cpp"
