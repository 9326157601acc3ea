#pragma once

#include "nas_core/api/json/json_value.h"
#include "nas_core/api/models/video_items.h"

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// Tolerant readers of performer records: a missing key, a null, a number sent as text or text sent as a number
// never fails.
// A number truncated toward zero; anything else read as trimmed decimal text, 0 when it is none.
qint64 _int(const Json& value);
// The text form of a value; null is the empty text.
QString _str(const Json& value);
// A member of a record through `_int` / `_str` (absent reads as null).
qint64 jpInt(const Json& record, const char* key);
QString jpStr(const Json& record, const char* key);
// The movie whose art stands for the performer, when the record holds a readable one.
std::optional<VideoItem> _coverItemOf(const Json& actor);
// The number of works: `count`, or `items` when `count` is absent or null.
qint64 jpWorksCount(const Json& actor);
// The measurements: the positive values of bust, waist and hip (or hips) joined by " / ".
QString jpMeasurements(const Json& actor);

// The sort keys of the performer list, in menu order; any other stored key sorts like "smart".
inline constexpr const char* kJpActorSorts[] = {"smart", "unwatched", "hot", "count", "name"};

// The performer list and its filtered, sorted view. The view is kept under a key of what it depends on and sorted
// again only when that changes.
class VideoJpActorList {
public:
    static constexpr size_t kMaxActors = 500;

    // Replaces the performers with the map elements of the answer's "items" (at most 500 are kept).
    void setAnswer(const Json& answer);
    const std::vector<Json>& actors() const { return _actors; }
    std::vector<Json>& actors() { return _actors; }
    // After a change of a record in place (a favourite).
    void bumpRevision() { ++_revision; }
    int revision() const { return _revision; }

    QString query;
    QString sortBy = QStringLiteral("smart");
    bool favoritesOnly = false;
    bool unwatchedOnly = false;

    // Indices into actors(), filtered and sorted.
    const std::vector<size_t>& _visibleActors();
    QString visibleKey() const;

private:
    std::vector<Json> _actors;
    int _revision = 0;
    std::optional<std::vector<size_t>> _visibleCache;
    QString _visibleKey;
};

// The grid of performer cards or of works for a width: columns, cell width and row height.
struct JpGridGeometry {
    int columns = 1;
    double cellWidth = 0;
    double rowHeight = 0;
};
JpGridGeometry jpActorGrid(double width, bool fanart);
JpGridGeometry jpWorksGrid(double width, bool fanart);

}  // namespace nas

namespace nas {

// A picture address given by the server (an avatar, a ranking cover), when it may be loaded: http or https with a
// host. Anything else (a file or share path, a relative path) shows the fallback.
std::optional<QString> jpPictureUrl(const QString& address);

}  // namespace nas
