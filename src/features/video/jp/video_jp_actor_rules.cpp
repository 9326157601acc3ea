/*
 * Turns loosely typed performer records into a filtered, sorted view, card grid sizes and loadable
 * picture addresses. Record fields are looked up through one helper that yields null for a missing
 * key, so absent and null read alike. The list hands out indices into its stored records, so
 * indices obtained before a new answer must not be used after it. Whoever edits a stored record in
 * place must bump the revision, or the cached view keeps its former order.
 */
#include "features/video/jp/video_jp_actor_rules.h"

#include "nas_core/api/json/lenient_json.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

// The result refers into the record or to a shared static null, so the record must outlive it.
const Json& member(const Json& record, const char* key) {
    static const Json null;
    if (!record.is_object()) return null;
    const auto it = record.find(key);
    return it == record.end() ? null : *it;
}

bool isFavorite(const Json& actor) {
    const Json& value = member(actor, "favorite");
    return value.is_boolean() && value.get<bool>();
}

// What the sorts compare, read once per performer.
struct SortFacts {
    bool favorite;
    qint64 unwatched, latest, hot, count;
    QString name;
};

SortFacts factsOf(const Json& actor) {
    return {isFavorite(actor), jpInt(actor, "unwatchedCount"), jpInt(actor, "latestCreateTime"), jpInt(actor, "hot"), jpWorksCount(actor),
            jpStr(actor, "name")};
}

// A comparator that tells whether a goes before b.
using Before = bool (*)(const SortFacts&, const SortFacts&);

bool smartBefore(const SortFacts& a, const SortFacts& b) {
    if (a.favorite != b.favorite) return a.favorite;
    if ((a.unwatched > 0) != (b.unwatched > 0)) return a.unwatched > 0;
    if (a.unwatched != b.unwatched) return a.unwatched > b.unwatched;
    if (a.latest != b.latest) return a.latest > b.latest;
    if (a.hot != b.hot) return a.hot > b.hot;
    return a.name < b.name;
}

Before comparatorOf(const QString& sortBy) {
    if (sortBy == QLatin1String("name")) return [](const SortFacts& a, const SortFacts& b) { return a.name < b.name; };
    if (sortBy == QLatin1String("hot")) return [](const SortFacts& a, const SortFacts& b) { return a.hot > b.hot; };
    if (sortBy == QLatin1String("unwatched")) return [](const SortFacts& a, const SortFacts& b) { return a.unwatched > b.unwatched; };
    if (sortBy == QLatin1String("count")) return [](const SortFacts& a, const SortFacts& b) { return a.count > b.count; };
    return smartBefore;
}

// Columns are counted from the preferred tile width, then the cells stretch to fill the row with
// 12 between and around them. Width 600, base 168, no fanart: 576 / 180 gives 3 columns, cells of
// (600 - 48) / 3 = 184, and an image height of 276 before the space underneath.
JpGridGeometry gridOf(double width, double base, double fanartScale, bool fanart, double underImage) {
    const double tile = fanart ? base * fanartScale : base;
    const int columns = std::clamp(int(std::floor((width - 24) / (tile + 12))), 1, 12);
    const double cell = (width - (columns + 1) * 12.0) / columns;
    return {columns, cell, (fanart ? cell / 1.5 : cell * 1.5) + underImage};
}

}  // namespace

qint64 _int(const Json& value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        if (!std::isfinite(number)) return 0;
        // Integers are read directly because a double loses digits above 2^53; unsigned values
        // beyond the signed range are capped.
        if (value.is_number_integer()) return value.is_number_unsigned() ? qint64(std::min<quint64>(value.get<quint64>(), quint64(INT64_MAX))) : value.get<qint64>();
        // Converting an out-of-range double to an integer is undefined, so the limits are applied
        // before the cast.
        return number >= 9.2e18 ? INT64_MAX : number <= -9.2e18 ? INT64_MIN : qint64(number);
    }
    bool ok = false;
    const qint64 parsed = _str(value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

QString _str(const Json& value) { return value.is_null() ? QString() : lenient::jsonText(value); }

qint64 jpInt(const Json& record, const char* key) { return _int(member(record, key)); }
QString jpStr(const Json& record, const char* key) { return _str(member(record, key)); }

std::optional<VideoItem> _coverItemOf(const Json& actor) {
    const Json& cover = member(actor, "coverItem");
    if (!cover.is_object()) return std::nullopt;
    try {
        return VideoItem::fromJson(cover);
    } catch (...) {
        return std::nullopt;  // the avatar (or the fallback) stands in
    }
}

// A `count` of 0 is a real answer and does not fall back: count 0 with items 5 gives 0.
qint64 jpWorksCount(const Json& actor) {
    const Json& count = member(actor, "count");
    return count.is_null() ? jpInt(actor, "items") : _int(count);
}

QString jpMeasurements(const Json& actor) {
    const Json& hip = member(actor, "hip");
    QStringList parts;
    for (const qint64 value : {jpInt(actor, "bust"), jpInt(actor, "waist"), hip.is_null() ? jpInt(actor, "hips") : _int(hip)})
        if (value > 0) parts << QString::number(value);
    return parts.join(QStringLiteral(" / "));
}

void VideoJpActorList::setAnswer(const Json& answer) {
    _actors.clear();
    const Json& items = member(answer, "items");
    if (items.is_array())
        for (const Json& item : items) {
            // The limit counts kept records, so skipped non-object elements do not use it up.
            if (_actors.size() >= kMaxActors) break;
            if (item.is_object()) _actors.push_back(item);
        }
    // Bumped even for an empty answer, since an answer of equal size would otherwise match the old
    // key.
    ++_revision;
}

QString VideoJpActorList::visibleKey() const {
    const QChar separator(0x0001);
    // The separators keep neighbouring fields apart: size 1 with revision 23 and size 12 with
    // revision 3 would otherwise both end in "123".
    return query + separator + sortBy + separator + QString::number(favoritesOnly) + separator + QString::number(unwatchedOnly) + separator +
           QString::number(_actors.size()) + separator + QString::number(_revision);
}

// The returned reference is to the cache itself, so a later call that rebuilds the view changes
// what it shows.
const std::vector<size_t>& VideoJpActorList::_visibleActors() {
    const QString key = visibleKey();
    if (_visibleCache && _visibleKey == key) return *_visibleCache;
    const QString q = query.trimmed().toLower();
    std::vector<size_t> shown;
    shown.reserve(_actors.size());
    for (size_t i = 0; i < _actors.size(); ++i) {
        const Json& actor = _actors[i];
        if (favoritesOnly && !isFavorite(actor)) continue;
        if (unwatchedOnly && jpInt(actor, "unwatchedCount") < 1) continue;
        if (!q.isEmpty() && !jpStr(actor, "name").toLower().contains(q)) continue;
        shown.push_back(i);
    }
    std::vector<SortFacts> facts;
    facts.reserve(shown.size());
    for (size_t i : shown) facts.push_back(factsOf(_actors[i]));
    std::vector<size_t> order(shown.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const Before before = comparatorOf(sortBy);
    // Sorts positions within `shown`, which also index `facts`; being stable, it leaves ties in
    // the order of the answer.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return before(facts[a], facts[b]); });
    // Translates positions back to performer indices: shown {1, 4, 7} with order {2, 0, 1} becomes
    // {7, 1, 4}.
    for (size_t& i : order) i = shown[i];
    shown = std::move(order);
    _visibleCache = std::move(shown);
    _visibleKey = key;
    return *_visibleCache;
}

JpGridGeometry jpActorGrid(double width, bool fanart) { return gridOf(width, std::isnan(width) || width >= 600 ? 168 : 112, 2.25, fanart, 64); }

JpGridGeometry jpWorksGrid(double width, bool fanart) { return gridOf(width, std::isnan(width) || width >= 600 ? 176 : 120, 1.5, fanart, 44); }

}  // namespace nas

namespace nas {

// Strict parsing refuses malformed addresses instead of repairing them, so outer blanks are
// trimmed first. An address like "//host/a.png" has a host but no scheme and gives no result.
std::optional<QString> jpPictureUrl(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return std::nullopt;
    return url.toString();
}

}  // namespace nas
