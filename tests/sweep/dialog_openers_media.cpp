// The dialogs of music, video, podcasts and discover, each opened through the page's own controls.
#include "dialog_openers.h"

namespace nas::sweep {
namespace {

// The songs page is laid out for a phone below 600 px of its own width: in a window of 420 px.
bool songsPageIsPhoneWide(int width) { return width <= 420; }

}  // namespace

const std::vector<ControlOpener>& mediaControls() {
    static const std::vector<ControlOpener> all = {
        // The full player's file properties and lyric search.
        {"music/player", "createAlertDialog musicStageProperties", "musicStageProperties"},
        {"music/player", "createAlertDialog musicLyricBlockSearch", "musicLyricBlockSearch"},
        // A song's menu (worded by the music area's own table: its rows by place): add to a playlist, delete.
        {"music/songs", "NasDialogFrame playListPickerDialog", "right:tile:musicListGrid > menu:#6"},
        {"music/songs", "createAlertDialog musicDeleteDialog", "right:tile:musicListGrid > menu:#11"},
        // The songs' sources: a sheet on a phone-wide page, a pop-up list beside the button on a wider one.
        {"music/songs", "NasDialogFrame musicSourceSheet", "musicSourceButton", nullptr, nullptr, songsPageIsPhoneWide},
        // A library's posters: a poster's menu, the list's filter and its "more" menu.
        {"video/posters70", "NasTitledDialog videoDeleteDialog", "right:tile:videoListGrid > menu:common.delete"},
        {"video/posters70", "VideoFilterSheet videoListFilter", "videoListFilter"},
        {"video/posters70", "VideoScaleDialog videoListMore", "videoListMore > menu:video.list.posterSize"},
        {"video/posters70", "NasTitledDialog videoBatchScrapeDialog", "videoListScrapeAll"},
        // A film's detail: the page's menu and the sheet of its other actions (add to a collection).
        {"video/lib/detail", "VideoTmdbMatchDialog videoDetailMenu", "videoDetailMenu > menu:video.action.matchTmdb"},
        {"video/lib/detail", "NasConfirmDialog scrapeCleanup", "videoDetailMenu > menu:video.action.scrapeCleanup"},
        {"video/lib/detail", "NasTitledDialog addToCollection", "videoDetailMore > sheetRow:1"},
        {"video/lib/detail", "NasTitledDialog transcodeChoice", "videoDetailMore > sheetRow:0"},
        {"video/lib/detail", "NasTitledDialog watchedPoint", "videoDetailMore > sheetRow:4"},
        {"video/images/viewer", "NasConfirmDialog mediaDelete", "videoMediaViewerDelete"},
        // A folder's menu on the image library's canvas, at its top (the viewer's visit leaves it inside a folder).
        {"video/images", "NasConfirmDialog folderDelete", "videoMediaCrumbRoot > right:spot:videoMediaCanvas > menu:video.media.delete"},
        {"video/collections", "NasTitledDialog collectionNew", "collectionNew"},
        {"video/collections", "NasTitledDialog collectionEdit", "collectionEdit:"},
        {"video/collections", "NasTitledDialog collectionDelete", "collectionDelete:"},
        {"video/history", "NasConfirmDialog videoHistoryClear", "videoHistoryClear > menu:video.history.clearAll"},
        {"video/settings.library", "VideoLibrarySwitchesDialog flags", "videoLibraryCard:/flags"},
        {"video/settings.library", "VideoLibraryDialog edit", "videoLibraryCard:/edit"},
        {"video/settings.library", "NasConfirmDialog remove", "videoLibraryCard:/remove"},
        {"blog/aiNews", "NasConfirmDialog blogTileDelete", "blogTileDelete | blogTileMore > menu:blog.episodes.delete"},
        // The queue of the episode playing, from the player's page.
        {"blog/aiNews/player", "BlogQueueSheet playerQueue", "blogPlayerQueueCount | label:blog.queue.title"},
        {"discover/discover/detail", "PtResultsSheet detailSearchPt", "detailSearchPt"},
        // A task's menu: its state's action, then the delete (the second row for every state the stand-in's first task can have).
        {"discover/tasks", "NasTitledDialog taskDelete", "taskMore:0 > menu:#1"},
    };
    return all;
}

}  // namespace nas::sweep
