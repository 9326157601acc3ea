#pragma once

// The actions every page offers on one video item: mark watched, open, copy the path, scrape, match, clear the
// scraped data, exclude from scraping and delete; as context-menu entries or an action sheet, and the routine
// that runs a chosen one against the server.

#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/icons.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace nas {

class ApiSession;
struct VideoItem;
struct VideoDeleteItemsResponse;

struct VideoItemActionSpec {
    QString id;  // empty for a divider
    QString label;
    ui::NasIcon icon = ui::NasIcon::none;
    bool destructive = false;
    bool divider = false;
};

// One entry with its label key translated now, and the divider every list shares.
VideoItemActionSpec videoItemAction(const char* id, const char* labelKey, ui::NasIcon icon, bool destructive = false);
const VideoItemActionSpec& videoItemActionDivider();
// "watched": its label and icon follow the item's flags (watched; else a series item or not).
VideoItemActionSpec videoWatchedAction(const VideoItem& item);
// scrape, match, cleanup, exclude.
std::vector<VideoItemActionSpec> videoScrapeActions();

// watched, detail, copyPath, the caller's entries, a divider, [scrape, match, cleanup, exclude, divider], delete.
std::vector<VideoItemActionSpec> videoItemActionSpecs(const VideoItem& item, bool allowScrape,
                                                      const std::vector<VideoItemActionSpec>& extra = {});

std::vector<ui::NasMenuEntry> videoItemMenuEntries(const VideoItem& item, std::function<void(const QString&)> onSelected,
                                                   bool allowScrape = true, const std::vector<VideoItemActionSpec>& extra = {});

// Any action list as context-menu entries (dividers kept, dangerous entries marked) or as a sheet over `context`
// (dividers left out): the chosen id, or none when the sheet was dismissed. The sheet leaves dangerous entries
// uncoloured unless `errorIcons` asks for their icons in the error colour.
std::vector<ui::NasMenuEntry> videoActionMenuEntries(const std::vector<VideoItemActionSpec>& specs,
                                                     std::function<void(const QString&)> onSelected);
QCoro::Task<std::optional<QString>> showVideoActionSheet(QWidget* context, std::vector<VideoItemActionSpec> specs,
                                                         bool errorIcons = false);

// The actions as a sheet over `context`: the chosen id, or none when the sheet was dismissed.
QCoro::Task<std::optional<QString>> showVideoItemActionSheet(QWidget* context, VideoItem item, bool allowScrape = true,
                                                             std::vector<VideoItemActionSpec> extra = {});

// Runs one action of this file on `item`; true when the item (or the list showing it) may have changed. Messages
// go to the window of `context` as it was when the action started, so they still show after the page closed.
QCoro::Task<bool> runVideoItemAction(QWidget* context, ApiSession& session, QString id, VideoItem item);

// The delete question with its to-trash box: none when cancelled, else whether to move to the trash.
QCoro::Task<std::optional<bool>> confirmVideoDelete(QWidget* context);

// What a delete answer says: the asked ids the server lists as deleted, and the failures.
struct VideoDeleteOutcome {
    QStringList done;
    int failedCount = 0;
    QString firstReason;
};
VideoDeleteOutcome videoDeleteOutcome(const VideoDeleteItemsResponse& answer, const QStringList& asked);
// "2 item(s) not deleted: <first reason>" (at least one).
QString videoDeleteFailureText(const VideoDeleteOutcome& outcome);

// Deletes `ids` at once. Success is reported only for the ids the server lists as done; failures with their count
// and first reason. True when any id was deleted.
QCoro::Task<bool> deleteVideoItemsNow(QWidget* context, ApiSession& session, QStringList ids, bool toTrash);

}  // namespace nas
