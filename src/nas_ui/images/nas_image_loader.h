#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace nas::ui {

// Keeps a load alive; dropping it (the view went away) cancels the load unless other views wait for it too.
class NasImageTicket {
public:
    virtual ~NasImageTicket() = default;
};

// The one shared loader of server images: bounded concurrency, a memory cache keyed by URL and decode width and sized
// to what the views show, decoding at the requested width off the UI thread, and cancellation. Authorisation headers are
// sent only to URLs of the session's own origin. Only http and https addresses are fetched, the body read is
// capped, and large images are decoded scaled down to a pixel budget.
class NasImageLoader : public QObject {
    Q_OBJECT
public:
    struct Session {
        QUrl origin;
        QMap<QString, QString> headers;
    };
    struct Options {
        int maxConcurrent = 6;
        // The most the cache holds, whatever the views ask room for.
        qint64 cacheBytes = 96LL * 1024 * 1024;
        // What the cache holds while no view asks for room (covers, avatars, a viewer's neighbours); the views
        // shown add room for their cells (CacheRoom).
        qint64 baseCacheBytes = 32LL * 1024 * 1024;
        int timeoutMs = 30000;
        // An image file longer than this is not read (the load fails).
        qint64 maxBodyBytes = 64LL * 1024 * 1024;
        // Images are decoded to at most this many pixels, scaled down when larger (8K UHD fits).
        qint64 maxDecodePixels = 7680LL * 4320;
        // What one decode may allocate; formats that cannot decode scaled fail above it instead.
        int decodeAllocationLimitMb = 256;
    };
    // A null image means the load failed.
    using Callback = std::function<void(const QImage&)>;

    // Room in the cache that a view holds for the images it shows and a margin around them; the cache gives it
    // back (dropping the images used longest ago) when the view asks for less or lets go of it.
    class CacheRoom {
    public:
        explicit CacheRoom(NasImageLoader& loader) : _loader(&loader) {}
        ~CacheRoom() { setBytes(0); }
        CacheRoom(const CacheRoom&) = delete;
        CacheRoom& operator=(const CacheRoom&) = delete;
        void setBytes(qint64 bytes);
        qint64 bytes() const { return _bytes; }

    private:
        QPointer<NasImageLoader> _loader;
        qint64 _bytes = 0;
    };

    explicit NasImageLoader(std::function<Session()> session, Options options, QObject* parent = nullptr);
    ~NasImageLoader() override;

    // The process-wide loader, bound to the signed-in session.
    static NasImageLoader& shared();
    // Binds the loader to another session (the window binds the shared loader to the session it was started with).
    void setSession(std::function<Session()> session) { session_ = std::move(session); }

    // Loads `url` decoded `decodeWidth` pixels wide (0, or a narrower picture: its natural size). A cache hit, and an address that is not
    // http(s), call back at once (the latter with a null image) and return null; otherwise the callback comes
    // later unless the ticket is dropped first.
    std::shared_ptr<NasImageTicket> load(const QUrl& url, const QMap<QString, QString>& headers, int decodeWidth,
                                         Callback callback);
    QImage cached(const QUrl& url, int decodeWidth) const;
    void clearCache();
    // Asks again for every image whose load failed for the session or the connection (refused, no answer, a gateway
    // that could not reach the server) while a view still holds its ticket; the view's callback then comes again
    // with the image. For after the session has signed in anew. A view asking again for such an image asks at once.
    void retryFailed();
    // Asks again for every image of the session's server whose load failed for want of an answer (none came, or a
    // gateway could not reach it) while a view still holds its ticket. For when that server is known to answer
    // again; loads refused for the session keep waiting for retryFailed, and those of other hosts stay as they are.
    void retryUnanswered();
    // Loads that failed for the session or the connection and wait for retryFailed (their views hold their tickets).
    int waitingForRetry() const { return int(parked_.size()); }
    // Whether the load of `url` at `decodeWidth` failed for the session or the connection and waits to be asked
    // again (its view is told again once it has the image): a view shows it as still loading, not as broken.
    bool waitsForTheServer(const QUrl& url, int decodeWidth) const { return parked_.contains(keyOf(url, decodeWidth)); }

    int networkRequests() const { return networkRequests_; }
    int running() const { return running_; }
    int queued() const { return int(queue_.size()); }
    int cancelled() const { return cancelled_; }
    // Bytes of decoded images held by the cache (at most cacheLimit()).
    qint64 cachedBytes() const { return cache_.totalCost(); }
    // What the cache may hold now: the base and the room the views hold, at most Options::cacheBytes.
    qint64 cacheLimit() const { return cache_.maxCost(); }

private:
    struct Job;
    class Ticket;
    friend class Ticket;

    static QString keyOf(const QUrl& url, int decodeWidth);
    void pump();
    void start(const std::shared_ptr<Job>& job);
    void finishNetwork(const std::shared_ptr<Job>& job, QNetworkReply* reply);
    void cutOffIfTooLong(const std::shared_ptr<Job>& job, QNetworkReply* reply);
    void deliver(const QString& key, const QImage& image);
    // Tells the job's views that it failed and keeps it, with them, for retryFailed.
    void park(const std::shared_ptr<Job>& job);
    void requeue(const std::shared_ptr<Job>& job);
    void drop(const QString& key, quint64 waiterId);
    void addRoom(qint64 bytes);

    std::function<Session()> session_;
    Options options_;
    QNetworkAccessManager* network_;
    QCache<QString, QImage> cache_;
    QHash<QString, std::shared_ptr<Job>> jobs_;
    QHash<QString, std::shared_ptr<Job>> parked_;
    std::deque<std::shared_ptr<Job>> queue_;
    quint64 nextWaiterId_ = 1;
    int running_ = 0;
    int networkRequests_ = 0;
    int cancelled_ = 0;
    qint64 roomBytes_ = 0;
};

}  // namespace nas::ui
