#pragma once

#include "features/video/list/video_list_query.h"
#include "nas_core/api/models/video_items.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace nas {

class ApiSession;

namespace ui {
class NasIconButton;
}

// The facet groups of the sheet, in order.
enum class VideoJpFacet { resolution, tag, source, genre };
inline constexpr VideoJpFacet kVideoJpFacets[] = {VideoJpFacet::resolution, VideoJpFacet::tag, VideoJpFacet::source, VideoJpFacet::genre};

bool isNotEmpty(const VideoJpFilter& filter);
bool sameFilter(const VideoJpFilter& a, const VideoJpFilter& b);
QString _facetLabel(VideoJpFacet facet);
// The filter with the facet's field set to `value` (empty clears it).
VideoJpFilter _with(VideoJpFacet facet, const QString& value, VideoJpFilter filter);
QString facetValue(VideoJpFacet facet, const VideoJpFilter& filter);
// The options of a facet group as (value, label), in the server's order; none without facets.
std::vector<std::pair<QString, QString>> _options(VideoJpFacet facet, const std::optional<VideoFacetsResponse>& facets);

// The pending choice of the open sheet: facets and the two performer-list flags.
struct VideoJpFilterChoice {
    VideoJpFilter filter;
    bool favoritesOnly = false;
    bool unwatchedOnly = false;
};

// The sheet: chips per facet group and the two flags; confirming closes it with the choice.
class VideoJpFilterSheet : public ui::NasTitledDialog {
    Q_OBJECT
public:
    VideoJpFilterSheet(QWidget* parent, VideoJpFilterChoice start, std::optional<VideoFacetsResponse> facets);
    const VideoJpFilterChoice& choice() const { return _choice; }
    void setChoice(VideoJpFilterChoice choice);
    void reset();

private:
    void redraw();
    VideoJpFilterChoice _choice;
    std::optional<VideoFacetsResponse> _facets;
};

// The filter button of the performer list. The library's facets are fetched once (at creation) and kept; callers
// that ask while that fetch runs wait for it instead of sending another.
class VideoJpFilterButton : public QWidget {
    Q_OBJECT
public:
    struct Params {
        VideoJpFilter filter;
        std::function<void(VideoJpFilter)> onChanged;
        bool favoritesOnly = false;
        bool unwatchedOnly = false;
        std::function<void(bool)> onFavoritesOnlyChanged;
        std::function<void(bool)> onUnwatchedOnlyChanged;
        std::optional<QString> libraryId;
    };
    VideoJpFilterButton(ApiSession& session, Params params, QWidget* parent = nullptr);

    void setState(const VideoJpFilter& filter, bool favoritesOnly, bool unwatchedOnly);
    bool highlighted() const;
    const std::optional<VideoFacetsResponse>& facets() const { return _facets; }

    QCoro::Task<std::optional<VideoFacetsResponse>> _load();
    QCoro::Task<void> _openSheet();

signals:
    void facetsSettled();

private:
    void restyle();

    ApiSession& _session;
    Params _p;
    std::optional<VideoFacetsResponse> _facets;
    bool _fetching = false;
    ui::NasIconButton* _button;
};

}  // namespace nas
