// The photo area's dialogs (the library, its intelligence pages, maps, sources and trash), each opened through the page's own controls.
#include "dialog_openers.h"
#include "long_names.h"

namespace nas::sweep {

namespace {

// The first photo's menu starts a selection with it; its actions then show in the bar under the grid on a wide window,
// in the shell's bulk bar on a narrow one. Clicked again (a try that came to nothing), the menu does not open while
// selecting and the selection stays as it was.
#define SELECT_FIRST_PHOTO "right:tile:photoGrid > menu:photo.timeline.select > "
// The selection is left as a user leaves it once the dialog is closed, when it is still on: the select button again
// while the bar under the grid shows it (a wide window), the bulk bar's cancel while that shows it (a narrow one).
constexpr const char* kEndSelection = "photoSelectBar?photoSelect > nas::ui::NasBulkBar?label:common.cancel";

// The long-name data set brings the stand-in's one album (at the widths that read it).
bool albumsShown(int width) { return longNamesAt(width); }
// The timeline's scan menu (with Prune missing) stands in its top bar once the page is 560 px wide beside the
// navigation: in the windows of 1200 px and more; a narrower page leaves it out.
bool scanMenuShown(int width) { return width >= 1200; }

}  // namespace

const std::vector<ControlOpener>& photoControls() {
    static const std::vector<ControlOpener> all = {
        {"photo/timeline", "NasTitledDialog photoDelete", "right:tile:photoGrid > menu:photo.longPress.delete", nullptr, kEndSelection},
        {"photo/timeline", "NasTitledDialog selectSimilar", SELECT_FIRST_PHOTO "selectSimilar | label:photo.similar.title", nullptr, kEndSelection},
        {"photo/timeline", "NasTitledDialog albumPicker", SELECT_FIRST_PHOTO "selectAddToAlbum | label:photo.album.addTo", nullptr, kEndSelection},
        // The album picker's last row makes a new album with the picked photos.
        {"photo/timeline", "PhotoAlbumDialog pickAlbumCreate", "pickAlbumCreate", "NasTitledDialog albumPicker", kEndSelection},
        // The viewer's facts of a photo; on a narrow window the button is in the top bar's "more" menu.
        {"photo/timeline/viewer", "PhotoInfoSheet viewerInfo", "viewerInfo | viewerMore > menu:photo.info.title"},
        {"photo/faces", "NasTitledDialog renameClusterDialog", "right:tile:smartFaceGrid > menu:ui.photo.074"},
        {"photo/faces", "NasTitledDialog clusterPicker", "right:tile:smartFaceGrid > menu:ui.photo.075"},
        {"photo/faces", "NasConfirmDialog faceDissolve", "right:tile:smartFaceGrid > menu:photo.face.dissolve"},
        {"photo/faces", "NasTitledDialog faceManager", "right:tile:smartFaceGrid > menu:photo.face.manage"},
        {"photo/faces", "NasTitledDialog mergeCandidates", "mergeCandidatesButton"},
        // A person's photos, then one photo's menu: the face taken out of the person asks first. Left with the back
        // action to the people.
        {"photo/faces", "NasConfirmDialog faceRemove", "tile:smartFaceGrid > right:tile:smartPhotoGrid > menu:photo.face.removeFromCluster", nullptr,
         "smartPhotoGrid?back:photo"},
        {"photo/smartRules", "NasTitledDialog ruleEditor", "newRule"},
        // A date of the rule is picked in the kit's date dialog, over the rule's editor.
        {"photo/smartRules", "NasDateDialog ruleFrom", "ruleFrom", "NasTitledDialog ruleEditor"},
        {"photo/source", "NasConfirmDialog sourceRemove", "sourceRemove"},
        {"photo/timeline", "NasConfirmDialog pruneMissing", "photoScanMenu > menu:ui.photo.048", nullptr, nullptr, scanMenuShown},
        // An album row's menu; the album dialog's scene rule is picked in a dialog over it.
        {"photo/album", "NasConfirmDialog albumDelete", "albumMenu > menu:ui.photo.052", nullptr, nullptr, albumsShown},
        {"photo/album", "PhotoAlbumDialog albumCreate", "albumCreate"},
        {"photo/album", "NasTitledDialog pickScene", "albumAddScene", "PhotoAlbumDialog albumCreate"},
        // The sweep adds a smart rule to the stand-in (see seedContent).
        {"photo/smartRules", "NasConfirmDialog ruleDelete", "deleteRule"},
        {"photo/aiSettings", "NasConfirmDialog faceResetAll", "maintenance:photo.ai.resetAll"},
        // The duplicates the preview finds: one group chosen, then applied; the choice is taken back after.
        {"photo/cleanup", "NasConfirmDialog cleanupApply", "cleanupPreview > groupTick > cleanupApply", nullptr, "cleanupApply?groupTick"},
        // A person of the relations drawing, a cluster of the footprint map: each a target the widget paints.
        {"photo/relations", "NasTitledDialog relationsPerson", "spot:nas::RelationsDrawing"},
        {"photo/footprint", "ClusterSheet mapCluster", "spot:nas::ui::NasMapView"},
        {"photo/source", "FolderPickerDialog sourceAdd", "sourceAdd"},
    };
    return all;
}

#undef SELECT_FIRST_PHOTO

}  // namespace nas::sweep
