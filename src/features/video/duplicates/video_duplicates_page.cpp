/*
 * Runs the duplicates page: it loads the groups, keeps the ids chosen for deletion and carries out
 * the deletion. Handlers change a field such as _selected, _excludedActors or _deleting and call
 * redraw(), which throws away the bar and body and builds both anew from the fields. Loads go
 * through load(), whose answer replaces _result and empties the selection. Deleting asks first,
 * starts a server task, polls it behind a progress dialog and then reloads. Coroutines that use
 * the page after a wait hold a QPointer to it and test it, since the page can be destroyed
 * meanwhile.
 */
#include "features/video/duplicates/video_duplicates_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/client_logger.h"
#include "core/display_labels.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/dialogs/video_dialog_actions.h"
#include "features/video/duplicates/video_actor_exclude_dialog.h"
#include "features/video/duplicates/video_delete_progress_dialog.h"
#include "features/video/duplicates/video_delete_task.h"
#include "features/video/duplicates/video_duplicate_card.h"
#include "features/video/duplicates/video_duplicate_selection.h"
#include "features/video/duplicates/video_tonal_box.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/format/layout_mode.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "shell/mobile_frame.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

// What a group was matched by, in words: the server's keys for the title, the film code and the size; another key
// as the server names it.
QString duplicateKeyLabel(const QString& key) {
    for (const char* known : {"title", "code", "size"})
        if (key == QLatin1String(known)) return tr(QStringLiteral("video.dup.key.") + key);
    return key;
}

using nas::t;
QString tn(const char* key, const char* name, qint64 value) { return countedText(QLatin1String(key), value, QLatin1String(name)); }

// The deletion question with its trash choice (ticked at first); none when cancelled, else whether to use the trash.
QCoro::Task<std::optional<bool>> confirmDuplicateDelete(QWidget* context, qsizetype count) {
    auto* dialog = new ui::NasTitledDialog(t("common.delete"), context);
    dialog->setObjectName(QStringLiteral("dupDeleteConfirm"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = ui::makeLabel(tn("video.dup.deleteConfirm", "count", count), 14, QFont::Normal, ui::NasTextColor::onSurface());
    text->setWrapping(true);
    column->addWidget(text);
    QCheckBox* toTrash = ui::makeNasCheckBox(t("video.dup.toTrash"));
    toTrash->setObjectName(QStringLiteral("dupToTrash"));
    toTrash->setChecked(true);
    column->addWidget(toTrash);
    auto* hint = new QLabel;
    hint->setObjectName(QStringLiteral("dupTrashHint"));
    hint->setWordWrap(true);
    const auto showHint = [hint](bool ticked) {
        hint->setText(t(ticked ? "video.dup.toTrashHint" : "video.dup.permanentHint"));
        ui::followTextColor(hint, ticked ? ui::NasTextColor::secondary() : ui::NasTextColor::danger(), QStringLiteral("font-size: 12px;"));
    };
    // setChecked(true) ran before the connection below, so no signal will set the first text.
    showHint(true);
    QObject::connect(toTrash, &QCheckBox::toggled, hint, showHint);
    column->addWidget(hint);
    dialog->setBody(body);
    addCancelAndConfirm(dialog, t("common.delete"), QStringLiteral("dupDelete"), ui::NasButton::Tone::destructive);
    // The dialog, and the box in it, may be gone once the wait ends; the pointer then turns null
    // instead of dangling.
    QPointer<QCheckBox> tick(toTrash);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    // Without a box to read, the answer is the trash, the choice that is not permanent.
    const bool trash = !tick || tick->isChecked();
    co_return trash;
}


}  // namespace

VideoDuplicatesPage::VideoDuplicatesPage(ApiSession& session, SettingsStore& settings, QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent), _session(session), _settings(settings), _images(images) {
    // Texts fetched with t() or tr() are plain strings once built into a widget, so a new language
    // needs a full rebuild.
    ui::refillOnLanguageChange(this, [this] { redraw(); });
    setObjectName(QStringLiteral("videoDuplicatesPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    // Read before redraw() and bootstrap(): the bar shows how many performers are excluded, and
    // the first request sends them.
    _excludedActors = readExcludedActors(_settings);
    redraw();
    runDetached(bootstrap());
}

// Fetches the libraries and then the duplicates, one after the other. A failed library list costs
// only the dropdown, which appBar() builds when _libraries is not empty.
QCoro::Task<void> VideoDuplicatesPage::bootstrap() {
    QPointer<VideoDuplicatesPage> self(this);
    // Held by the coroutine, so the client outlives the request even if the page goes.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<VideoLibraryListResponse> listing = client->videoLibraryList();
        std::vector<VideoLibraryItem> libraries = (co_await std::move(listing)).items;
        if (!self) co_return;
        _libraries = std::move(libraries);
    } catch (...) {
        // no library choice then
    }
    // Tested again because a failed listing skips the test inside the try block, and load() uses
    // the page.
    if (!self) co_return;
    // The first request already carries the stored exclusions, after the library list.
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

// Not a coroutine itself: the library and the exclusions are copied at the call, so a later change
// of the fields does not alter a request already under way. The task of runVideoLoad is handed
// back for the caller to await or detach.
QCoro::Task<void> VideoDuplicatesPage::load() {
    const std::optional<QString> libraryId = _libraryId;
    const auto excluded = excludeActorsParam(_excludedActors);
    return runVideoLoad<VideoDuplicatesResponse>(
        this, _session, _state, [this] { redraw(); },
        [libraryId, excluded](const ApiClient& client) { return client.videoDuplicates(libraryId, excluded); },
        [this](VideoDuplicatesResponse answer) {
            _result = std::move(answer);
            // The chosen ids belonged to the previous result; kept on, they could delete copies no
            // longer shown.
            _selected.clear();
        });
}

// nullopt stands for all libraries. The field is set first, because load() reads it.
QCoro::Task<void> VideoDuplicatesPage::chooseLibrary(std::optional<QString> libraryId) {
    _libraryId = std::move(libraryId);
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

void VideoDuplicatesPage::autoSelect() {
    if (!_result) return;
    // Replaces choices made by hand instead of adding to them. Copies with an excluded performer
    // are held back here as well as through the request.
    _selected = defaultDuplicateSelection(*_result, excludedActorKeys(_excludedActors));
    redraw();
    if (_selected.isEmpty()) ui::NasSnack::show(this, ui::translated("video.dup.autoSelectEmpty"));
}

QCoro::Task<void> VideoDuplicatesPage::openActorExclude() {
    QPointer<VideoDuplicatesPage> self(this);
    QCoro::Task<std::optional<ExcludedActors>> asking = showActorExcludeDialog(this, _session, _excludedActors);
    const std::optional<ExcludedActors> answer = co_await std::move(asking);
    if (!answer || !self) co_return;
    const auto valueOf = [this](const QString& key) -> std::optional<QString> {
        for (const auto& [k, name] : _excludedActors)
            if (k == key) return name;
        return std::nullopt;
    };
    // Compared before _excludedActors is overwritten, since valueOf reads the old list. A new key,
    // a new name or another size counts as a change; the same performers in another order do not,
    // so A, B against B, A is saved without a reload.
    bool changed = answer->size() != _excludedActors.size();
    for (const auto& [key, name] : *answer) changed = changed || valueOf(key) != name;
    _excludedActors = *answer;
    redraw();
    // Stored on every confirmation, changed or not.
    QCoro::Task<void> saving = saveExcludedActors(_settings, _excludedActors);
    co_await std::move(saving);
    if (!self || !changed) co_return;
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

void VideoDuplicatesPage::toggle(const QString& id) {
    // removeOne tells whether the id was there: a chosen id goes, any other is appended at the
    // end.
    if (!_selected.removeOne(id)) _selected << id;
    redraw();
}

void VideoDuplicatesPage::clearSelection() {
    _selected.clear();
    redraw();
}

QCoro::Task<void> VideoDuplicatesPage::deleteSelected() {
    // A copy: the question, the request and the counts all refer to these ids, whatever happens to
    // _selected during the waits.
    const QStringList ids = _selected;
    if (ids.isEmpty() || _deleting) co_return;
    QPointer<VideoDuplicatesPage> self(this);
    // Messages go where the page was, also once it is gone.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    QCoro::Task<std::optional<bool>> asking = confirmDuplicateDelete(this, ids.size());
    const std::optional<bool> toTrash = co_await std::move(asking);
    if (!toTrash || !self) co_return;
    // Set only after the confirmation, so cancelling leaves the page as it was; the redraw then
    // builds the delete button and its neighbours disabled.
    _deleting = true;
    redraw();
    const qint64 count = ids.size();
    // Starts at 0 of the chosen number, so 12 ids read 0/12 before the first poll. The dialog is a
    // child of the page and goes with it, hence the QPointer.
    QPointer<VideoDeleteProgressDialog> progress = new VideoDeleteProgressDialog({0, count, QStringLiteral("pending")}, this);
    progress->open();

    LiveText message;
    qint64 done = 0, failed = 0;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        VideoDeleteItemsBody body;
        body.ids.assign(ids.begin(), ids.end());
        body.permanent = !*toTrash;
        QCoro::Task<Json> starting = client->videoItemsDeleteTask(body);
        const Json started = co_await std::move(starting);
        const DeleteTaskStart task = readDeleteTaskStart(started, count);
        // Captures the dialog's pointer and not the page, so a poll answered after both are gone
        // does nothing.
        std::function<void(const DeleteProgress&)> publish = [progress](const DeleteProgress& value) {
            if (progress) progress->setProgress(value);
        };
        // Turns false once the page is destroyed and so ends the polling; the task on the server
        // is not told to stop.
        std::function<bool()> alive = [self] { return !self.isNull(); };
        // A failed poll throws out of this wait into the handler below, as does a start answer
        // without a task id.
        QCoro::Task<Json> waiting = awaitDeleteTask(client, task.taskId, task.total, std::move(publish), std::move(alive), _deleteTiming);
        const Json final = co_await std::move(waiting);
        const DeleteOutcome outcome = readDeleteOutcome(final, count);
        done = outcome.done;
        failed = outcome.failed;
        message = outcome.message;
    } catch (const std::exception& failure) {
        // Taken while the exception is being handled, as std::current_exception() is empty outside
        // a handler.
        message = LiveText(std::current_exception());
        done = failed = 0;
        try {
            // The log gets the failure as it is ("empty taskId", the poll's error); the user its readable text.
            ClientLogger::instance().error(QString::fromUtf8(failure.what()), QStringLiteral("POST /video/items/delete-task"));
        } catch (...) {
            // the dialog still closes and the page still comes back below
        }
    }
    // Success and failure both pass here; without finish() the dialog would stay open, because its
    // reject() is blocked.
    if (self && progress) progress->finish();
    if (!self) co_return;
    _deleting = false;
    redraw();
    // A message, from an exception or a task that ended as failed or canceled, takes the place of
    // the counts. Otherwise 7 removed and 3 failed give the partial text, and no failures give the
    // text for trash or permanent deletion.
    if (message) {
        ui::NasSnack::showOn(host, message, {.error = true});
    } else {
        if (failed > 0)
            ui::NasSnack::showOn(host, ui::translated(QStringLiteral("video.dup.deletePartial"),
                                               {{QStringLiteral("done"), QString::number(done)}, {QStringLiteral("failed"), QString::number(failed)}}));
        else
            ui::NasSnack::showOn(host, [key = *toTrash ? "video.dup.deleteDone" : "video.dup.deleteDonePermanent", done] { return tn(key, "count", done); });
        _selected.clear();
    }
    // Reloaded after an error too, as a task that failed or ran out of time may already have
    // removed some files.
    QCoro::Task<void> reloading = load();
    co_await std::move(reloading);
}

// The detail page takes a VideoItem, which the groups do not carry, so it is fetched by id first.
// The id is a copy because a redraw can discard the card that sent it during the wait.
QCoro::Task<void> VideoDuplicatesPage::openItem(QString id) {
    QPointer<VideoDuplicatesPage> self(this);
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<VideoItem> asking = client->videoItem(id);
        VideoItem item = co_await std::move(asking);
        if (!self) co_return;
        QCoro::Task<void> opening = openVideoDetailOn(this, detailEnvironment(_session), std::move(item));
        co_await std::move(opening);
    } catch (const std::exception&) {
        // Also reached when the page is gone, which is why host was looked up before the wait.
        ui::NasSnack::showOn(host, LiveText(std::current_exception()), {.error = true});
    }
}

void VideoDuplicatesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // appBar() noted both flags when the bar was last built, so this is true only when the bar
    // would now take another form.
    const bool narrowChanged = narrowBar() != _builtNarrowBar || isCompactWidth(this) != _builtUnderShellTitle;
    // A window that narrows or widens past a column count keeps the place the person had scrolled to.
    if (narrowChanged || (_result && !_state.loading && !_state.error && duplicateGridMetrics(width()).columns != _builtColumns))
        ui::rebuildKeepingScroll(this, [this] { redraw(); });
}

// The old pair is discarded before the pointers are overwritten, or it would stay in the layout
// beside the new one. The bar is added first, and the body takes the remaining height.
void VideoDuplicatesPage::redraw() {
    if (_bar) ui::discardWidget(_bar);
    if (_body) ui::discardWidget(_body);
    _bar = appBar();
    _body = body();
    _column->addWidget(_bar);
    _column->addWidget(_body, 1);
}

bool VideoDuplicatesPage::narrowBar() const { return ui::layoutModeOf(width()) == ui::LayoutMode::compact; }

QWidget* VideoDuplicatesPage::appBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("dupAppBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(8);
    // A narrow window's frame names the page in its own header above: the page does not name it again.
    _builtUnderShellTitle = isCompactWidth(this);
    if (!_builtUnderShellTitle) {
        QLabel* title = ui::makeLabel(QString(), 18, QFont::DemiBold, ui::NasTextColor::onSurface());
        title->setObjectName(QStringLiteral("dupTitle"));
        row->addWidget(ui::kept(title, ui::translated("video.duplicate.title")));
    }
    row->addStretch(1);
    // A narrow bar shows the text actions as icons with their text as the tooltip, so that the bar keeps the width.
    _builtNarrowBar = narrowBar();
    // Reads _builtNarrowBar, so that must be set first. Both forms share the name, the callback
    // and the enabled state, which is off during a deletion.
    const auto textAction = [this](const QString& text, ui::NasIcon icon, const QString& name, std::function<void()> run) -> QWidget* {
        QWidget* action = nullptr;
        if (_builtNarrowBar) {
            action = new ui::NasIconButton(icon, {}, text, std::move(run));
        } else {
            auto* button = new ui::NasButton(text, ui::NasButton::Variant::text, std::move(run));
            button->setLeadingIcon(icon);
            action = button;
        }
        action->setObjectName(name);
        action->setEnabled(!_deleting);
        return action;
    };
    const qint64 excluded = qint64(_excludedActors.size());
    row->addWidget(textAction(excluded == 0 ? t("video.dup.actorExclude") : tn("video.dup.actorExcluded", "count", excluded), ui::NasIcon::personOff,
                              QStringLiteral("dupActors"), [this] { runDetached(openActorExclude()); }));
    // Without a library list, as when its request failed, there is no dropdown and the page covers
    // all libraries.
    if (!_libraries.empty()) {
        std::vector<ui::NasDropdownItem> entries{{QVariant(), t("video.duplicate.allLibraries")}};
        for (const VideoLibraryItem& library : _libraries) entries.push_back({library.id, library.name});
        QPointer<VideoDuplicatesPage> self(this);
        auto* choice = new ui::NasDropdown({.value = _libraryId ? QVariant(*_libraryId) : QVariant(),
                                            .items = std::move(entries),
                                            .onChanged = [self](const QVariant& value) {
                                                if (!self) return;
                                                std::optional<QString> id;
                                                // Null or empty text maps back to nullopt, the first
                                                // entry's meaning of all libraries.
                                                if (!value.isNull() && !value.toString().isEmpty()) id = value.toString();
                                                runDetached(self->chooseLibrary(id));
                                            }});
        choice->setObjectName(QStringLiteral("dupLibrary"));
        row->addWidget(choice);
    }
    auto* refresh = new ui::NasRefreshButton([this] { runDetached(load()); });
    refresh->setObjectName(QStringLiteral("dupRefresh"));
    // A reload would replace the result and drop the selection while the deletion is running.
    refresh->setEnabled(!_deleting);
    row->addWidget(refresh);
    if (!_selected.isEmpty()) {
        row->addWidget(textAction(t("video.dup.clearSelection"), ui::NasIcon::close, QStringLiteral("dupClear"), [this] { clearSelection(); }));
        auto* remove = new ui::NasButton(tn("video.dup.deleteSelected", "count", _selected.size()), ui::NasButton::Variant::filled,
                                         [this] { runDetached(deleteSelected()); });
        remove->setLeadingIcon(ui::NasIcon::deleteIcon);
        remove->setObjectName(QStringLiteral("dupDelete"));
        remove->setEnabled(!_deleting);
        row->addWidget(remove);
    }
    return bar;
}

// Shows the first state that applies: loading, error, empty, then the groups. The order matters,
// since an old _result can still be there during a load or after a failed one.
QWidget* VideoDuplicatesPage::body() {
    if (_state.loading) return new ui::NasLoading;
    if (_state.error) {
        auto* failed = new ui::NasErrorState(*_state.error, [this] { runDetached(load()); }, nas::tr(QStringLiteral("common.retry")));
        failed->setObjectName(QStringLiteral("dupError"));
        return failed;
    }
    const qint64 hidden = qint64(_excludedActors.size());
    const QString hiddenText = tn("video.dup.actorHidden", "count", hidden);
    if (!_result || _result->groups.empty()) {
        // With exclusions in force the empty page gives their number, since they may be why
        // nothing is listed.
        auto* empty = new ui::NasEmptyState(t("video.duplicate.empty"), hidden > 0 ? hiddenText : t("video.duplicate.hint2"), ui::NasIcon::copy);
        empty->setObjectName(QStringLiteral("dupEmpty"));
        return empty;
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(0);
    auto* summary = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Beside the auto-select button a narrow window leaves little room: the lines wrap instead of ending cut.
    auto* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.duplicate.hint2"));
    hint->setObjectName(QStringLiteral("dupHint"));
    hint->setWrapping(true);
    texts->addWidget(hint);
    texts->addSpacing(4);
    auto* totals = ui::makeLabel(nas::tr(QStringLiteral("video.dup.total"), {{QStringLiteral("groups"), countedText(QStringLiteral("count.groups"), _result->totalGroups)},
                                                                             {QStringLiteral("scanned"), countedText(QStringLiteral("count.files"), _result->scanned)},
                                                                             {QStringLiteral("ms"), QString::number(_result->tookMs)}}),
                                 11, QFont::Normal, ui::NasTextColor::secondary());
    totals->setObjectName(QStringLiteral("dupTotals"));
    totals->setWrapping(true);
    texts->addWidget(totals);
    if (hidden > 0) {
        texts->addSpacing(2);
        auto* hiddenLabel = ui::makeLabel(hiddenText, 11, QFont::Normal, ui::NasTextColor::primary());
        hiddenLabel->setObjectName(QStringLiteral("dupHidden"));
        hiddenLabel->setWrapping(true);
        texts->addWidget(hiddenLabel);
    }
    summary->addLayout(texts, 1);
    auto* automatic = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined, [this] { autoSelect(); }), ui::translated("video.dup.autoSelect"));
    automatic->setLeadingIcon(ui::NasIcon::rule);
    automatic->setObjectName(QStringLiteral("dupAutoSelect"));
    automatic->setEnabled(!_deleting);
    summary->addWidget(automatic, 0, Qt::AlignTop);
    column->addLayout(summary);
    column->addSpacing(16);
    // Takes off the 16 margins on both sides, with 200 as the least. A page of 1024 leaves 992,
    // and 968 / 276 gives 3 columns.
    const double width = std::max(200, this->width() - 32);
    _builtColumns = duplicateGridMetrics(width).columns;
    int number = 0;
    for (const VideoDuplicateGroup& group : _result->groups) {
        // The number is raised before use, so the first group is #1. The sections share one width
        // and so the same column count.
        column->addWidget(groupSection(group, ++number, width));
        column->addSpacing(16);
    }
    column->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

QWidget* VideoDuplicatesPage::groupSection(const VideoDuplicateGroup& group, int number, double width) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("dupGroup:") + QString::number(number));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(ui::makeLabel(QLatin1Char('#') + QString::number(number) + QStringLiteral(" · ") +
                                        tn("video.duplicate.groupCount", "count", group.count),
                                    13, QFont::Bold, ui::NasTextColor::onSurface()));
    // The keys the group was matched by, as small chips.
    for (const QString& key : group.keys) {
        auto* chip = new VideoTonalBox({5, 1, 5, 1}, 4);
        QLabel* label = ui::makeLabel(duplicateKeyLabel(key), 9, QFont::Normal, ui::NasTextColor::onSurface());
        label->setObjectName(QStringLiteral("dupKey"));
        chip->row()->addWidget(label);
        header->addWidget(chip);
    }
    header->addStretch(1);
    // Negative sizes count as 0, so -1, 500 and 700 add up to 1200; a sum of 0 shows no label.
    qint64 bytes = 0;
    for (const VideoDuplicateItem& item : group.items) bytes += std::max<qint64>(0, item.size);
    if (bytes > 0) header->addWidget(ui::makeLabel(ui::formatBytes(bytes), 11, QFont::Normal, ui::NasTextColor::secondary()));
    column->addLayout(header);
    const DuplicateGridMetrics grid = duplicateGridMetrics(width);
    auto* cards = new QWidget;
    // The 12 matches kGap in duplicateGridMetrics, which works out the card width with it, so the
    // two must change together.
    auto* flow = new ui::NasFlowLayout(12, cards, 12);
    QPointer<VideoDuplicatesPage> self(this);
    for (const VideoDuplicateItem& item : group.items) {
        // Copied, as item lies in _result, which a later load replaces while the callbacks may
        // still be held.
        const QString id = item.id;
        flow->addWidget(new VideoDuplicateCard(
            _session, item, grid.cardWidth, _selected.contains(id),
            [self, id] {
                if (self) self->toggle(id);
            },
            [self, id] {
                if (self) runDetached(self->openItem(id));
            },
            _images));
    }
    column->addWidget(cards);
    return box;
}

}  // namespace nas

#include "moc_video_duplicates_page.cpp"
