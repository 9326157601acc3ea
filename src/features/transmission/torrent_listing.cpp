/*
 * Turns the server's JSON answer into typed values and derives from them what the page shows. An
 * answer that is not an object gives the default listing, and entries that are not objects are
 * dropped, so one bad entry does not cost the rest. Section, mode label and the set of finished
 * hashes are computed on demand from the parsed data, and no state is kept here.
 */
#include "features/transmission/torrent_listing.h"

#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"

#include <algorithm>

namespace nas {
namespace {

// A key that holds JSON null counts as absent. The pointer leads into `object`, so it must not
// outlive it.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

double realOf(const Json& object, const char* key) {
    const Json* v = member(object, key);
    return v && v->is_number() ? v->get<double>() : 0.0;
}

}  // namespace

TorrentItem TorrentItem::fromJson(const Json& object) {
    TorrentItem t;
    t.hash = lenient::textOr(object, "hash", QString());
    t.title = lenient::textOr(object, "title", QString()).trimmed();
    // A title of nothing but spaces is empty after trimming, so the name takes its place.
    if (t.title.isEmpty()) t.title = lenient::textOr(object, "name", QString());
    t.status = lenient::wholeOrZero(object, "status");
    t.percent = realOf(object, "percent");
    t.sizeBytes = lenient::wholeOrZero(object, "sizeBytes");
    t.rateDownload = lenient::wholeOrZero(object, "rateDownload");
    t.rateUpload = lenient::wholeOrZero(object, "rateUpload");
    t.uploadRatio = realOf(object, "uploadRatio");
    t.error = lenient::textOr(object, "error", QString());
    t.posterPath = lenient::textOr(object, "posterPath", QString()).trimmed();
    return t;
}

double TorrentItem::shownFraction() const { return std::clamp(percent, 0.0, 1.0); }

std::optional<TorrentSection> torrentSectionOf(qint64 status) {
    // Status 4 still counts as downloading and 6 as uploading; 7 or -1 gives none, and such a
    // torrent appears in no section.
    switch (status) {
    case 0: return TorrentSection::paused;
    case 1:
    case 2:
    case 3:
    case 4: return TorrentSection::downloading;
    case 5:
    case 6: return TorrentSection::uploading;
    default: return std::nullopt;
    }
}

TorrentListing TorrentListing::fromAnswer(const Json& answer) {
    TorrentListing listing;
    if (!answer.is_object()) return listing;
    if (const Json* items = member(answer, "items"); items && items->is_array())
        for (const Json& item : *items)
            if (item.is_object()) listing.torrents.push_back(TorrentItem::fromJson(item));
    listing.message = lenient::textOr(answer, "message", QString());
    listing.webPath = lenient::textOr(answer, "webPath", QString());
    listing.webTicket = lenient::textOr(answer, "webTicket", QString());
    const Json* ready = member(answer, "webReady");
    listing.webReady = ready && ready->is_boolean() && ready->get<bool>();
    const Json* ok = member(answer, "ok");
    // A missing, null or non-boolean `ok` leaves the listing good, whereas `webReady` above needs
    // an explicit true.
    listing.ok = !(ok && ok->is_boolean() && !ok->get<bool>());
    return listing;
}

QString torrentModeLabel(const QString& message) {
    if (message.contains(QStringLiteral("内置 transmission"))) return nas::tr(QStringLiteral("transmission.builtin"));
    if (message.contains(QStringLiteral("自动发现"))) return nas::tr(QStringLiteral("transmission.external"));
    return {};
}

QSet<QString> completedTorrentHashes(const std::vector<TorrentItem>& torrents) {
    QSet<QString> done;
    // Torrents without a hash are skipped, since they would all share one entry in the set.
    for (const TorrentItem& t : torrents)
        if (!t.hash.isEmpty() && t.percent >= 1.0) done.insert(t.hash);
    return done;
}

}  // namespace nas
