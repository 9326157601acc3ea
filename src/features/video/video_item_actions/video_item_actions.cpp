/*
 * Builds the action lists a page offers for one video, turns them into menu entries or a sheet,
 * and carries out the chosen action. A string id ties the two halves together: the list builders
 * write it, the menu callback or the sheet hands it back, and runVideoItemAction compares it with
 * the same literals, so an id has to change in both places. A delete goes from confirmVideoDelete
 * to deleteVideoItemsNow, whose answer videoDeleteOutcome checks against the ids asked for. Snack
 * host and client are taken before the first suspension, because the page may close meanwhile.
 */
#include "features/video/video_item_actions/video_item_actions.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/platform/native_dialogs.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/detail/video_scrape_dialogs.h"
#include "features/video/detail/video_scrape_outcome.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_scrape.h"
#include "nas_core/api/models/video_series.h"
#include "nas_core/api/models/video_state.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace nas {
namespace {

using nas::t;

// Where the messages of an action go: the host of the window it started in, kept past the page's end.
QPointer<ui::NasSnackHost> hostOf(const QWidget* context) { return ui::NasSnackHost::of(context); }

void say(const QPointer<ui::NasSnackHost>& host, ui::TextSource text, bool error = false) {
    ui::NasSnackOptions options;
    options.error = error;
    ui::NasSnack::showOn(host.data(), std::move(text), options);
}

// Only meaningful inside a catch block, as std::current_exception() is null elsewhere; both
// callers use it in catch (...).
QString failureText() { return errorMessageOf(std::current_exception()); }

// The type is checked first because get<std::string>() throws on another type; callers take the
// empty string as no text.
QString textOf(const Json& value) { return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString(); }

}  // namespace

// The spec stores finished text, not the key, so a list kept across a language change keeps its
// old wording.
VideoItemActionSpec videoItemAction(const char* id, const char* labelKey, ui::NasIcon icon, bool destructive) {
    return {QLatin1String(id), t(labelKey), icon, destructive, false};
}

const VideoItemActionSpec& videoItemActionDivider() {
    static const VideoItemActionSpec shared{QString(), QString(), ui::NasIcon::none, false, true};
    return shared;
}

// Both directions share the id "watched"; runVideoItemAction picks the direction from
// item.watched, so it needs the item in the state this label was made from.
VideoItemActionSpec videoWatchedAction(const VideoItem& item) {
    if (item.watched) return videoItemAction("watched", "video.action.markUnwatched", ui::NasIcon::removeCircleOutline);
    return videoItemAction("watched", item.series ? "video.action.markTvWatched" : "video.action.markWatched", ui::NasIcon::checkCircle);
}

std::vector<VideoItemActionSpec> videoScrapeActions() {
    return {videoItemAction("scrape", "video.action.scrape", ui::NasIcon::autoAwesome),
            videoItemAction("match", "video.action.matchTmdb", ui::NasIcon::search),
            videoItemAction("cleanup", "video.action.scrapeCleanup", ui::NasIcon::sweep),
            videoItemAction("exclude", "video.action.excludeScrape", ui::NasIcon::block)};
}

// Without extras this gives five entries (watched, detail, copyPath, divider, delete), or ten with
// the four scrape actions and their divider. Ids in `extra` belong to the caller:
// runVideoItemAction does nothing and returns false for an id it does not know.
std::vector<VideoItemActionSpec> videoItemActionSpecs(const VideoItem& item, bool allowScrape, const std::vector<VideoItemActionSpec>& extra) {
    std::vector<VideoItemActionSpec> specs;
    specs.push_back(videoWatchedAction(item));
    specs.push_back(videoItemAction("detail", "video.action.locateFile", ui::NasIcon::openInNew));
    specs.push_back(videoItemAction("copyPath", "video.action.copyPath", ui::NasIcon::copy));
    specs.insert(specs.end(), extra.begin(), extra.end());
    specs.push_back(videoItemActionDivider());
    if (allowScrape) {
        for (VideoItemActionSpec& spec : videoScrapeActions()) specs.push_back(std::move(spec));
        specs.push_back(videoItemActionDivider());
    }
    specs.push_back(videoItemAction("delete", "common.delete", ui::NasIcon::deleteIcon, true));
    return specs;
}

std::vector<ui::NasMenuEntry> videoActionMenuEntries(const std::vector<VideoItemActionSpec>& specs,
                                                     std::function<void(const QString&)> onSelected) {
    std::vector<ui::NasMenuEntry> entries;
    for (const VideoItemActionSpec& spec : specs) {
        if (spec.divider) {
            entries.push_back(ui::NasMenuEntry::divider());
            continue;
        }
        // Each entry copies the callback and the id, so it does not depend on `specs` once the
        // menu is open.
        entries.push_back({spec.label, spec.icon, [onSelected, id = spec.id] { onSelected(id); }, spec.destructive});
    }
    return entries;
}

std::vector<ui::NasMenuEntry> videoItemMenuEntries(const VideoItem& item, std::function<void(const QString&)> onSelected, bool allowScrape,
                                                   const std::vector<VideoItemActionSpec>& extra) {
    return videoActionMenuEntries(videoItemActionSpecs(item, allowScrape, extra), std::move(onSelected));
}

QCoro::Task<std::optional<QString>> showVideoActionSheet(QWidget* context, std::vector<VideoItemActionSpec> specs, bool errorIcons) {
    // Filled by the entry callbacks and read after the sheet has closed. It is shared because the
    // sheet deletes itself on close, along with its callbacks; a dismissed sheet leaves it empty,
    // and the dialog's own result code is not used.
    auto chosen = std::make_shared<std::optional<QString>>();
    std::vector<ui::NasMenuEntry> entries;
    for (const VideoItemActionSpec& spec : specs) {
        if (spec.divider) continue;
        // The sheet never colours a dangerous entry's label; at most its icon.
        ui::NasMenuEntry entry{spec.label, spec.icon, [chosen, id = spec.id] { *chosen = id; }};
        if (errorIcons && spec.destructive) entry.iconTone = ui::NasMenuIconTone::error;
        entries.push_back(std::move(entry));
    }
    auto* sheet = new ui::NasActionSheet(std::move(entries), context);
    sheet->setObjectName(QStringLiteral("videoItemActionSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(sheet);
    co_await std::move(shown);
    const std::optional<QString> result = *chosen;
    co_return result;
}

QCoro::Task<std::optional<QString>> showVideoItemActionSheet(QWidget* context, VideoItem item, bool allowScrape,
                                                             std::vector<VideoItemActionSpec> extra) {
    QCoro::Task<std::optional<QString>> shown = showVideoActionSheet(context, videoItemActionSpecs(item, allowScrape, extra));
    const std::optional<QString> result = co_await std::move(shown);
    co_return result;
}

QCoro::Task<std::optional<bool>> confirmVideoDelete(QWidget* context) {
    auto* dialog = new ui::NasTitledDialog(t("common.delete"), context->window());
    dialog->setObjectName(QStringLiteral("videoDeleteDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* question = ui::makeLabel(nas::countedText(QStringLiteral("video.delete.confirm"), 1), 14,
                                   QFont::Normal, ui::NasTextColor::onSurface());
    column->addWidget(question);
    QCheckBox* toTrash = ui::makeNasCheckBox(t("video.dup.toTrash"));
    toTrash->setObjectName(QStringLiteral("videoDeleteToTrash"));
    column->addWidget(toTrash);
    column->addWidget(ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.dup.toTrashHint")));
    auto* permanent = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::danger()), ui::translated("video.delete.permanentHint"));
    permanent->setObjectName(QStringLiteral("videoDeletePermanentHint"));
    column->addWidget(permanent);
    // toggled comes only on a change, so the warning keeps its initial, shown state while the box
    // stays unticked. With the label as context, the connection ends when the label is destroyed.
    QObject::connect(toTrash, &QCheckBox::toggled, permanent, [permanent](bool on) { permanent->setVisible(!on); });
    dialog->setBody(body);
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }), ui::translated("common.cancel"));
    cancel->setObjectName(QStringLiteral("videoDeleteCancel"));
    auto* confirm = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [dialog] { dialog->accept(); }), ui::translated("common.delete"));
    confirm->setObjectName(QStringLiteral("videoDeleteConfirm"));
    confirm->setTone(ui::NasButton::Tone::destructive);
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(confirm);
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(dialog);
    const std::optional<int> result = co_await std::move(shown);
    // Three outcomes: empty for a cancelled or dismissed dialog, true for trash, false for
    // permanent. False is an answer too, so callers must test for a value before reading it.
    std::optional<bool> choice;
    if (result == QDialog::Accepted) choice = toTrash->isChecked();
    co_return choice;
}

// Example: asked a, b, c; done lists a, a, x; failed holds one object with reason "busy". The
// repeated a and the unasked x are dropped, so done is just a; failedCount goes to 1, then 3 - 1 -
// 1 = 1 unaccounted id raises it to 2, and firstReason is "busy".
VideoDeleteOutcome videoDeleteOutcome(const VideoDeleteItemsResponse& answer, const QStringList& asked) {
    VideoDeleteOutcome outcome;
    for (const Json& id : answer.done.json())
        if (const QString text = textOf(id); !text.isEmpty() && asked.contains(text) && !outcome.done.contains(text)) outcome.done << text;
    for (const Json& failure : answer.failed.json()) {
        ++outcome.failedCount;
        // Every entry has been counted by now, whatever its shape; the search for a reason goes on
        // until one failure gives non-empty text. Within a failure the first key holding a string
        // ends the search, even if that string is empty.
        if (!outcome.firstReason.isEmpty() || !failure.is_object()) continue;
        for (const char* key : {"reason", "error", "message"})
            if (const auto it = failure.find(key); it != failure.end() && it->is_string()) {
                outcome.firstReason = textOf(*it);
                break;
            }
    }
    // Asked ids that the server neither deleted nor reported count as failed too.
    const int unaccounted = int(asked.size()) - int(outcome.done.size()) - outcome.failedCount;
    // The difference can be negative, as when the one asked id is listed both as done and as
    // failed (1 - 1 - 1 = -1); the server's own count then stands.
    if (unaccounted > 0) outcome.failedCount += unaccounted;
    return outcome;
}

QString videoDeleteFailureText(const VideoDeleteOutcome& outcome) {
    // At least one, so that an outcome without a count does not read as zero failures. A reason
    // made of blanks counts as none.
    const QString sentence = nas::countedText(QStringLiteral("video.delete.notDeleted"), std::max(1, outcome.failedCount));
    return outcome.firstReason.trimmed().isEmpty() ? sentence : afterSentence(sentence, serverSaid(outcome.firstReason.trimmed()));
}

QString deletedText(int count, bool toTrash) {
    return nas::countedText(QLatin1String(toTrash ? "video.delete.doneTrash" : "video.delete.done"), count);
}

QCoro::Task<bool> deleteVideoItemsNow(QWidget* context, ApiSession& session, QStringList ids, bool toTrash) {
    const QPointer<ui::NasSnackHost> host = hostOf(context);
    const std::shared_ptr<const ApiClient> client = session.clientPtr();
    VideoDeleteItemsBody body;
    body.ids.assign(ids.begin(), ids.end());
    body.permanent = !toTrash;
    VideoDeleteOutcome outcome;
    try {
        QCoro::Task<VideoDeleteItemsResponse> deleting = client->videoItemsDelete(body);
        outcome = videoDeleteOutcome(co_await std::move(deleting), ids);
    } catch (...) {
        say(host, ui::verbatim(failureText()), true);
        co_return false;
    }
    // A partial success shows both messages and returns true: with 3 ids asked, 2 done and 1
    // failed, the caller still learns that its list changed.
    if (!outcome.done.isEmpty()) say(host, [count = int(outcome.done.size()), toTrash] { return deletedText(count, toTrash); });
    if (outcome.failedCount > 0) say(host, [outcome] { return videoDeleteFailureText(outcome); }, true);
    co_return !outcome.done.isEmpty();
}

// Errors take two ways out. The server calls inside the try end as a message and false; what
// detail or match throws reaches the awaiting caller, and delete has its own catch in
// deleteVideoItemsNow. `session` is a reference that delete uses again after its dialog, so it
// must outlive the task.
QCoro::Task<bool> runVideoItemAction(QWidget* context, ApiSession& session, QString id, VideoItem item) {
    // Turns null when the page is destroyed; after a suspension this is tested and used instead of
    // the raw `context`.
    QPointer<QWidget> page(context);
    const QPointer<ui::NasSnackHost> host = hostOf(context);
    // Holding the shared pointer keeps this client alive until the action ends, whatever the
    // session does meanwhile.
    const std::shared_ptr<const ApiClient> client = session.clientPtr();
    if (id == QLatin1String("detail")) {
        QCoro::Task<void> opening = openVideoDetail(context, detailEnvironment(session), item);
        co_await std::move(opening);
        co_return true;
    }
    if (id == QLatin1String("match")) {
        QCoro::Task<bool> matching = showTmdbMatchDialog(context, session, item);
        const bool matched = co_await std::move(matching);
        co_return matched;
    }
    if (id == QLatin1String("copyPath")) {
        nativeDialogs().setClipboardText(item.path);
        say(host, ui::translated("video.media.copyLink"));
        co_return false;
    }
    try {
        if (id == QLatin1String("watched")) {
            VideoWatchBody body;
            body.ids = {item.id};
            // A toggle on the item as passed in: a watched item sends false.
            body.watched = !item.watched;
            QCoro::Task<VideoWatchResponse> marking = client->videoWatchMark(body);
            co_await std::move(marking);
            co_return true;
        }
        if (id == QLatin1String("scrape")) {
            VideoScrapeBody body;
            body.id = item.id;
            QCoro::Task<VideoScrapeResponse> scraping = client->videoScrapeStart(body);
            const VideoScrapeResponse answer = co_await std::move(scraping);
            // The page may have gone meanwhile: then nothing is shown.
            if (page) showScrapeOutcome(page, answer);
            co_return true;
        }
        if (id == QLatin1String("cleanup")) {
            VideoScrapeCleanupBody body;
            body.id = item.id;
            QCoro::Task<VideoScrapeCleanupResponse> cleaning = client->videoScrapeCleanup(body);
            co_await std::move(cleaning);
            say(host, ui::translated("video.scrape.cleaned"));
            co_return true;
        }
        if (id == QLatin1String("exclude")) {
            VideoMatchNfoBody body;
            body.id = item.id;
            body.match = false;
            QCoro::Task<VideoOkResponse> excluding = client->videoScrapeMatch(body);
            co_await std::move(excluding);
            say(host, ui::translated("video.scrape.excluded"));
            co_return true;
        }
    } catch (...) {
        say(host, ui::verbatim(failureText()), true);
        co_return false;
    }
    if (id == QLatin1String("delete")) {
        QCoro::Task<std::optional<bool>> asking = confirmVideoDelete(context);
        const std::optional<bool> toTrash = co_await std::move(asking);
        // `!toTrash` tests for a cancelled dialog, not for the box: an answered false goes on and
        // deletes for good. With the page gone nothing is sent.
        if (!toTrash || !page) co_return false;
        QCoro::Task<bool> deleting = deleteVideoItemsNow(page, session, QStringList{item.id}, *toTrash);
        const bool deleted = co_await std::move(deleting);
        co_return deleted;
    }
    // Reached for an id that none of the branches knows, such as one a caller added through
    // `extra`; nothing has been done.
    co_return false;
}

}  // namespace nas
