/*
 * Builds the ordered entries of one library card, made anew for each opening of its menu or sheet
 * from the item as it stands then.
 */
#include "features/video/list/video_list_card_actions.h"

#include "nas_core/api/models/video_items.h"
#include "nas_core/i18n.h"

namespace nas {

// The ids "select", "detail" and "delete" are compared as text in VideoListView::runCardAction; an
// id without a branch there falls through to the shared item actions.
std::vector<VideoItemActionSpec> videoListCardActions(const VideoItem& item) {
    std::vector<VideoItemActionSpec> specs;
    specs.push_back(videoWatchedAction(item));
    // The entry that starts selecting says how many are picked: none yet.
    specs.push_back({QStringLiteral("select"), nas::tr(QStringLiteral("video.list.selected"), {{QStringLiteral("count"), QStringLiteral("0")}}),
                     ui::NasIcon::selectAll});
    specs.push_back(videoItemAction("detail", "video.action.locateFile", ui::NasIcon::openInNew));
    specs.push_back(videoItemActionDivider());
    for (VideoItemActionSpec& spec : videoScrapeActions()) specs.push_back(std::move(spec));
    specs.push_back(videoItemActionDivider());
    specs.push_back(videoItemAction("delete", "common.delete", ui::NasIcon::deleteIcon, true));
    return specs;
}

}  // namespace nas
