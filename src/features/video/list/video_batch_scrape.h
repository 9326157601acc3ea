#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace nas {

class ApiSession;

// Asks whether to scrape `count` items, then has the server scrape the items of `libraryId` (every library when
// none) that lack data, at most 300. Its messages go to the window of `context` as it was when the scrape
// started; true when the server answered (the list should load again).
QCoro::Task<bool> runVideoBatchScrape(QWidget* context, ApiSession& session, std::optional<QString> libraryId, qint64 count);

}  // namespace nas
