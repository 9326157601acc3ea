// The detail page's actions: transcoded play, watched, the copied link and path, progress, scraping, matching,
// clean-up and exclusion, and the two menus that offer them.
#include "features/video/detail/video_detail_page.h"
#include "core/live_text.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/platform/native_dialogs.h"
#include "features/video/collections/video_collection_picker.h"
#include "features/video/detail/video_play_actions.h"
#include "features/video/detail/video_progress_dialog.h"
#include "features/video/detail/video_scrape_dialogs.h"
#include "features/video/detail/video_scrape_outcome.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_scrape.h"
#include "nas_core/api/models/video_state.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <QPointer>

#include <cmath>

namespace nas {
namespace {

using nas::t;

// A menu entry's action that runs only while the page is still there.
std::function<void()> onLivePage(QPointer<VideoDetailPage> page, std::function<void(VideoDetailPage&)> run) {
    return [page, run = std::move(run)] {
        if (page) run(*page);
    };
}

void snackError(QWidget* page, std::exception_ptr failure) { ui::NasSnack::show(page, LiveText(std::move(failure)), true); }

}  // namespace

void VideoDetailPage::setBusy(bool busy) {
    _busy = busy;
    if (_scrapeButton) _scrapeButton->setEnabled(!busy);
    rebuild();
}

QCoro::Task<void> VideoDetailPage::openTranscode() {
    QPointer<VideoDetailPage> self(this);
    bool started = false;
    std::function<void()> markBusy = [self, &started] {
        started = true;
        if (self) self->setBusy(true);
    };
    QCoro::Task<void> playing = openTranscodedPlayer(this, _item, _env, std::move(markBusy), _transcodePolling);
    co_await std::move(playing);
    if (self && started) setBusy(false);
}

QCoro::Task<void> VideoDetailPage::toggleWatched() {
    QPointer<VideoDetailPage> self(this);
    setBusy(true);
    VideoWatchBody body;
    body.ids = {_item.id};
    body.watched = !_item.watched;
    body.expandSeries = _item.series.has_value();
    const std::shared_ptr<const ApiClient> client = _env.session->clientPtr();
    try {
        QCoro::Task<VideoWatchResponse> marking = client->videoWatchMark(body);
        co_await std::move(marking);
        if (!self) co_return;
        QCoro::Task<void> refreshing = refreshItem();
        co_await std::move(refreshing);
    } catch (const std::exception&) {
        if (self) snackError(this, std::current_exception());
    }
    if (self) setBusy(false);
}

QCoro::Task<void> VideoDetailPage::copyPlayLink() {
    QPointer<VideoDetailPage> self(this);
    setBusy(true);
    QCoro::Task<void> copying = copyPlayUrl(this, _item, *_env.session);
    co_await std::move(copying);
    if (self) setBusy(false);
}

void VideoDetailPage::copyPath() {
    nativeDialogs().setClipboardText(_item.path);
    ui::NasSnack::show(this, ui::translated("ui.book.020"));
}

QCoro::Task<void> VideoDetailPage::saveProgress() {
    QPointer<VideoDetailPage> self(this);
    VideoProgressBody body;
    body.id = _item.id;
    body.position = _position;
    body.percent = std::lround(_progress);
    const std::shared_ptr<const ApiClient> client = _env.session->clientPtr();
    try {
        QCoro::Task<VideoProgress> saving = client->videoProgressSave(body);
        const VideoProgress answer = co_await std::move(saving);
        if (!self) co_return;
        _progress = double(answer.percent);
        _position = answer.position;
        rebuild();
        ui::NasSnack::show(this, ui::translated(QStringLiteral("common.progressSaved"), {{QStringLiteral("percent"), QString::number(answer.percent)}}));
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.saveFailed"), std::current_exception()), true);
    }
}

QCoro::Task<void> VideoDetailPage::scrape(bool force) {
    QPointer<VideoDetailPage> self(this);
    setBusy(true);
    VideoScrapeBody body;
    body.id = _item.id;
    body.mode = force ? QStringLiteral("force") : QStringLiteral("auto");
    const std::shared_ptr<const ApiClient> client = _env.session->clientPtr();
    try {
        QCoro::Task<VideoScrapeResponse> scraping = client->videoScrapeStart(body);
        const VideoScrapeResponse answer = co_await std::move(scraping);
        if (!self) co_return;
        showScrapeOutcome(this, answer);
        QCoro::Task<void> refreshing = refreshItem();
        co_await std::move(refreshing);
    } catch (const std::exception&) {
        if (self) snackError(this, std::current_exception());
    }
    if (self) setBusy(false);
}

QCoro::Task<void> VideoDetailPage::manualMatch() {
    QPointer<VideoDetailPage> self(this);
    QCoro::Task<bool> matching = showTmdbMatchDialog(this, *_env.session, _item);
    const bool scraped = co_await std::move(matching);
    if (!self || !scraped) co_return;
    QCoro::Task<void> refreshing = refreshItem();
    co_await std::move(refreshing);
}

QCoro::Task<void> VideoDetailPage::cleanup() {
    QPointer<VideoDetailPage> self(this);
    ui::NasConfirmDialog::Texts texts{.title = t("common.delete"),
                                      .message = t("video.action.scrapeCleanup"),
                                      .confirmText = t("common.ok"),
                                      .cancelText = t("common.cancel")};
    QCoro::Task<bool> asking = ui::NasConfirmDialog::show(this, std::move(texts));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self) co_return;
    setBusy(true);
    VideoScrapeCleanupBody body;
    body.id = _item.id;
    const std::shared_ptr<const ApiClient> client = _env.session->clientPtr();
    try {
        QCoro::Task<VideoScrapeCleanupResponse> clearing = client->videoScrapeCleanup(body);
        co_await std::move(clearing);
        if (!self) co_return;
        ui::NasSnack::show(this, ui::translated("video.scrape.cleaned"));
        QCoro::Task<void> refreshing = refreshItem();
        co_await std::move(refreshing);
    } catch (const std::exception&) {
        if (self) snackError(this, std::current_exception());
    }
    if (self) setBusy(false);
}

QCoro::Task<void> VideoDetailPage::exclude() {
    QPointer<VideoDetailPage> self(this);
    setBusy(true);
    VideoMatchNfoBody body;
    body.id = _item.id;
    body.match = false;
    const std::shared_ptr<const ApiClient> client = _env.session->clientPtr();
    try {
        QCoro::Task<VideoOkResponse> excluding = client->videoScrapeMatch(body);
        co_await std::move(excluding);
        if (self) ui::NasSnack::show(this, ui::translated("video.scrape.excluded"));
    } catch (const std::exception&) {
        if (self) snackError(this, std::current_exception());
    }
    if (self) setBusy(false);
}

QCoro::Task<void> VideoDetailPage::openProgressDialog() {
    QPointer<VideoDetailPage> self(this);
    std::function<void(double)> moved = [self](double percent) {
        if (self) self->_progress = percent;
    };
    std::function<void()> save = [self] {
        if (self) runDetached(self->saveProgress());
    };
    QCoro::Task<void> showing = showVideoProgressDialog(this, _progress, std::move(moved), std::move(save));
    co_await std::move(showing);
    if (self) rebuild();
}

ui::NasActionSheet* VideoDetailPage::showMoreActions() {
    const auto act = [self = QPointer<VideoDetailPage>(this)](std::function<void(VideoDetailPage&)> run) { return onLivePage(self, std::move(run)); };
    std::vector<ui::NasMenuEntry> entries{
        {t("ui.video.019"), ui::NasIcon::hd, act([](VideoDetailPage& page) { runDetached(page.openTranscode()); })},
        {t("video.collection.addTo"), ui::NasIcon::playlistAdd,
         act([](VideoDetailPage& page) { runDetached(showAddToCollectionDialog(&page, *page._env.session, {page._item.id})); })},
        {t("ui.music.014"), ui::NasIcon::link, act([](VideoDetailPage& page) { runDetached(page.copyPlayLink()); })},
        {t("ui.video.020"), ui::NasIcon::copy, act([](VideoDetailPage& page) { page.copyPath(); })},
        ui::NasMenuEntry::divider(),
        {t("ui.video.017"), ui::NasIcon::timeline, act([](VideoDetailPage& page) { runDetached(page.openProgressDialog()); })},
        {t("video.action.scrapeForce"), ui::NasIcon::autoFixHigh, act([](VideoDetailPage& page) { runDetached(page.scrape(true)); })},
    };
    return ui::NasActionSheet::openOver(std::move(entries), this);
}

std::vector<ui::NasMenuEntry> VideoDetailPage::pageMenuEntries() {
    const auto act = [self = QPointer<VideoDetailPage>(this)](std::function<void(VideoDetailPage&)> run) { return onLivePage(self, std::move(run)); };
    return {
        {t("video.action.scrapeForce"), ui::NasIcon::none, act([](VideoDetailPage& page) { runDetached(page.scrape(true)); })},
        {t("video.action.matchTmdb"), ui::NasIcon::none, act([](VideoDetailPage& page) { runDetached(page.manualMatch()); })},
        {t("video.action.scrapeCleanup"), ui::NasIcon::none, act([](VideoDetailPage& page) { runDetached(page.cleanup()); })},
        {t("video.action.excludeScrape"), ui::NasIcon::none, act([](VideoDetailPage& page) { runDetached(page.exclude()); })},
        ui::NasMenuEntry::divider(),
        {t("video.action.copyPath"), ui::NasIcon::none, act([](VideoDetailPage& page) { page.copyPath(); })},
    };
}

}  // namespace nas
