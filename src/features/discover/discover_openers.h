#pragma once

// Openers shared by the discover views: the media detail page and the tracker results sheet.

#include "features/discover/core/discover_controller.h"

#include <QWidget>

#include <functional>

namespace nas::discover {

// Builds the media detail page of (controller, media type, id, item) in place of the area's own (tests).
using MediaDetailFactory = std::function<QWidget*(DiscoverController&, const QString& mediaType, qint64 id, const Json& item)>;
void setMediaDetailFactory(MediaDetailFactory factory);

// Opens the detail page of `item` over the window and finishes when it closes. An item without an integer id opens
// nothing.
QCoro::Task<void> _showMediaDetail(QWidget* context, DiscoverController& controller, Json item);

// Searches the trackers for one media item, then shows the results in a sheet at the bottom of the window.
QCoro::Task<void> _showPtResults(QWidget* context, DiscoverController& controller, qint64 mediaId);

}  // namespace nas::discover
