#pragma once

// The discover pages speak an older request vocabulary (old paths, snake_case keys, integer ids). CompatApi maps
// each old request onto one typed server call and reshapes the answer back into that vocabulary.

#include "features/discover/core/compat/compat_ids.h"
#include "nas_core/api/json/json_value.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace nas {
class ApiClient;
struct DiscoverDetailResponse;
struct PtDownloadSettingsResponse;
}  // namespace nas

namespace nas::discover {

class CompatApi {
public:
    using ClientSource = std::function<std::shared_ptr<const ApiClient>()>;

    // Serves one old request. Raises what the typed call or a reshaping step raises; unknown requests answer _empty().
    static QCoro::Task<Json> send(QString method, QString path, Json body = Json(), Json query = Json());

    // The session's client (ApiSession) unless a test installed another source.
    static std::shared_ptr<const ApiClient> _api();
    static void setClientSource(ClientSource source);

    // ---- the id table ----
    static CompatIdTable& _idMap();
    // Replaces the process-wide table (tests inject a colliding hash).
    static void resetIdTable(CompatIdTable::Hash hash = {});
    static qint64 _numId(const QString& id);
    static QString _rawId(const Json& value);
    static QString _pathId(const QString& segment);

    // ---- plain values ----
    static QString _text(const Json& value);  // the text of null is ""
    // The value itself, or an empty object (array) when it is none: read in place, never copied.
    static const Json& _asMap(const Json& value);
    static const Json& _itemsOf(const Json& value);
    static qint64 _int(const Json& value, qint64 fallback);
    static QString _str(const Json& value, const QString& fallback = QString());
    static std::optional<qint64> _intOrNull(const Json& value);
    static std::optional<double> _doubleOrNull(const Json& value);  // raises on a text that is no number
    static std::optional<QString> _nullableStr(const Json& value);
    static QString _firstOf(const Json& value);
    static Json _empty();
    // The body value of `key`, else of `other`, else null.
    static Json _either(const Json& map, const char* key, const char* other);
    static bool _has(const Json& map, const char* key);  // present and not null

    // ---- reshaping ----
    static QString _snakeKey(const QString& key);
    static Json _snake(const Json& map);
    // The row under both its own keys and their snake_case forms.
    static Json _withSnakeKeys(const Json& row);
    static Json _ensureItems(const Json& answer);
    static Json _listResponse(const Json& answer, std::optional<qint64> page = std::nullopt,
                              std::optional<qint64> totalPages = std::nullopt);
    static Json _card(const Json& card);
    static Json _detail(const DiscoverDetailResponse& detail);
    static Json _filterOf(const PtDownloadSettingsResponse& settings);
    static QString _fmtTime(const Json& value);
    static QString _normPath(const QString& path);
    // The library whose source folder is `path`; none when no source matches. A failed lookup raises, so that a save
    // never clears a library because the source list could not be read.
    static QCoro::Task<std::optional<QString>> _libraryIdForPath(Json path);

    // Row reshapers of the list routes.
    static Json siteRow(Json row);
    static Json subscriptionRow(Json row);
    static Json favoriteRow(Json row);
    static Json feedEntryRow(Json row);
    static Json ledgerRow(Json row);
    static Json videoSourceRow(const Json& row);
    // _ensureItems with every row through `reshape`.
    static Json reshapedList(const Json& answer, Json (*reshape)(Json));

    // Linked web pages and the tracker whose sites use the "mteam" adapter.
    static inline const QString kTmdbWebBase = QStringLiteral("https://www.themoviedb.org/");
    static inline const QString kImdbTitleBase = QStringLiteral("https://www.imdb.com/title/");
    static inline const QString kMteamDomainMarker = QStringLiteral("tracker-one");
};

}  // namespace nas::discover
