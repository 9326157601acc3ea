#pragma once

// Every request of the discover area, in its old vocabulary. Each operation ends in a result record and never raises.

#include "features/discover/core/compat/api_base.h"

#include <QList>

#include <memory>

namespace nas::discover {

// The media a subscription or favourite is about: a catalogue id means nothing without its type, since a film and a
// series can share one.
struct MediaRef {
    qint64 id = 0;
    QString mediaType = QStringLiteral("movie");
    QString title;
    std::optional<QString> posterPath;

    // From an item map ("id", "media_type", "title", "poster_path"); none when the map has no integer id.
    static std::optional<MediaRef> of(const Json& item);
};

class DiscoverApiService : public BaseApiService {
public:
    // The registered instance, else a new one; the service is stateless, so every instance behaves alike.
    static std::shared_ptr<DiscoverApiService> instance();
    static void registerInstance(std::shared_ptr<DiscoverApiService> service);

    QCoro::Task<ApiResponse> browse(Json body);
    QCoro::Task<ApiResponse> getCatalogs(QString code);
    QCoro::Task<ApiResponse> getDoubanCatalog(QString mediaType, QString code, bool fast = false);
    QCoro::Task<ApiResponse> enrichDouban(QList<qint64> mediaIds, QString mediaType);
    QCoro::Task<ApiResponse> getDiscoverCacheStats();
    QCoro::Task<ApiResponse> getDiscoverSettings();
    QCoro::Task<ApiResponse> getFilter();
    QCoro::Task<ApiResponse> listSites();
    QCoro::Task<ApiResponse> listVideoSources();
    QCoro::Task<ApiResponse> listFavorites(QString state);
    QCoro::Task<ApiResponse> favoriteToggle(qint64 mediaId, QString mediaType, bool on);
    QCoro::Task<ApiResponse> ptPreview(Json body);
    QCoro::Task<ApiResponse> ptSubmit(qint64 candidateId);
    QCoro::Task<ApiResponse> listTasks();
    QCoro::Task<ApiResponse> listSubscriptions();
    QCoro::Task<ApiResponse> createSubscription(MediaRef media);
    QCoro::Task<ApiResponse> deleteSubscription(qint64 id);
    QCoro::Task<ApiResponse> getGenres(QString mediaType);
    QCoro::Task<ApiResponse> getMediaDetail(qint64 id, QString mediaType);
    QCoro::Task<ApiResponse> searchMedia(QString keyword);
    QCoro::Task<ApiResponse> setDiscoverSettings(Json body);
    QCoro::Task<ApiResponse> testDiscoverSettings();
    QCoro::Task<ApiResponse> testDouban(QString cookie);
    QCoro::Task<ApiResponse> setFilter(Json body);
    QCoro::Task<ApiResponse> addSite(Json body);
    QCoro::Task<ApiResponse> updateSiteCredentials(qint64 siteId, QString token);
    QCoro::Task<ApiResponse> deleteSite(qint64 siteId);
    QCoro::Task<ApiResponse> testSite(qint64 siteId);
    QCoro::Task<ApiResponse> taskAction(qint64 taskId, QString action, Json body = Json());
    QCoro::Task<ApiResponse> syncTaskStatus();
    QCoro::Task<ApiResponse> favoriteScan();
    QCoro::Task<ApiResponse> updateSubscription(bool enabled, qint64 id);
    QCoro::Task<ApiResponse> listFeeds();
    QCoro::Task<ApiResponse> addFeed(Json body);
    QCoro::Task<ApiResponse> deleteFeed(qint64 feedId);
    QCoro::Task<ApiResponse> refreshFeed(qint64 feedId);
    QCoro::Task<ApiResponse> setFeedSettings(qint64 feedId, std::optional<bool> autoDownload, std::optional<bool> immediate);
    QCoro::Task<ApiResponse> listDownloadedLedger();
    QCoro::Task<ApiResponse> deleteLedgerItem(qint64 id);
    QCoro::Task<ApiResponse> clearLedger();

private:
    QCoro::Task<ApiResponse> post(QString path, Json body = Json::object());
    QCoro::Task<ApiResponse> get(QString path, Json query = Json());
};

}  // namespace nas::discover
