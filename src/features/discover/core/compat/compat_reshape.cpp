// Answers of the typed client rewritten into the older discover vocabulary.
#include "features/discover/core/compat/compat_api.h"

#include "nas_core/api/models/discover.h"
#include "nas_core/api/models/pt.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace nas::discover {

namespace {

// A missing key and a null value both give the fallback, while false, 0 and "" count as real
// values and are kept.
Json valueOr(const Json& map, const char* key, Json fallback = Json()) {
    if (!map.is_object()) return fallback;
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? fallback : *it;
}

// Only the year is known, so the date is its first day: 1999 becomes "1999-01-01". Without a year
// the date is "", not null.
Json yearDate(const std::optional<qint64>& year) { return year ? jsonOf(QString::number(*year) + "-01-01") : Json(""); }

Json yearDate(const Json& year) {
    if (year.is_null()) return "";
    return jsonOf(CompatApi::_text(year) + "-01-01");
}

Json textArray(const LazyList<QString>& list) {
    Json out = Json::array();
    for (const QString& text : list) out.push_back(jsonOf(text));
    return out;
}

// The latest instant QDateTime shows with a four-digit year.
constexpr qint64 kLastShownMs = 253402300799999;

// camelCase to snake_case on the key's UTF-8 bytes (no byte of a longer character is an ASCII capital).
std::string snakeKey(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 4);
    for (const char c : key) {
        // Each capital gets its own underscore: "posterPath" becomes "poster_path", but a run such
        // as "URL" becomes "_u_r_l".
        if (c >= 'A' && c <= 'Z') {
            out += '_';
            out += char(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

// An empty object with room for `keys` keys: rows get many, and growing the object key by key moves every key each time.
Json objectWithRoomFor(std::size_t keys) {
    Json out = Json::object();
    out.get_ref<Json::object_t&>().reserve(keys);
    return out;
}

// The map under the snake_case forms of its keys, with room for `extraKeys` more.
Json snakeWithRoom(const Json& map, std::size_t extraKeys) {
    if (!map.is_object()) return Json::object();
    Json out = objectWithRoomFor(map.size() + extraKeys);
    // Two keys with the same snake_case form, such as "feedId" and "feed_id", share one entry, and
    // the one visited later wins.
    for (const auto& [key, value] : map.items()) out[snakeKey(key)] = value;
    return out;
}

}  // namespace

QString CompatApi::_snakeKey(const QString& key) { return QString::fromStdString(snakeKey(key.toStdString())); }

Json CompatApi::_snake(const Json& map) { return snakeWithRoom(map, 0); }

Json CompatApi::_withSnakeKeys(const Json& row) {
    // Room for both forms of every key, and for the ids a list row gets.
    Json out = snakeWithRoom(row, row.size() + 2);
    // The row's own keys are written second, so a key that was already snake_case keeps its own
    // value even when a camelCase twin was converted onto it.
    for (const auto& [key, value] : row.items()) out[key] = value;
    return out;
}

Json CompatApi::_ensureItems(const Json& answer) {
    const Json& items = _itemsOf(answer);
    Json rows = Json::array();
    rows.get_ref<Json::array_t&>().reserve(items.size());
    for (const auto& raw : items) {
        Json out = _withSnakeKeys(_asMap(raw));
        Json source;
        // The first of these keys that is present and not null supplies the id, so the order
        // matters. The camelCase names can be found because _withSnakeKeys keeps the original keys
        // beside the converted ones.
        for (const char* key : {"id", "guid", "feedId", "torrentId"}) {
            if (_has(out, key)) {
                source = out[key];
                break;
            }
        }
        // The integer replaces "id" and the server's text stays readable under "_rawId". A row
        // with no usable id text passes through without either change.
        if (const QString text = _text(source); !text.isEmpty()) {
            out["id"] = _numId(text);
            out["_rawId"] = jsonOf(text);
        }
        rows.push_back(std::move(out));
    }
    // The count is taken before the rows are moved into the result, since a moved-from array no
    // longer tells its size.
    const auto count = rows.size();
    return Json{{"items", std::move(rows)}, {"page", 1}, {"total_pages", 1}, {"total_results", count}};
}

// Reshapers run after _ensureItems, so they see both key forms of a row and the integer id, and
// may overwrite any of them. Each row is moved through its reshaper and back into the same place.
Json CompatApi::reshapedList(const Json& answer, Json (*reshape)(Json)) {
    Json out = _ensureItems(answer);
    for (auto& row : out["items"]) row = reshape(std::move(row));
    return out;
}

Json CompatApi::_listResponse(const Json& answer, std::optional<qint64> page, std::optional<qint64> totalPages) {
    const Json& rows = _itemsOf(answer);
    Json items = Json::array();
    items.get_ref<Json::array_t&>().reserve(rows.size());
    for (const auto& row : rows) items.push_back(_card(_asMap(row)));
    const auto count = items.size();
    Json out = Json::object();
    out["items"] = std::move(items);
    // A page number given by the caller wins over the one in the answer, and 1 is the last resort.
    // The total of pages follows the same order.
    out["page"] = page ? Json(*page) : valueOr(answer, "page", 1);
    out["total_pages"] = totalPages ? Json(*totalPages) : valueOr(answer, "totalPages", 1);
    // This counts the rows in this answer, whatever the number of pages.
    out["total_results"] = count;
    out["degraded"] = valueOr(answer, "degraded", false);
    out["reason"] = valueOr(answer, "reason", "");
    out["rating_provider"] = valueOr(answer, "ratingProvider", "tmdb");
    return out;
}

// The converted row is the base, so fields without a line here still reach the page. The lines
// below read from the original row, not from the converted copy, and replace missing or null
// values with defaults the pages can use directly.
Json CompatApi::_card(const Json& m) {
    constexpr std::size_t kCardKeys = 26;  // the keys set below, beyond the row's own
    Json out = snakeWithRoom(m, kCardKeys);
    const Json title = valueOr(m, "title");
    const Json date = yearDate(valueOr(m, "year"));
    out["id"] = valueOr(m, "id");
    out["tmdb_id"] = valueOr(m, "id");
    out["name"] = title;
    out["title"] = title;
    out["original_title"] = valueOr(m, "originalTitle");
    out["media_type"] = valueOr(m, "mediaType", "movie");
    out["poster_path"] = valueOr(m, "posterPath");
    // A row without its own poster URL repeats the poster path here, and the value is null only
    // when both are missing.
    out["poster_url"] = valueOr(m, "posterUrl", valueOr(m, "posterPath"));
    out["backdrop_path"] = valueOr(m, "backdropPath");
    // Films and series read different date keys, so both carry the same date and no reader has to
    // look at the media type.
    out["release_date"] = date;
    out["first_air_date"] = date;
    out["vote_average"] = valueOr(m, "rating", 0);
    out["rating_douban"] = valueOr(m, "ratingDouban", 0);
    out["douban_id"] = valueOr(m, "doubanId");
    out["douban_url"] = valueOr(m, "doubanUrl");
    out["douban_vote_count"] = valueOr(m, "doubanVoteCount");
    out["popularity"] = 0;
    out["genre_ids"] = Json::array();
    out["owned"] = valueOr(m, "owned", false);
    // A missing state is null here, which differs from the text, so the flag is then false.
    out["downloaded"] = valueOr(m, "downloadState") == Json("downloaded");
    out["download_state"] = valueOr(m, "downloadState", "");
    out["favorited"] = valueOr(m, "favorited", false);
    return out;
}

// The typed answer is first converted whole, then the fields whose name, type or default differs
// in the older vocabulary are written over it. Optional fields get a fixed stand-by here: null for
// the picture paths, 0 for numbers and "" for the ids and links of other sites.
Json CompatApi::_detail(const DiscoverDetailResponse& d) {
    Json out = _snake(d.toJson());
    const Json date = yearDate(d.year);
    out["id"] = d.id;
    out["tmdb_id"] = d.id;
    out["title"] = jsonOf(d.title);
    out["name"] = jsonOf(d.title);
    out["original_title"] = jsonOf(d.originalTitle);
    out["media_type"] = jsonOf(d.mediaType);
    out["poster_path"] = d.posterPath ? jsonOf(*d.posterPath) : Json();
    out["backdrop_path"] = d.backdropPath ? jsonOf(*d.backdropPath) : Json();
    out["release_date"] = date;
    out["first_air_date"] = date;
    out["vote_average"] = d.rating.value_or(0.0);
    out["runtime"] = d.runtime.value_or(0);
    // When the server gives no positive count, the number of listed seasons is used: a count of 0
    // with three entries gives 3.
    out["number_of_seasons"] = d.numberOfSeasons > 0 ? d.numberOfSeasons : qint64(d.seasons.size());
    out["number_of_episodes"] = d.numberOfEpisodes;
    Json genres = Json::array();
    // The server sends genre names only, so each entry has the id 0, and genres can be told apart
    // only by name.
    for (const QString& name : d.genres) genres.push_back(Json{{"id", 0}, {"name", name.toStdString()}});
    out["genres"] = std::move(genres);
    Json cast = Json::array();
    // Detailed members are preferred because they carry roles and pictures. Otherwise the plain
    // list of names is used, with the other fields empty, so that readers find the same four keys
    // either way.
    if (d.castMembers && d.castMembers->size() > 0) {
        for (const JsonObject& member : *d.castMembers) {
            const Json& m = member.json();
            const Json profile = valueOr(m, "profilePath", "");
            cast.push_back(Json{{"name", _text(valueOr(m, "name")).toStdString()},
                                {"character", _text(valueOr(m, "character")).toStdString()},
                                {"profile_path", profile},
                                {"profile_url", profile}});
        }
    } else {
        for (const QString& name : d.cast)
            cast.push_back(Json{{"name", name.toStdString()}, {"character", ""}, {"profile_path", ""}, {"profile_url", ""}});
    }
    out["cast"] = std::move(cast);
    Json seasons = Json::array();
    for (const JsonObject& entry : d.seasons) {
        const Json& s = entry.json();
        const Json number = valueOr(s, "season");
        seasons.push_back(Json{{"season_number", number},
                               {"season", number},
                               {"name", ("第 " + _text(number) + " 季").toStdString()},
                               {"episode_count", valueOr(s, "episodes")},
                               {"air_date", ""}});
    }
    out["seasons"] = std::move(seasons);
    out["status"] = jsonOf(d.status);
    out["tagline"] = jsonOf(d.tagline);
    out["original_language"] = jsonOf(d.originalLanguage);
    out["vote_count"] = d.voteCount;
    out["countries"] = textArray(d.countries);
    out["origin_country"] = textArray(d.countries);
    out["networks"] = textArray(d.networks);
    out["companies"] = textArray(d.companies);
    out["production_companies"] = textArray(d.companies);
    out["created_by"] = textArray(d.createdBy);
    const QString imdb = d.imdbId.value_or(QString());
    out["external_ids"] = Json{{"imdb_id", imdb.toStdString()}, {"douban_id", d.doubanId.value_or(QString()).toStdString()}};
    out["rating_douban"] = d.ratingDouban.value_or(0.0);
    // The TMDB link joins the media type and the id to the base, ending in "movie/603" for film
    // 603. The IMDb link needs an id and stays "" without one, so that no link to a bare base
    // address appears.
    out["links"] = Json{{"tmdb", (kTmdbWebBase + d.mediaType + "/" + QString::number(d.id)).toStdString()},
                        {"imdb", imdb.isEmpty() ? std::string() : (kImdbTitleBase + imdb + "/").toStdString()},
                        {"douban", d.doubanUrl.value_or(QString()).toStdString()}};
    return out;
}

Json CompatApi::_filterOf(const PtDownloadSettingsResponse& r) {
    const PtDownloadSettings& s = r.settings;
    Json siteIds = Json::array();
    // These integers come from the same id table as the "id" of the rows built by _ensureItems, so
    // a page can compare the two directly.
    for (const QString& id : s.siteIds) siteIds.push_back(_numId(id));
    Json out = Json::object();
    out["movie_save_path"] = jsonOf(r.movieDir);
    out["tv_save_path"] = jsonOf(r.tvDir);
    out["movie_library_id"] = jsonOf(s.movieLibraryId);
    out["tv_library_id"] = jsonOf(s.tvLibraryId);
    out["site_ids"] = std::move(siteIds);
    out["quality"] = jsonOf(s.quality);
    out["hdr"] = jsonOf(s.hdr);
    out["audio_langs"] = textArray(s.audioLangs);
    out["max_size_bytes"] = s.maxSizeBytes;
    out["min_seeders"] = s.minSeeders;
    out["excluded_keywords"] = textArray(s.excludedKeywords);
    out["scan_interval_minutes"] = s.scanIntervalMin;
    out["auto_download"] = s.autoDownload;
    return out;
}

// Accepts date texts, numbers, and texts holding a number. Null, zero, negative and out-of-range
// values give an empty string, so a row without a time shows nothing instead of 1970.
QString CompatApi::_fmtTime(const Json& value) {
    if (value.is_null()) return QString();
    if (value.is_string()) {
        QString text = jsonString(value);
        // A dash marks a text that is already a date, which is only tidied and not moved to
        // another time zone: "2024-05-01T12:30:00.123Z" becomes "2024-05-01 12:30:00". Text
        // without a dash goes on to be read as a number.
        if (text.contains(QLatin1Char('-'))) {
            if (const auto t = text.indexOf(QLatin1Char('T')); t >= 0) text[t] = QLatin1Char(' ');
            if (const auto dot = text.indexOf(QLatin1Char('.')); dot >= 0) text.truncate(dot);
            return text;
        }
    }
    qint64 number = 0;
    if (value.is_number()) {
        // The bound is tested before the cast, because converting a NaN, an infinity or a value
        // too large for qint64 is undefined behaviour.
        const double d = value.get<double>();
        if (isJsonInt(value)) number = value.get<qint64>();
        else if (std::isfinite(d) && std::fabs(d) < 9.0e15) number = qint64(std::trunc(d));
        else return QString();  // out of any shown range
    } else {
        number = _int(value, 0);
    }
    if (number <= 0) return QString();
    qint64 ms = number;
    // Values below 10^11 are taken as seconds, others as milliseconds: 1700000000 and
    // 1700000000000 show the same minute. The limit also keeps the product below 10^14, far from
    // overflow. A millisecond value from before March 1973 would be read as seconds.
    if (number < 100000000000LL) ms = number * 1000;
    if (ms > kLastShownMs) return QString();
    // The C library's local time in the zone it last read: Qt's local time reads the zone again for every
    // conversion (a file status call each), which was most of the cost of a list of a few thousand rows.
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm local{};
    // On failure the struct holds no usable time, so nothing is formatted from it.
    if (!localtime_r(&seconds, &local)) return QString();
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min);
    return QString::fromLatin1(text);
}

// Makes a form for comparing paths, not for opening them, since lower case can name another folder
// on a case-sensitive file system.
QString CompatApi::_normPath(const QString& path) {
    QString out = path;
    // Backslashes are turned first, so that the loop below also strips a trailing one: "D:\Media\"
    // becomes "d:/media". A path of slashes alone ends up empty.
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (out.endsWith(QLatin1Char('/'))) out.chop(1);
    return out.toLower();
}

// The older vocabulary has separate addresses for web pages and requests where the server has one,
// so both get the same value.
Json CompatApi::siteRow(Json row) {
    const Json base = valueOr(row, "baseUrl", "");
    row["adapter_type"] = valueOr(row, "kind", "nexusphp");
    row["web_base_url"] = base;
    row["api_base_url"] = base;
    row["last_test_status"] = valueOr(row, "lastTestStatus", "-");
    // Comparing with true makes a missing or null flag count as false; either kind of credential
    // is enough.
    row["credential_configured"] = valueOr(row, "hasCookie") == Json(true) || valueOr(row, "hasApiKey") == Json(true);
    // Reading and writing the same key is not idle: a null priority becomes 0 here, and a null
    // enabled flag becomes true below.
    row["priority"] = valueOr(row, "priority", 0);
    row["enabled"] = valueOr(row, "enabled", true);
    return row;
}

Json CompatApi::subscriptionRow(Json row) {
    row["title"] = valueOr(row, "media_title", valueOr(row, "mediaTitle", ""));
    // The result of the last run replaces whatever status the row brought along, and becomes ""
    // when there was none.
    row["status"] = valueOr(row, "last_result", valueOr(row, "lastResult", ""));
    return row;
}

Json CompatApi::favoriteRow(Json row) {
    // The row may hold the time under either key form; the formatted text goes to the snake_case
    // one while the camelCase key keeps the raw value. A time already formatted passes through
    // unchanged, and a missing one becomes "".
    row["create_time"] = jsonOf(_fmtTime(valueOr(row, "create_time", valueOr(row, "createTime"))));
    row["task_updated_at"] = jsonOf(_fmtTime(valueOr(row, "task_updated_at", valueOr(row, "taskUpdatedAt"))));
    return row;
}

Json CompatApi::feedEntryRow(Json row) {
    // This overrides the id chosen by _ensureItems, which prefers the row's own "id" to its
    // "guid". Feed entries are thus identified by guid, and the same guid gets the same integer in
    // every answer of a run.
    row["id"] = _numId(_text(valueOr(row, "guid")));
    row["feed_name"] = valueOr(row, "feed_title", valueOr(row, "feedTitle", ""));
    return row;
}

Json CompatApi::ledgerRow(Json row) {
    row["create_time"] = jsonOf(_fmtTime(valueOr(row, "create_time", valueOr(row, "createTime"))));
    return row;
}

// Builds a new object instead of extending the row, so other fields of the source are dropped and
// a missing one is present as null. The library name appears under both spellings because readers
// of either form use this row.
Json CompatApi::videoSourceRow(const Json& row) {
    return Json{{"id", valueOr(row, "id")},
                {"path", valueOr(row, "path")},
                {"library_name", valueOr(row, "libraryName")},
                {"media_type", valueOr(row, "mediaType")},
                // The library the source belongs to, as the server names it (the archive choice lists libraries).
                {"libraryId", valueOr(row, "libraryId")},
                {"libraryName", valueOr(row, "libraryName")}};
}

}  // namespace nas::discover
