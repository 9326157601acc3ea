#include "nas_ui/images/nas_image_loader.h"

#include "core/api_session.h"
#include "core/client_headers.h"
#include "core/reply_abort.h"
#include "core/url_origin.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <map>

namespace nas::ui {

struct NasImageLoader::Job {
    QString key;
    QUrl url;
    QMap<QString, QString> headers;
    int decodeWidth = 0;
    std::map<quint64, Callback> waiters;
    QPointer<QNetworkReply> reply;
    bool started = false;
    bool tooLong = false;
    // The answer's head has arrived; until then the reply is not aborted (see drop()).
    bool headIn = false;
    // Every view let go of it while its answer had not begun: it is aborted once the head arrives, unless a view
    // asks for the same image before then and so takes it over.
    bool abandoned = false;
    // Its answer is in and being decoded; a view that asks meanwhile gets this decode.
    bool decoding = false;
    // The session's credentials the request went with.
    QString sentAuthorization;
    // Parked because no answer came from its server (rather than a refusal of the session).
    bool unanswered = false;
};

class NasImageLoader::Ticket : public NasImageTicket {
public:
    Ticket(NasImageLoader* loader, QString key, quint64 id) : loader_(loader), key_(std::move(key)), id_(id) {}
    ~Ticket() override {
        if (loader_) loader_->drop(key_, id_);
    }

private:
    QPointer<NasImageLoader> loader_;
    QString key_;
    quint64 id_;
};

namespace {

// The size to decode at: `width` wide when asked and the picture is wider (keeping the aspect), then shrunk to the
// pixel budget. A narrower picture keeps its own size: scaled up here it would only cost the decode its time and the
// cache its room, for pixels that the view scales once more anyway.
QSize decodeSize(QSize natural, int width, qint64 maxPixels) {
    if (!natural.isValid() || natural.isEmpty()) return {};
    QSizeF size = natural;
    if (width > 0 && width < natural.width()) size = QSizeF(width, std::max(1.0, std::round(size.height() * width / size.width())));
    const double pixels = size.width() * size.height();
    if (maxPixels > 0 && pixels > double(maxPixels)) {
        // Rounded down, so that the shrunk size stays within the budget.
        size *= std::sqrt(double(maxPixels) / pixels);
        return QSize(std::max(1, int(std::floor(size.width()))), std::max(1, int(std::floor(size.height()))));
    }
    return QSize(std::max(1, int(std::round(size.width()))), std::max(1, int(std::round(size.height()))));
}

QImage decode(const QByteArray& bytes, int width, qint64 maxPixels, int allocationLimitMb) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(allocationLimitMb);
    const QSize natural = reader.size();
    const QSize target = decodeSize(natural, width, maxPixels);
    if (target.isValid() && target != natural) reader.setScaledSize(target);
    QImage image = reader.read();
    // Some formats ignore the scaled size.
    if (!image.isNull() && target.isValid() && image.size() != target) {
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

// A failure that says nothing of the image: the server refused the session, gave no answer, or a gateway in front
// of it could not reach it. The same image may well load once the session is renewed or the server is back.
bool failedForSessionOrConnection(const QNetworkReply* reply, int status) {
    if (status == 0) return reply->error() != QNetworkReply::NoError;
    return status == 401 || status == 403 || status == 502 || status == 503 || status == 504;
}

// Of those, a failure that no answer of the server itself came with.
bool unansweredByTheServer(int status) { return status == 0 || status >= 502; }

QString authorizationOf(const QMap<QString, QString>& headers) {
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (it.key().compare(QLatin1String("authorization"), Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

// Refused for credentials that the session has replaced since the request went out (it signed in anew meanwhile).
bool refusedForAnOlderSignIn(const QUrl& url, const QString& sentAuthorization, int status, const NasImageLoader::Session& session) {
    if (status != 401 && status != 403) return false;
    const QString now = authorizationOf(session.headers);
    return sameOrigin(url, session.origin) && !now.isEmpty() && now != sentAuthorization;
}

// A job made ready to be sent again.
template <class Job>
void resetForRetry(Job& job) {
    job.reply = nullptr;
    job.started = job.tooLong = job.headIn = job.abandoned = false;
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

}  // namespace

NasImageLoader::NasImageLoader(std::function<Session()> session, Options options, QObject* parent)
    : QObject(parent), session_(std::move(session)), options_(options), network_(new QNetworkAccessManager(this)) {
    addRoom(0);
}

void NasImageLoader::CacheRoom::setBytes(qint64 bytes) {
    bytes = std::max<qint64>(0, bytes);
    if (_loader) _loader->addRoom(bytes - _bytes);
    _bytes = bytes;
}

void NasImageLoader::addRoom(qint64 bytes) {
    roomBytes_ += bytes;
    cache_.setMaxCost(std::min(options_.cacheBytes, options_.baseCacheBytes + roomBytes_));
}

NasImageLoader::~NasImageLoader() {
    for (const auto& job : jobs_) {
        abortUnlessFailing(job->reply);
    }
}

NasImageLoader& NasImageLoader::shared() {
    static NasImageLoader* loader = new NasImageLoader(
        [] {
            const ApiSession& session = ApiSession::instance();
            return Session{QUrl(session.baseUrl()), session.authHeaders()};
        },
        Options{});
    return *loader;
}

QString NasImageLoader::keyOf(const QUrl& url, int decodeWidth) {
    return url.toString(QUrl::FullyEncoded) + QLatin1Char('@') + QString::number(decodeWidth);
}

QImage NasImageLoader::cached(const QUrl& url, int decodeWidth) const {
    const QImage* hit = cache_.object(keyOf(url, decodeWidth));
    return hit ? *hit : QImage();
}

void NasImageLoader::clearCache() { cache_.clear(); }

std::shared_ptr<NasImageTicket> NasImageLoader::load(const QUrl& url, const QMap<QString, QString>& headers,
                                                     int decodeWidth, Callback callback) {
    // Server data names the images: never let it reach local files, resources or inline data.
    if (!isWebAddress(url)) {
        callback(QImage());
        return nullptr;
    }
    const QString key = keyOf(url, decodeWidth);
    if (const QImage* hit = cache_.object(key)) {
        callback(*hit);
        return nullptr;
    }
    // Asked again after a failure of the session or the connection: asked again now, for every view that waits.
    if (std::shared_ptr<Job> failed = parked_.take(key)) requeue(failed);
    std::shared_ptr<Job>& job = jobs_[key];
    // A load that every view gave up while its answer was still to come is taken over instead of asked again.
    if (job) job->abandoned = false;
    if (!job) {
        job = std::make_shared<Job>();
        job->key = key;
        job->url = url;
        job->headers = headers;
        job->decodeWidth = decodeWidth;
        queue_.push_back(job);
    }
    const quint64 id = nextWaiterId_++;
    job->waiters.emplace(id, std::move(callback));
    auto ticket = std::make_shared<Ticket>(this, key, id);
    pump();
    return ticket;
}

void NasImageLoader::pump() {
    while (running_ < options_.maxConcurrent && !queue_.empty()) {
        std::shared_ptr<Job> job = queue_.front();
        queue_.pop_front();
        start(job);
    }
}

void NasImageLoader::start(const std::shared_ptr<Job>& job) {
    QNetworkRequest request(job->url);
    setClientHeaders(request);
    request.setTransferTimeout(options_.timeoutMs);
    const Session session = session_ ? session_() : Session{};
    const QString sessionAuthorization = authorizationOf(session.headers);
    const bool sessionAuthorises = !sessionAuthorization.isEmpty();
    // Credentials go only to the session's own server, never to a host a server-given URL points at,
    // and a request that carries them follows no redirect to another origin.
    const bool ownServer = sameOrigin(job->url, session.origin);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         ownServer ? QNetworkRequest::SameOriginRedirectPolicy
                                   : QNetworkRequest::NoLessSafeRedirectPolicy);
    if (ownServer) {
        QMap<QString, QString> all = session.headers;
        for (auto it = job->headers.begin(); it != job->headers.end(); ++it) {
            // The session's own credentials of now, not those a view was given when it was built (they may have
            // been renewed since).
            if (sessionAuthorises && it.key().compare(QLatin1String("authorization"), Qt::CaseInsensitive) == 0) continue;
            all.insert(it.key(), it.value());
        }
        for (auto it = all.begin(); it != all.end(); ++it) request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        job->sentAuthorization = sessionAuthorization;
    }
    job->started = true;
    ++running_;
    ++networkRequests_;
    QNetworkReply* reply = network_->get(request);
    job->reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, job, reply] {
        job->headIn = true;
        if (!job->abandoned) return cutOffIfTooLong(job, reply);
        // No view took it over: a later ask starts anew.
        if (jobs_.value(job->key) == job) jobs_.remove(job->key);
        abortUnlessFailing(reply);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, job, reply] { cutOffIfTooLong(job, reply); });
    connect(reply, &QNetworkReply::finished, this, [this, job, reply] { finishNetwork(job, reply); });
}

void NasImageLoader::cutOffIfTooLong(const std::shared_ptr<Job>& job, QNetworkReply* reply) {
    if (job->tooLong) return;
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    if ((declared.isValid() && declared.toLongLong() > options_.maxBodyBytes) || reply->bytesAvailable() > options_.maxBodyBytes) {
        job->tooLong = true;
        abortUnlessFailing(reply);  // finishes the reply, which then fails the load
    }
}

void NasImageLoader::finishNetwork(const std::shared_ptr<Job>& job, QNetworkReply* reply) {
    reply->deleteLater();
    --running_;
    pump();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 && !job->tooLong &&
                    reply->bytesAvailable() <= options_.maxBodyBytes;
    if (jobs_.value(job->key) != job) return;  // cancelled meanwhile
    if (job->abandoned) {
        // Given up by every view before its answer began, and not asked for since.
        jobs_.remove(job->key);
        return;
    }
    if (!ok) {
        if (job->tooLong || !failedForSessionOrConnection(reply, status)) {
            deliver(job->key, QImage());
        } else if (refusedForAnOlderSignIn(job->url, job->sentAuthorization, status, session_ ? session_() : Session{})) {
            // Asked again at once with the session's new credentials.
            resetForRetry(*job);
            queue_.push_back(job);
            pump();
        } else {
            job->unanswered = unansweredByTheServer(status);
            park(job);
        }
        return;
    }
    const QByteArray bytes = reply->readAll();
    job->decoding = true;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, job] {
        watcher->deleteLater();
        if (jobs_.value(job->key) != job) return;
        const QImage image = watcher->result();
        if (!image.isNull()) cache_.insert(job->key, new QImage(image), image.sizeInBytes());
        deliver(job->key, image);
    });
    watcher->setFuture(QtConcurrent::run(nas::backgroundWork(), decode, bytes, job->decodeWidth, options_.maxDecodePixels, options_.decodeAllocationLimitMb));
}

void NasImageLoader::deliver(const QString& key, const QImage& image) {
    std::shared_ptr<Job> job = jobs_.take(key);
    if (!job) return;
    for (auto& [id, callback] : job->waiters) callback(image);
}

void NasImageLoader::park(const std::shared_ptr<Job>& job) {
    jobs_.remove(job->key);
    resetForRetry(*job);
    parked_.insert(job->key, job);
    // A view may let go of the image, or ask for it again, from its callback: each view still waiting is told.
    const std::vector<quint64> ids = [&] {
        std::vector<quint64> all;
        for (const auto& [id, callback] : job->waiters) all.push_back(id);
        return all;
    }();
    for (quint64 id : ids) {
        const auto waiter = job->waiters.find(id);
        if (waiter == job->waiters.end()) continue;
        const Callback callback = waiter->second;
        callback(QImage());
    }
}

void NasImageLoader::requeue(const std::shared_ptr<Job>& job) {
    jobs_.insert(job->key, job);
    queue_.push_back(job);
}

void NasImageLoader::retryFailed() {
    const QList<std::shared_ptr<Job>> failed = parked_.values();
    parked_.clear();
    for (const std::shared_ptr<Job>& job : failed) requeue(job);
    pump();
}

void NasImageLoader::retryUnanswered() {
    // Told at every answer of the server: nothing to do in the usual case.
    if (parked_.isEmpty()) return;
    // Only the session's own server is known to answer again; a host elsewhere may still be out of reach.
    const QUrl origin = session_ ? session_().origin : QUrl();
    bool asked = false;
    for (auto it = parked_.begin(); it != parked_.end();) {
        if (!it.value()->unanswered || !sameOrigin(it.value()->url, origin)) {
            ++it;
            continue;
        }
        requeue(it.value());
        it = parked_.erase(it);
        asked = true;
    }
    if (asked) pump();
}

void NasImageLoader::drop(const QString& key, quint64 waiterId) {
    if (auto parked = parked_.find(key); parked != parked_.end()) {
        parked.value()->waiters.erase(waiterId);
        if (parked.value()->waiters.empty()) parked_.erase(parked);
        return;
    }
    auto it = jobs_.find(key);
    if (it == jobs_.end()) return;
    std::shared_ptr<Job> job = it.value();
    job->waiters.erase(waiterId);
    if (!job->waiters.empty()) return;
    ++cancelled_;
    // The decode runs on; its picture goes to the cache, and a view that asks for it meanwhile waits for it.
    if (job->decoding) return;
    if (job->started && job->reply && !job->headIn) {
        // Aborting a request that the network manager has taken but not yet answered can leave its connection
        // to the server stuck for good: every later request to that server then waits until it times out. The
        // reply runs on until its head arrives (or it times out) and its answer is thrown away, unless a view
        // asks for the same image meanwhile.
        job->abandoned = true;
        return;
    }
    jobs_.erase(it);
    if (!job->started) std::erase(queue_, job);
    else if (job->reply) abortUnlessFailing(job->reply);
}

}  // namespace nas::ui

#include "moc_nas_image_loader.cpp"
#include "nas_core/api/background_work.h"
