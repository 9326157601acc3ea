#pragma once

#include <QString>

class QWidget;

namespace nas {

struct VideoScrapeResponse;

// One line that tells the user how a scrape went; the server's reason is shown as it came.
QString scrapeOutcomeText(const VideoScrapeResponse& answer);
// Shows that line as a snack for 4 seconds near `context`; nothing when the page is gone (null).
void showScrapeOutcome(const QWidget* context, const VideoScrapeResponse& answer);

}  // namespace nas
