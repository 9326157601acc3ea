#pragma once

#include "features/video/detail/video_transcode_start.h"
#include "features/video/player/player_page_args.h"
#include "nas_core/api/json/json_value.h"
#include "nas_core/api/models/video_items.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QHash>
#include <QImage>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace nas {

namespace ui {
class NasActionSheet;
class NasIconButton;
class NasImageLoader;
class NasImageTicket;
struct NasMenuEntry;
}  // namespace ui

// One video of the library: a blurred backdrop of its fan art, the head (poster, title, score, facts, badges, the
// action row), the overview, the other episodes of its series, the people, the file and its tracks, with the page
// actions (scrape and a menu) in an app bar, or in a pill when the page is an overlay of the video shell, either way in
// a band above the scrolled content.
// Progress, episodes and performer details load on creation; their failures leave the page as it is. Actions that
// ask the server mark the page busy, which disables scrape, play and watched until they end.
class VideoDetailPage : public QWidget {
    Q_OBJECT
public:
    // The band at the top that holds the page actions.
    static constexpr int kActionBandHeight = 56;

    VideoDetailPage(PlayerEnvironment env, VideoItem item, bool embedded, QWidget* parent = nullptr,
                    ui::NasImageLoader* images = nullptr);
    ~VideoDetailPage() override;

    const VideoItem& item() const { return _item; }
    bool embedded() const { return _embedded; }
    bool busy() const { return _busy; }
    bool favorite() const { return _favorite; }
    double progress() const { return _progress; }
    const std::optional<QString>& position() const { return _position; }
    const std::vector<VideoItem>& episodes() const { return _episodes; }
    const QHash<QString, Json>& actorInfo() const { return _actorInfo; }
    // The blurred backdrop once it is there.
    const QImage& backdrop() const { return _backdrop; }

    // Fetches the item again; a failure keeps what is shown (after an action that went through, whose own answer
    // already told the user; said in a snack when `sayFailure`).
    QCoro::Task<void> refreshItem(bool sayFailure = false);
    // The same with the refresh spinner showing until it answers (a pull past the top, the refresh button); a failure
    // is said in a snack.
    QCoro::Task<void> pullToRefresh();
    QCoro::Task<void> play();
    QCoro::Task<void> toggleFavorite();
    // Asks how to transcode, then plays through a new session.
    QCoro::Task<void> openTranscode();
    QCoro::Task<void> toggleWatched();
    QCoro::Task<void> copyPlayLink();
    void copyPath();
    QCoro::Task<void> saveProgress();
    QCoro::Task<void> scrape(bool force = false);
    QCoro::Task<void> manualMatch();
    // Asks first; clears the scraped data and refreshes the item.
    QCoro::Task<void> cleanup();
    QCoro::Task<void> exclude();
    QCoro::Task<void> openProgressDialog();
    // The action row's sheet: transcode, add to a collection, copy the link or path, progress, forced scrape.
    ui::NasActionSheet* showMoreActions();
    // The page menu next to the scrape button: forced scrape, match, clean-up, exclude, copy path.
    std::vector<ui::NasMenuEntry> pageMenuEntries();
    void setTranscodePolling(TranscodePolling polling) { _transcodePolling = polling; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> loadProgress();
    QCoro::Task<void> loadEpisodes();
    QCoro::Task<void> loadActorInfo();
    void loadBackdrop();
    void setBusy(bool busy);
    void buildPageActions();
    void placePageActions();
    void openPageMenu();
    QCoro::Task<void> blurBackdrop(QImage image);
    void rebuild();
    // A failed request in an error snack, worded in the language on screen while it shows.
    void sayFailureOf(const std::exception_ptr& failure);
    // The watch progress or the series' episodes could not be read: said once, with what failed.
    void sayPartFailedOf(const std::exception_ptr& failure);
    void buildLowerSections(QWidget* lower);
    void scheduleRebuild();
    QWidget* head();
    QWidget* actionRow();
    QWidget* overview();
    QWidget* episodeSection();
    QWidget* peopleSection();
    QWidget* fileSection();
    QWidget* mediaSection();
    bool wide() const;

    PlayerEnvironment _env;
    ui::NasImageLoader& _images;
    VideoItem _item;
    bool _embedded;
    bool _busy = false;
    bool _partFailureTold = false;
    bool _favorite = false;
    double _progress = 0;
    std::optional<QString> _position;
    std::vector<VideoItem> _episodes;
    QHash<QString, Json> _actorInfo;
    bool _overviewExpanded = false;
    QImage _backdrop;
    std::shared_ptr<ui::NasImageTicket> _backdropTicket;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _content = nullptr;
    QWidget* _body = nullptr;
    bool _builtWide = false;
    bool _rebuildQueued = false;
    bool _lowerDeferred = false;
    ui::LatestAnswerGuard _itemAnswers;
    TranscodePolling _transcodePolling;
    QWidget* _refreshSpinner = nullptr;
    QWidget* _appBarFade = nullptr;
    ui::NasIconButton* _backButton = nullptr;
    QWidget* _pageActions = nullptr;
    ui::NasIconButton* _scrapeButton = nullptr;
    ui::NasIconButton* _menuButton = nullptr;
};

// The application's player environment over `session` (pages that know their session, not the player's needs).
PlayerEnvironment detailEnvironment(ApiSession& session);

// Opens an item's detail page under "video:" + id: an overlay inside the video shell, else a full-window page.
QCoro::Task<void> openVideoDetail(QWidget* context, PlayerEnvironment env, VideoItem item);
// The same from a page that sits inside the shell whenever one is alive.
QCoro::Task<void> openVideoDetailOn(QWidget* navigator, PlayerEnvironment env, VideoItem item);

}  // namespace nas
