/*
 * Finds servers by asking their /health address, either at a typed host or across the local
 * network. probeServer makes one request and gives a DiscoveredServer or nothing. matchPort tries
 * one host port by port and stops at the first hit, while scanLan lets several workers go through
 * the hosts of the machine's /24 networks. Both build addresses with candidateUrl and call the
 * probe they were given. The workers share one ScanState without a lock, which relies on their
 * running on one thread and switching only at co_await.
 */
#include "core/lan_discovery.h"

#include "core/client_headers.h"
#include "core/reply_abort.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <memory>

namespace nas {

namespace {

// matchPort tries these in the order given, after the port the user typed.
const int kMatchPorts[] = {7788, 7888, 23788, 8080, 80, 443, 3000, 5000};
constexpr std::chrono::milliseconds kMatchTimeout{700};
constexpr std::chrono::milliseconds kScanTimeout{600};

// Searches the text instead of parsing it, so it also works on a body cut off at the limit.
// {"hostname":"nas1"} gives nas1; a missing member or one that is not a string gives an empty
// string.
QString quotedMember(const QString& text, const QString& name) {
    const QRegularExpression pattern('"' + QRegularExpression::escape(name) + QStringLiteral(R"re("\s*:\s*"([^"]*)")re"));
    const auto match = pattern.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// For objects that may be released while one of their own signals is still being delivered.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// An unknown scheme gives -1, which equals no real port, so candidateUrl then writes the port out.
int defaultPort(const QString& scheme) { return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1; }

}  // namespace

QString DiscoveredServer::label() const {
    const QString name = hostname.trimmed();
    const QString greeting = welcome.trimmed();
    if (!name.isEmpty() && !greeting.isEmpty()) return name + QStringLiteral(" · ") + greeting;
    if (!name.isEmpty()) return name;
    if (!greeting.isEmpty()) return greeting;
    return url;
}

QString candidateUrl(const QString& scheme, const QString& host, int port) {
    const QString hostText = host.contains(':') ? '[' + host + ']' : host;
    if (port == defaultPort(scheme)) return scheme + QStringLiteral("://") + hostText;
    return scheme + QStringLiteral("://") + hostText + ':' + QString::number(port);
}

// Failures come back as an empty result. With a time-out of 600 ms a probe may take about 1200 ms:
// 600 until the request is sent and 600 for the answer.
QCoro::Task<std::optional<DiscoveredServer>> probeServer(QString url, std::chrono::milliseconds timeout) {
    QString trimmed = url.trimmed();
    while (trimmed.endsWith('/')) trimmed.chop(1);
    const QUrl parsed(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty()) co_return std::nullopt;

    // A client of its own, closed (with any connection still open) when the probe ends.
    std::unique_ptr<QNetworkAccessManager, DeleteLater> client(new QNetworkAccessManager);
    // Goes straight to the host even when the application has a proxy set.
    client->setProxy(QNetworkProxy::NoProxy);
    QUrl target = parsed;
    // Replaces a path in the given address, while the result keeps the address as typed, less its
    // trailing slashes.
    target.setPath(QStringLiteral("/health"));
    QNetworkRequest request(target);
    setClientHeaders(request);
    // A redirect is not followed, so it ends as a 3xx status and fails the test for 200 below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = client->get(request);

    // One deadline for connecting, then a fresh one for the whole rest of the exchange, body included.
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        timedOut = true;
        abortUnlessFailing(reply);
    });
    QObject::connect(reply, &QNetworkReply::requestSent, &deadline, [&] { deadline.start(timeout); });
    QByteArray body;
    bool capped = false;
    const auto take = [&] {
        if (!reply->isOpen()) return;
        // Asks only for what is left of the limit, so body never exceeds kProbeBodyLimit.
        body += reply->read(kProbeBodyLimit - body.size());
        if (body.size() >= kProbeBodyLimit && !reply->isFinished()) {
            // Set before the abort, which leaves the reply with OperationCanceledError; without
            // the flag the probe would count as failed.
            capped = true;
            abortUnlessFailing(reply);  // the rest is not wanted: drop the connection
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    deadline.start(timeout);
    if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
    deadline.stop();
    // Collects bytes that no readyRead has delivered, for example when the reply had finished
    // before the wait.
    if (!capped) take();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An answer counts when take cut it at the limit, when it ended without error, or when a
    // status arrived and the error is not a cancellation.
    const bool complete = capped || reply->error() == QNetworkReply::NoError ||
                          (reply->error() != QNetworkReply::OperationCanceledError && status != 0);
    if (timedOut || !complete || status != 200) co_return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(body);
    if (utf8.hasError() && !capped) co_return std::nullopt;  // a capped body may end inside a character
    // Looks for two pieces of text rather than a parsed object, so a capped body can still pass.
    if (!text.contains(QStringLiteral("\"ok\"")) || !text.contains(QStringLiteral("true"))) co_return std::nullopt;
    co_return DiscoveredServer{trimmed, parsed.host(), quotedMember(text, QStringLiteral("hostname")),
                               quotedMember(text, QStringLiteral("welcome"))};
}

QCoro::Task<std::optional<DiscoveredServer>> matchPort(QString typed, ServerProbe probe) {
    QString text = typed.trimmed();
    if (text.isEmpty()) co_return std::nullopt;
    // Without a scheme, "nas:8080" would be read as the scheme "nas" instead of a host and a port.
    if (!text.contains(QStringLiteral("://"))) text.prepend(QStringLiteral("http://"));
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) co_return std::nullopt;
    // Whatever is not https is tried as http.
    const QString scheme = parsed.scheme().toLower() == QLatin1String("https") ? QStringLiteral("https") : QStringLiteral("http");
    const int hinted = parsed.port(defaultPort(scheme));
    // "nas:9000" gives 9000 and then all eight of kMatchPorts. Plain "nas" hints at 80, so 80
    // comes first and the other seven follow.
    std::vector<int> ports;
    if (hinted > 0) ports.push_back(hinted);
    for (int port : kMatchPorts) {
        if (port != hinted) ports.push_back(port);
    }
    // One port after the other, so the order of the list decides which server is returned when
    // several answer.
    for (int port : ports) {
        if (auto found = co_await probe(candidateUrl(scheme, parsed.host(), port), kMatchTimeout)) co_return found;
    }
    co_return std::nullopt;
}

std::optional<QStringList> systemAddresses() {
    QStringList out;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && !address.isLinkLocal()) out << address.toString();
    }
    return out;
}

namespace {

// The hosts of the /24 networks of the IPv4 addresses, the machine's own first address first.
QStringList hostsToScan(const QStringList& addresses) {
    QStringList hosts;
    for (const QString& address : addresses) {
        const QStringList parts = address.split('.');
        // Skips what does not have four dotted parts, such as a plain IPv6 address.
        if (parts.size() != 4) continue;
        const QString prefix = parts.mid(0, 3).join('.') + '.';
        // 0 and 255 are left out: in a /24 they are the network and broadcast addresses.
        for (int i = 1; i <= 254; ++i) {
            const QString host = prefix + QString::number(i);
            if (!hosts.contains(host)) hosts << host;
        }
    }
    if (const qsizetype own = hosts.indexOf(addresses.value(0)); own > 0) hosts.move(own, 0);
    return hosts;
}

struct ScanState {
    QStringList hosts;
    qsizetype next = 0;
    std::vector<int> ports;
    std::vector<DiscoveredServer> found;
};

// Holds references into the frame of scanLan, which must therefore await every worker before it
// returns.
QCoro::Task<void> scanWorker(ScanState& state, const ServerProbe& probe) {
    while (state.next < state.hosts.size()) {
        // The index moves on before the first co_await, so no two workers take the same host.
        const QString host = state.hosts[state.next++];
        for (int port : state.ports) {
            auto server = co_await probe(candidateUrl(QStringLiteral("http"), host, port), kScanTimeout);
            if (!server) continue;
            const bool known = std::any_of(state.found.begin(), state.found.end(), [&](const auto& s) { return s.url == server->url; });
            if (!known) state.found.push_back(*server);
            // One server per host is enough; its remaining ports are not tried.
            break;
        }
    }
}

}  // namespace

QCoro::Task<std::vector<DiscoveredServer>> scanLan(int port, LanScanOptions options) {
    const std::optional<QStringList> addresses = options.addresses ? options.addresses() : std::nullopt;
    if (!addresses || addresses->isEmpty()) co_return {};
    ScanState state;
    state.hosts = hostsToScan(*addresses);
    if (state.hosts.isEmpty()) co_return {};
    // The given port is tried first and not repeated: 7788 gives 7788 and 23788, while 8080 gives
    // 8080, 7788 and 23788.
    state.ports = {port};
    for (int extra : {7788, 23788}) {
        if (extra != port) state.ports.push_back(extra);
    }
    std::vector<QCoro::Task<void>> workers;
    // At least one worker, since with none the hosts would never be visited.
    const int count = std::clamp(options.workers, 1, 64);
    // A QCoro task starts running when it is called, so the workers are all under way before the
    // first is awaited, and awaiting them in turn does not make them run in turn.
    for (int i = 0; i < count; ++i) workers.push_back(scanWorker(state, options.probe));
    for (auto& worker : workers) co_await std::move(worker);
    std::stable_sort(state.found.begin(), state.found.end(), [](const DiscoveredServer& a, const DiscoveredServer& b) {
        const bool namedA = !a.hostname.trimmed().isEmpty(), namedB = !b.hostname.trimmed().isEmpty();
        if (namedA != namedB) return namedA;
        return a.host < b.host;
    });
    co_return state.found;
}

}  // namespace nas
