/*
 * Shows the video libraries as cards and turns button presses and card drops into dialogs,
 * requests and redraws. The whole view is drawn by rebuild() from _list, _libraries and _busy, so
 * code changes that state first and rebuilds afterwards. Saving, switches, probing and scanning
 * share runBusy, which blocks a second request, reports the outcome and reloads the list; deleting
 * and reordering send their own requests. The page can be destroyed while a dialog or request is
 * pending, so the coroutines that go on to use it hold a QPointer and test it after the wait.
 */
#include "features/video/settings/video_library_settings_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/video/settings/video_library_dialog.h"
#include "features/video/settings/video_library_switches.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

// An unknown kind gets the movie icon, matching the fallback of videoLibTypeLabelKey, so icon and
// label agree.
ui::NasIcon libraryIcon(const QString& libType) {
    if (libType == QLatin1String("tv")) return ui::NasIcon::tv;
    if (libType == QLatin1String("jp_movie")) return ui::NasIcon::localMovies;
    if (libType == QLatin1String("image")) return ui::NasIcon::image;
    if (libType == QLatin1String("mixed")) return ui::NasIcon::permMedia;
    return ui::NasIcon::movie;
}

// Returns copies, which a probe can keep while the list is reloaded. A library without a source
// list yields none, and its card then gets no probe button.
std::vector<VideoSourceItem> smbSources(const VideoLibraryItem& library) {
    std::vector<VideoSourceItem> out;
    if (library.sources)
        for (const VideoSourceItem& source : *library.sources)
            if (source.connType == QLatin1String("smb")) out.push_back(source);
    return out;
}

// The drag handle of a library card: a press starts the drag at once (no long press); the release tells where
// the card was dropped.
class VideoDragHandle : public ui::NasIconView {
public:
    // `dragging` is told true on the press and false on the release; `dropped` then receives the
    // release height in screen coordinates, the system dropIndex compares in.
    VideoDragHandle(std::function<void(bool)> dragging, std::function<void(int)> dropped)
        : ui::NasIconView(ui::NasIcon::dragIndicator, 22), _dragging(std::move(dragging)), _dropped(std::move(dropped)) {
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        _active = true;
        setCursor(Qt::ClosedHandCursor);
        _dragging(true);
    }
    // Qt keeps sending mouse events to the widget that took the press, so the release arrives here
    // even when the pointer is far outside the handle.
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release counts only if a left press started the drag here; letting go of another
        // button leaves the drag running.
        if (!_active || event->button() != Qt::LeftButton) return;
        _active = false;
        setCursor(Qt::OpenHandCursor);
        _dragging(false);
        // The drop is reported last: it can start a reorder, which rebuilds the page and discards
        // the card this handle sits in.
        _dropped(int(event->globalPosition().y()));
    }

private:
    std::function<void(bool)> _dragging;
    std::function<void(int)> _dropped;
    bool _active = false;
};

}  // namespace

VideoLibrarySettingsPage::VideoLibrarySettingsPage(ApiSession& session, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), _session(session), _onChanged(std::move(onChanged)) {
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoLibrarySettingsPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    // Loading starts once _column exists, because the rebuild handed to it adds the body to that
    // layout.
    runDetached(_load());
}

void VideoLibrarySettingsPage::say(const QString& text) { ui::NasSnack::show(this, text); }
void VideoLibrarySettingsPage::say(ui::TextSource text) { ui::NasSnack::show(this, std::move(text)); }

void VideoLibrarySettingsPage::sayFailure(const char* key, const std::exception_ptr& failure) {
    say(LiveText::withFailure(QLatin1String(key), failure));
}

// Gives runVideoLoad the state to track, the redraw, the request and the step that stores the
// answer. The answer replaces _libraries as a whole, so an order set locally by _reorder gives way
// to the server's.
QCoro::Task<void> VideoLibrarySettingsPage::_load() {
    return runVideoLoad<VideoLibraryListResponse>(
        this, _session, _list, [this] { rebuild(); }, [](const ApiClient& client) { return client.videoLibraryList(); },
        [this](VideoLibraryListResponse answer) { _libraries = std::move(answer.items); });
}

// `send` is taken by value and so lives in this coroutine's frame. That matters because the
// callers pass coroutine lambdas, which read their captures from the closure after being
// suspended; the closure must outlive the wait.
QCoro::Task<void> VideoLibrarySettingsPage::runBusy(BusySend send, const char* failureKey, bool tellsNavigation) {
    // A request that comes while another runs is dropped without a message.
    if (_busy) co_return;
    QPointer<VideoLibrarySettingsPage> self(this);
    _busy = true;
    // The buttons take their actions from _busy when they are built, so the flag has no effect on
    // them until the page is redrawn.
    rebuild();
    // Shared ownership keeps the client alive for the whole request, whatever the session does
    // with its own pointer meanwhile.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<QString> sending = send(*client);
        const QString doneKey = co_await std::move(sending);
        if (!self) co_return;
        // The message is shown as soon as the request succeeds, before the reload. The page stays
        // busy through the reload, so the buttons come back together with the new list.
        say(ui::translated(doneKey));
        QCoro::Task<void> reloading = _load();
        co_await std::move(reloading);
        if (!self) co_return;
        if (tellsNavigation && _onChanged) _onChanged();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // An exception that leaves the reload or _onChanged ends up here too and is told with the
        // same key as a failed request.
        if (self) sayFailure(failureKey, failure);
    }
    // Success and failure both come through here, so the busy mark is cleared either way; the page
    // may have gone during the wait that failed.
    if (!self) co_return;
    _busy = false;
    rebuild();
}

QCoro::Task<void> VideoLibrarySettingsPage::_add() {
    QPointer<VideoLibrarySettingsPage> self(this);
    QCoro::Task<std::optional<VideoLibraryForm>> editing = showVideoLibraryDialog(this, _session);
    std::optional<VideoLibraryForm> form = co_await std::move(editing);
    // Cancelling the editor gives no form and ends the action without a request.
    if (!self || !form) co_return;
    QCoro::Task<void> saving = _save(std::move(*form));
    co_await std::move(saving);
}

QCoro::Task<void> VideoLibrarySettingsPage::_edit(VideoLibraryItem library) {
    QPointer<VideoLibrarySettingsPage> self(this);
    // The dialog gets a copy of the record, because _save still needs the original for its id.
    QCoro::Task<std::optional<VideoLibraryForm>> editing = showVideoLibraryDialog(this, _session, library);
    std::optional<VideoLibraryForm> form = co_await std::move(editing);
    if (!self || !form) co_return;
    QCoro::Task<void> saving = _save(std::move(*form), std::move(library));
    co_await std::move(saving);
}

// `existing` decides the request: with a record its id goes into an update, without one a library
// is created. Both count as navigation changes, and the closure owns form and record, so nothing
// in it depends on the page.
QCoro::Task<void> VideoLibrarySettingsPage::_save(VideoLibraryForm form, std::optional<VideoLibraryItem> existing) {
    BusySend send = [form = std::move(form), existing = std::move(existing)](const ApiClient& client) -> QCoro::Task<QString> {
        if (existing) {
            const VideoLibraryUpdateBody body = form.toUpdate(existing->id);
            QCoro::Task<VideoLibraryItem> updating = client.videoLibraryUpdate(body);
            co_await std::move(updating);
            co_return QStringLiteral("video.library.saved");
        }
        const VideoLibraryCreateBody body = form.toCreate();
        QCoro::Task<VideoLibraryItem> creating = client.videoLibraryCreate(body);
        co_await std::move(creating);
        co_return QStringLiteral("video.library.savedScanning");
    };
    QCoro::Task<void> running = runBusy(std::move(send), "common.saveFailed", true);
    co_await std::move(running);
}

QCoro::Task<void> VideoLibrarySettingsPage::_flags(VideoLibraryItem library) {
    QPointer<VideoLibrarySettingsPage> self(this);
    QCoro::Task<std::optional<VideoLibrarySwitches>> asking = showVideoLibrarySwitches(this, library);
    const std::optional<VideoLibrarySwitches> values = co_await std::move(asking);
    if (!values || !self) co_return;
    // The body is built before the request starts, so the closure needs neither the page nor the
    // library record.
    BusySend send = [body = values->body(library.id)](const ApiClient& client) -> QCoro::Task<QString> {
        QCoro::Task<VideoLibraryItem> saving = client.videoLibraryFlags(body);
        co_await std::move(saving);
        co_return QStringLiteral("video.library.flagsSaved");
    };
    QCoro::Task<void> running = runBusy(std::move(send), "common.saveFailed", true);
    co_await std::move(running);
}

QCoro::Task<void> VideoLibrarySettingsPage::_probe(VideoLibraryItem library) {
    // Tested here as well as in runBusy, so that the message about local sources does not appear
    // while another request runs.
    if (_busy) co_return;
    std::vector<VideoSourceItem> shares = smbSources(library);
    if (shares.empty()) {
        say(ui::translated("video.source.localOnly"));
        co_return;
    }
    // One share after the other; the first that cannot be reached ends the round.
    BusySend send = [self = QPointer<VideoLibrarySettingsPage>(this), id = library.id, shares = std::move(shares)](
                        const ApiClient& client) -> QCoro::Task<QString> {
        for (const VideoSourceItem& source : shares) {
            // Closing the page stops the round before the next share. The empty key is not shown,
            // because runBusy finds the page gone before it uses the answer.
            if (!self) co_return QString();
            const VideoSourceProbeBody body{id, source.id};
            QCoro::Task<VideoSourceProbeResponse> probing = client.videoSourceProbe(body);
            co_await std::move(probing);
        }
        co_return QStringLiteral("video.source.probed");
    };
    QCoro::Task<void> running = runBusy(std::move(send), "common.getFailed", false);
    co_await std::move(running);
}

QCoro::Task<void> VideoLibrarySettingsPage::_scan(VideoLibraryItem library) {
    BusySend send = [id = library.id](const ApiClient& client) -> QCoro::Task<QString> {
        const Json body{{"libraryId", id.toStdString()}};
        QCoro::Task<Json> asking = client.videoScanEnqueue(body);
        const Json answer = co_await std::move(asking);
        // The key is checked before the lookup, because reading a const object cannot add a
        // missing entry.
        const Json* tasks = answer.is_object() && answer.contains("tasks") ? &answer["tasks"] : nullptr;
        // The first task decides the message: {"tasks":[{"reused":true}]} reports a scan already
        // running, while an answer with no tasks or an empty list counts as queued.
        const bool reused = tasks && tasks->is_array() && !tasks->empty() && lenient::isTrue(tasks->front(), "reused");
        co_return QString::fromLatin1(reused ? "video.scan.alreadyRunning" : "video.scan.queued");
    };
    QCoro::Task<void> running = runBusy(std::move(send), "common.scanFailed", false);
    co_await std::move(running);
}

// Asks first, with the library's name in the question. Success has no message of its own; the
// reloaded list shows the result, and a failure is told with the delete key.
QCoro::Task<void> VideoLibrarySettingsPage::_remove(VideoLibraryItem library) {
    QPointer<VideoLibrarySettingsPage> self(this);
    QCoro::Task<bool> asking = ui::NasConfirmDialog::show(
        this, {t("video.library.delete"), nas::tr(QStringLiteral("video.library.deleteBody"), {{QStringLiteral("name"), library.name}}),
               t("common.delete"), t("common.cancel")});
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) co_return;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        const VideoLibraryRemoveBody body{library.id};
        QCoro::Task<VideoOkResponse> removing = client->videoLibraryRemove(body);
        co_await std::move(removing);
        if (!self) co_return;
        QCoro::Task<void> reloading = _load();
        co_await std::move(reloading);
        if (!self) co_return;
        // The navigation is told after the reload, so a callback that looks at this page finds the
        // new list.
        if (_onChanged) _onChanged();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) sayFailure("common.deleteFailed", failure);
    }
}

QCoro::Task<void> VideoLibrarySettingsPage::_reorder(int from, int to) {
    const int count = int(_libraries.size());
    // Both indices must lie within the list, since they are used for element access and iterator
    // arithmetic below. Equal indices are not filtered here; the drop handler does that.
    if (_busy || from < 0 || from >= count || to < 0 || to >= count) co_return;
    QPointer<VideoLibrarySettingsPage> self(this);
    // The loop below works on this copy, so replacing _libraries during one of the waits cannot
    // disturb the iteration.
    std::vector<VideoLibraryItem> order = _libraries;
    VideoLibraryItem moved = std::move(order[size_t(from)]);
    order.erase(order.begin() + from);
    // `to` counts positions after the removal: moving A from 0 to 2 in A, B, C, D first leaves B,
    // C, D and then gives B, C, A, D.
    order.insert(order.begin() + to, std::move(moved));
    // The new order is shown at once, before the server has confirmed it; a failure is put right
    // by the reload at the end.
    _libraries = order;
    _busy = true;
    rebuild();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    bool failed = false;
    try {
        for (size_t i = 0; i < order.size(); ++i) {
            VideoLibraryFlagsBody body;
            body.id = order[i].id;
            // Positions are numbered afresh in steps of ten, so the first three libraries get 10,
            // 20 and 30. Besides the id, nothing else is set in the body.
            body.sortOrder = qint64(i + 1) * 10;
            QCoro::Task<VideoLibraryItem> sending = client->videoLibraryFlags(body);
            co_await std::move(sending);
            if (!self) co_return;
        }
        if (_onChanged) _onChanged();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self) co_return;
        sayFailure("common.saveFailed", failure);
        failed = true;
    }
    // The requests go out one by one, so some may have taken effect before the failure. Neither
    // the old nor the new order is then certain, and the list is fetched again.
    if (failed) runDetached(_load());
    _busy = false;
    rebuild();
}

// The dragged card is left out of the count, which makes the result an index after removal, as
// _reorder expects. With card middles at 100, 200, 300 and 400, dropping card 0 at 310 passes two
// others and gives 2; dropping card 1 at 250 passes only the first and gives 1, its own place.
int VideoLibrarySettingsPage::dropIndex(int from, int globalY) const {
    int index = 0;
    for (int i = 0; i < int(_cards.size()); ++i) {
        if (i == from) continue;
        const QWidget* card = _cards[size_t(i)];
        // The height is mapped to the screen because the cards may be scrolled; a middle exactly
        // at the drop height is not counted.
        if (card->mapToGlobal(QPoint(0, card->height() / 2)).y() < globalY) ++index;
    }
    return index;
}

void VideoLibrarySettingsPage::rebuild() {
    if (_body) ui::discardWidget(_body);
    // These pointers belong to the discarded body. Clearing them before the branches leaves none
    // behind when the loading or error view is shown.
    _cards.clear();
    // Loading wins over an error, and an error over the list, so a retry replaces the error view
    // while it runs.
    if (_list.loading) {
        _body = new ui::NasLoading;
    } else if (_list.error) {
        QPointer<VideoLibrarySettingsPage> self(this);
        // The retry label is fixed text, as on the area's other error views.
        _body = new ui::NasErrorState(*_list.error, [self] { if (self) runDetached(self->_load()); }, nas::tr(QStringLiteral("common.retry")));
        _body->setObjectName(QStringLiteral("videoLibraryError"));
    } else {
        _body = new QWidget;
        auto* column = new QVBoxLayout(_body);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(10);
        auto* head = new QHBoxLayout;
        auto* hint = ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.library.hint"));
        hint->setWrapping(true);
        head->addWidget(hint, 1);
        std::function<void()> addAction;
        // While a request runs the button gets an empty action; the rebuild at the end of the
        // request gives it back.
        if (!_busy) addAction = [this] { runDetached(_add()); };
        auto* add = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, std::move(addAction)), ui::translated("video.library.add"));
        add->setLeadingIcon(ui::NasIcon::add);
        add->setObjectName(QStringLiteral("videoLibraryAdd"));
        head->addWidget(add);
        column->addLayout(head);
        if (_libraries.empty()) {
            auto* empty = new ui::NasEmptyState(t("video.library.empty"), t("video.library.emptyHint"), ui::NasIcon::videoLibrary);
            empty->setObjectName(QStringLiteral("videoLibraryEmpty"));
            column->addWidget(empty, 1);
        } else {
            QVBoxLayout* rows = nullptr;
            QScrollArea* scroll = videoScrollColumn(rows, {0, 0, 0, 0}, 8);
            for (int i = 0; i < int(_libraries.size()); ++i) {
                QWidget* card = _libCard(_libraries[size_t(i)]);
                // Cards are stored in the order of _libraries, so an index means the same library
                // in both. The drop handler and dropIndex rely on this.
                _cards.push_back(card);
                rows->addWidget(card);
            }
            // The stretch takes up the spare height, so a few cards stay together at the top.
            rows->addStretch(1);
            column->addWidget(scroll, 1);
        }
    }
    _column->addWidget(_body, 1);
}

// The button actions and the drop handler keep copies of the record or its id, not the reference,
// because a reload replaces the elements of _libraries while a card may still be waiting on the
// user.
QWidget* VideoLibrarySettingsPage::_libCard(const VideoLibraryItem& library) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QPointer<VideoLibrarySettingsPage> self(this);
    auto* card = new ui::NasCard(content, {}, {12, 10, 12, 10});
    card->setObjectName(QStringLiteral("videoLibraryCard:") + library.id);
    const QString id = library.id;
    // The card can be captured as a plain pointer, since the handle is a widget inside it and does
    // not outlive it.
    auto* handle = new VideoDragHandle([card](bool dragging) { card->setSelected(dragging); },
                                       [self, id](int globalY) {
                                           if (!self) return;
                                           // The position of the library now, not when its card was built.
                                           const auto& all = self->_libraries;
                                           const auto it = std::find_if(all.begin(), all.end(), [&](const VideoLibraryItem& l) { return l.id == id; });
                                           // The library may have left the list since the card was
                                           // built; the drop is then ignored.
                                           if (it == all.end()) return;
                                           const int from = int(it - all.begin());
                                           const int to = self->dropIndex(from, globalY);
                                           // Dropping a card back in its own place sends nothing.
                                           if (to != from) runDetached(self->_reorder(from, to));
                                       });
    handle->setObjectName(QStringLiteral("dragHandle"));
    row->addWidget(handle);
    row->addWidget(new ui::NasIconView(libraryIcon(library.libType), 26));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::makeLabel(library.name, 15, QFont::DemiBold, ui::NasTextColor::onSurface()));
    // Without a source list the library's own path is its one source, so the count is 1 and not 0;
    // the path lines below follow the same rule.
    const qsizetype sourceCount = library.sources && !library.sources->empty() ? qsizetype(library.sources->size()) : 1;
    auto* meta = ui::makeLabel(nas::tr(QStringLiteral("video.library.meta"),
                                       {{QStringLiteral("type"), nas::tr(videoLibTypeLabelKey(library.libType))},
                                        {QStringLiteral("sources"), countedText(QStringLiteral("video.library.sourceCount"), sourceCount)},
                                        {QStringLiteral("count"), countedText(QStringLiteral("video.library.videoCount"), library.items)}}),
                               12, QFont::Normal, ui::NasTextColor::secondary());
    meta->setObjectName(QStringLiteral("meta"));
    // Beside five buttons a narrow card has little room: the facts go on to a second line instead of ending cut.
    meta->setWrapping(true);
    texts->addWidget(meta);
    QStringList lines;
    if (library.sources && !library.sources->empty()) {
        for (const VideoSourceItem& source : *library.sources) lines << source.path;
    } else {
        lines << library.path;
    }
    // At most three paths are listed. With five sources the card shows three lines, and the count
    // in the facts line still says five.
    const int shownLines = lines.size() <= 1 ? 1 : 3;
    for (int i = 0; i < std::min<int>(shownLines, int(lines.size())); ++i) {
        auto* line = ui::makeLabel(lines[i], 12, QFont::Normal, ui::NasTextColor::secondary());
        line->setObjectName(QStringLiteral("sourceLine"));
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);

    // _busy is read while the card is being built, not on the click, so a change of the flag needs
    // a rebuild to reach these buttons.
    const auto button = [&](ui::NasIcon icon, const char* tip, const char* name, std::function<void()> action) {
        auto* b = new ui::NasIconButton(icon, {.box = 34, .iconSize = 20, .radius = 17}, t(tip), _busy ? std::function<void()>() : std::move(action));
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
    };
    // The probe is offered only when the source list contains a share, the same test _probe makes
    // before it sends anything.
    if (!smbSources(library).empty())
        button(ui::NasIcon::networkCheck, "video.source.probe", "probe", [self, library] { if (self) runDetached(self->_probe(library)); });
    button(ui::NasIcon::tune, "video.library.flags", "flags", [self, library] { if (self) runDetached(self->_flags(library)); });
    button(ui::NasIcon::edit, "video.library.edit", "edit", [self, library] { if (self) runDetached(self->_edit(library)); });
    button(ui::NasIcon::sync, "common.scanAll", "scan", [self, library] { if (self) runDetached(self->_scan(library)); });
    button(ui::NasIcon::deleteIcon, "video.library.delete", "remove", [self, library] { if (self) runDetached(self->_remove(library)); });
    return card;
}

}  // namespace nas

#include "moc_video_library_settings_page.cpp"
