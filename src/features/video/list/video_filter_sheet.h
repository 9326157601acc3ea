#pragma once

#include "features/video/labels/video_label_option.h"
#include "features/video/list/video_list_query.h"
#include "nas_core/api/models/video_items.h"
#include "nas_ui/feedback/nas_dialog_frame.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace nas {

// The values the filter sheet offers, gathered from a sample of the library's newest items.
struct VideoFilterSamples {
    QStringList years;    // decimal, newest first
    QStringList genres;   // raw names, in first-seen order
    QStringList regions;  // raw values, in first-seen order

    bool empty() const { return years.isEmpty() && genres.isEmpty() && regions.isEmpty(); }
    static VideoFilterSamples of(const std::vector<VideoItem>& items);
};

// Chip changes on a filter, as the sheet makes them.
namespace video_filter {
// Adds `value` when absent, removes it when present.
void toggle(QStringList& values, const QString& value);
// A group of values is chosen when any of them is; choosing adds them all, clearing removes them all.
bool groupChosen(const QStringList& chosen, const QStringList& values);
void toggleGroup(QStringList& chosen, const QStringList& values);
// The same for a region option over its query values.
bool regionChosen(const QStringList& chosen, const QStringList& rawValues);
void toggleRegion(QStringList& chosen, const QStringList& rawValues);
// The three-way chips of a yes/no filter: choosing `value` again clears it.
void toggleFlag(std::optional<bool>& flag, bool value);
// Empties the whole filter (the sheet's reset).
void reset(VideoListFilter& filter);
}  // namespace video_filter

// The filter sheet of a video list: facet sections (resolution, tag, source; genre on a performer's works), years,
// genres, regions and the watched and scraped chips. It edits a draft of the list's filter; OK accepts the draft,
// any other close leaves the list as it was.
class VideoFilterSheet : public ui::NasDialogFrame {
    Q_OBJECT
public:
    VideoFilterSheet(VideoListFilter filter, VideoFilterSamples samples, std::optional<VideoFacetsResponse> facets,
                     bool jpMode, QWidget* parent);

    const VideoListFilter& filter() const { return _draft; }
    // Tall enough for every section, within the window it opens over; as wide as fits there.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* section(const QString& title, QWidget* chips);
    void addChip(QWidget* wrap, const QString& name, const QString& label, bool selected, std::function<void()> onTap);
    QWidget* valueChips(const char* section, const QStringList& values, QStringList& chosen, const QString& emptyLabel);
    QWidget* facetChips(const char* section, const std::vector<std::pair<QString, QString>>& options, QString& current);
    // A chip per option, each choosing all the values `queryValues` gives for it (its own values when unset).
    QWidget* optionChips(const char* section, const std::vector<LabelOption>& options, QStringList& chosen,
                         const std::function<QStringList(const QStringList&)>& queryValues);
    QWidget* stateChips();

    VideoListFilter _draft;
    VideoFilterSamples _samples;
    std::optional<VideoFacetsResponse> _facets;
    bool _jpMode;
    QVBoxLayout* _content = nullptr;
    QWidget* _body = nullptr;
    QScrollArea* _scroll = nullptr;
};

}  // namespace nas
