#pragma once

// The one state of the discover area, shared by all its tabs and the media detail page. Every field is observable;
// every operation goes through DiscoverApiService and reports failures as values, never as raised errors.

#include "features/discover/core/discover_catalogs.h"
#include "features/discover/core/kept_failure.h"
#include "features/discover/core/observable.h"
#include "features/discover/core/service/discover_api_service.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <map>

#include <memory>

namespace nas::discover {

class DiscoverController : public QObject {
    Q_OBJECT
public:
    explicit DiscoverController(std::shared_ptr<DiscoverApiService> service = DiscoverApiService::instance(),
                                QObject* parent = nullptr);

    // The process-wide controller: the registered one, none before the first registration.
    static DiscoverController* registered();
    // The registered controller, created, registered and started (onInit) on first use.
    static DiscoverController& ensureRegistered();
    // Replaces the registered controller (tests); runs onInit of the new one when `start`.
    static void registerInstance(std::unique_ptr<DiscoverController> controller, bool start = true);
    // The controller of the discover area shown in `view`: the registered one unless another view still shows it;
    // then that one stays with its view, and a new one is made and registered for `view`.
    static DiscoverController& claimFor(QObject* view);
    // `view` goes: the controller it claimed goes with it, so that the area shown next (after a new sign-in, as
    // another user or on another server) starts from lists of its own rather than the ones shown before.
    static void releaseFor(QObject* view);

    // Which row list an operation works on.
    enum class RowList { Items, CatalogItems, MediaResults };

    // ---- state ----
    std::shared_ptr<DiscoverApiService> service;
    Observable<QString> mediaType{QStringLiteral("movie")};
    Observable<QString> sortBy{QStringLiteral("popularity.desc")};
    Observable<QList<qint64>> genreIds;
    Observable<QStringList> languages;
    Observable<double> minVote{6.0};
    Observable<qint64> page{1};
    Observable<qint64> totalPages{1};
    Observable<qint64> totalResults{0};
    Observable<bool> loading{false};
    // Why the last browse load got no answer at all, empty after one that did; what was shown before stays.
    Observable<KeptFailure> browseError;
    Observable<Json> items{Json::array()};
    Observable<Json> genres{Json::array()};
    Observable<Json> sites{Json::array()};
    Observable<Json> ptResults{Json::array()};
    Observable<Json> ptExcluded{Json::array()};
    Observable<Json> ptSearchSites{Json::array()};
    Observable<bool> searching{false};
    Observable<Json> tasks{Json::array()};
    Observable<Json> feeds{Json::array()};
    Observable<QString> year{QStringLiteral("all")};
    Observable<QString> country{QStringLiteral("all")};
    Observable<QString> ratingProvider{QStringLiteral("tmdb")};
    Observable<Json> favorites{Json::array()};
    Observable<Json> downloadedFavorites{Json::array()};
    Observable<Json> filter{Json::object()};
    Observable<Json> discoverSettings{Json::object()};
    Observable<Json> videoSources{Json::array()};
    Observable<QString> catalogCode;
    Observable<Json> catalogItems{Json::array()};
    Observable<bool> catalogLoading{false};
    // Why the last catalogue load or keyword search got no answer, empty after one that did.
    Observable<KeptFailure> catalogError;
    Observable<QString> mediaKeyword;
    Observable<Json> mediaResults{Json::array()};
    Observable<bool> mediaSearching{false};
    Observable<KeptFailure> mediaSearchError;
    Observable<Json> subscriptions{Json::array()};
    Observable<Json> ledger{Json::array()};
    // Why the last load of a list or map the tabs show (sites, tasks, feeds, the filter, ...) got no answer, by the
    // list; a list's entry goes once it loads. What was shown before stays.
    Observable<std::map<const void*, KeptFailure>> listFailures;

    // ---- derived ----
    bool catalogMode() const { return !catalogCode().isEmpty(); }
    // The failure of the first of `lists` whose last load failed, none when all of them loaded.
    KeptFailure listFailure(const std::vector<const void*>& lists) const;
    bool hasMore() const { return page() < totalPages(); }
    QString countryRegions() const;
    YearChoice yearRange() const;
    Observable<Json>& rows(RowList list);

    // ---- start and filters ----
    void onInit();
    QCoro::Task<void> loadGenres();
    void setMediaType(const QString& type);
    void setSort(const QString& sort);
    void setCountry(const QString& code);
    void setYear(const QString& code);
    void toggleGenre(qint64 id);
    void setMinVote(double vote);
    void resetFilters();
    std::vector<SortOption> sortOptions() const { return sortOptionsFor(mediaType()); }
    // The label key of the chosen sort, the first option's when none matches.
    QString sortLabelKey() const;

    // ---- browse and catalogues ----
    QCoro::Task<void> loadBrowse(bool reset = false);
    QCoro::Task<void> loadMore();
    // Asks again for the browse list and the catalogue when their last load failed.
    void retryFailedBrowse();
    QCoro::Task<std::optional<Json>> _fetchPage(qint64 page);
    QCoro::Task<void> loadCatalog();
    QString _catalogTypeOf(const QString& code) const;
    void _takeProvider(const std::optional<Json>& answer);
    const std::vector<CatalogDefinition>& catalogDefinitions() const;
    std::vector<CatalogDefinition> availableCatalogs() const;
    void openCatalog(const QString& code);
    void closeCatalog();
    QCoro::Task<void> enrichDoubanFor(RowList list);
    void _applyDouban(qint64 id, const QString& mediaType, const Json& info);
    std::optional<double> ratingOf(const Json& row) const;

    // ---- media search ----
    QCoro::Task<void> searchMediaKeyword(QString keyword);
    void clearMediaSearch();

    // ---- favourites and subscriptions (a media id always with its type) ----
    QCoro::Task<void> toggleFavorite(MediaRef media);
    QCoro::Task<void> toggleFavoriteByMediaId(MediaRef media);
    bool isFavorited(std::optional<qint64> id, const QString& mediaType) const;
    std::optional<Json> _findFavorite(qint64 id, const QString& mediaType) const;
    QCoro::Task<void> loadFavorites();
    // The detail map of a film or series, none when the request failed.
    QCoro::Task<std::optional<Json>> findDetail(QString mediaType, qint64 id);
    // Whether the media is in a library: by its favourite entry, else by its row in the browse list.
    bool isOwned(std::optional<qint64> id, const QString& mediaType) const;
    QCoro::Task<bool> subscribe(MediaRef media);
    QCoro::Task<bool> unsubscribe(qint64 subscriptionId);
    QCoro::Task<void> loadSubscriptions();
    bool isSubscribed(qint64 mediaId, const QString& mediaType) const;
    std::optional<qint64> subscriptionIdOf(qint64 mediaId, const QString& mediaType) const;

    // ---- tracker search and tasks ----
    QCoro::Task<void> runSearch(std::optional<QString> keyword, std::optional<qint64> mediaId = std::nullopt);
    QCoro::Task<ApiResponse> submitCandidate(qint64 candidateId);
    QCoro::Task<void> loadTasks();
    // Removes a task; with `toFavorite` its media goes back onto the watching favourites once the removal succeeded.
    QCoro::Task<ApiResponse> deleteTask(qint64 taskId, bool toFavorite);
    // A task action ("pause", "resume", "retry"); the tasks are reloaded whatever the outcome.
    QCoro::Task<ApiResponse> taskAction(qint64 taskId, QString action);
    QCoro::Task<void> syncTasks();
    // Takes a title off the want-to-watch list, then reloads the favourites and unmarks the title in the lists.
    QCoro::Task<void> unFavorite(MediaRef media);
    void _setFavorited(const MediaRef& media) { patchFavorite(media, false); }

    // ---- other loads ----
    // ---- tracker sites, subscriptions and the download filter ----
    QCoro::Task<bool> deleteSite(qint64 siteId);
    // The test's answer map, none when the test request failed; the sites are reloaded in either case.
    QCoro::Task<std::optional<Json>> testSite(qint64 siteId);
    QCoro::Task<bool> setSubscriptionEnabled(qint64 subscriptionId, bool enabled);
    QCoro::Task<bool> saveFilter(Json filterMap);
    // None on success; else the text to show.
    QCoro::Task<LiveText> addSite(Json site);
    QCoro::Task<bool> saveSiteToken(qint64 siteId, QString token);

    QCoro::Task<void> loadVideoSources();
    QCoro::Task<void> loadSites();
    QCoro::Task<void> loadFilter();
    QCoro::Task<void> loadDiscoverSettings();
    QCoro::Task<std::optional<Json>> getDiscoverCacheStats();
    QCoro::Task<void> loadFeeds();
    QCoro::Task<void> loadLedger();
    // ---- RSS feeds and the downloaded ledger ----
    QCoro::Task<bool> addFeed(bool immediate, QString name, QString savePath, QString url);
    QCoro::Task<void> deleteFeed(qint64 feedId);
    QCoro::Task<void> refreshFeed(qint64 feedId);
    // How many entries the server took on at once (0 when it says nothing); none when the request failed.
    QCoro::Task<std::optional<qint64>> setFeedSettings(qint64 feedId, std::optional<bool> autoDownload, std::optional<bool> immediate);
    QCoro::Task<void> deleteLedgerItem(qint64 id);
    QCoro::Task<void> clearLedger();
    QCoro::Task<ApiResponse> saveDiscoverSettings(Json settings);
    // The settings checks and the favourite scan: the answer map, none when the request failed.
    QCoro::Task<std::optional<Json>> testDiscoverSettings();
    QCoro::Task<std::optional<Json>> testDouban(QString cookie);
    // Scans the want-to-watch list now, then reloads tasks, favourites and the browse list whatever the outcome.
    QCoro::Task<ApiResponse> scanFavorites();

private:
    QCoro::Task<void> loadList(QCoro::Task<ApiResponse> request, Observable<Json>& target);
    // Like loadList, but only the newest of the loads counted by `ticket` is applied.
    QCoro::Task<void> loadNewestList(QCoro::Task<ApiResponse> request, Observable<Json>& target, quint64& ticket);
    QCoro::Task<void> loadMap(QCoro::Task<ApiResponse> request, Observable<Json>& target);
    // Keeps or clears the failure of `list`'s last load; true when it loaded.
    bool noteListLoad(const void* list, const ApiResponse& answer);
    QCoro::Task<void> loadBrowseOnce(bool reset);
    void patchFavorite(const MediaRef& media, bool favorited);
    void reloadCatalogIfOffered();

    QPointer<QObject> _view;  // the view that shows this controller's lists, see claimFor
    bool _resetPending = false;
    KeptFailure _fetchFailure;  // the last browse page that failed
    quint64 _browseGeneration = 0;  // a reset starts a new list; older further pages are dropped
    quint64 _catalogTicket = 0;
    quint64 _genresTicket = 0;
    quint64 _feedsTicket = 0;
    quint64 _ledgerTicket = 0;
    quint64 _mediaSearchTicket = 0;
    quint64 _ptSearchTicket = 0;
};

// A row's integer "id", none otherwise.
std::optional<qint64> rowId(const Json& row);
// A row's media type ("media_type"), "movie" when absent.
QString rowMediaType(const Json& row);
// A member of a row, null when the row is no map or lacks it.
const Json& rowValue(const Json& row, const char* key);
// A text member of a row, `fallback` when absent or null.
QString rowText(const Json& row, const char* key, const QString& fallback = QString());

}  // namespace nas::discover
