#pragma once

#include "features/video/settings/video_task_rules.h"
#include "nas_core/api/models/video_libraries.h"

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace nas {

// The pieces of the task card, drawn from the panel's data.
struct VideoTaskCardActions {
    std::function<void()> refresh;
    std::function<void()> recount;
    std::function<void()> fillActors;
};

// One kind line: the kind's label, a bar while running, the status text.
QWidget* _kindLine(const QString& kind, const VideoTaskAgg& summary);
// A library's name above its kind lines; null when it has no tasks.
QWidget* _libraryTaskRow(const std::vector<VideoTask>& tasks, const VideoLibraryItem& library);
// The scraping statistics with the recount button.
QWidget* _statsBlock(const std::optional<Json>& stats, bool recounting, const std::function<void()>& recount);
// The whole card content.
QWidget* videoTaskCardContent(const std::vector<VideoTask>& tasks, const std::optional<Json>& stats, bool recounting,
                              const std::vector<VideoLibraryItem>& libraries, const VideoTaskCardActions& actions);

}  // namespace nas
