/*
 * Carries out what a press or a menu entry does to a row of a track list. Rows come in as an
 * index, which is checked against the controller's current rows; an index outside them leads to no
 * action, no entries or no sheet. Menu entries are built in one place for phone and desktop, and
 * they hold a copy of the row and a guarded controller, because they run later, when the list may
 * have changed. Asynchronous work is started detached, so callers don't wait for it or learn its
 * result.
 */
#include "features/music/shell/sub_list/view/music_sub_list_row_actions.h"

#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/detail/view/music_detail_track_menu.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_network_image.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/service/music_batch_targets.h"
#include "features/music/shell/list/view/music_item_context_menu.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_overlay_controller.h"
#include "features/music/shell/sub_list/view/music_sub_list_row_facts.h"
#include "nas_core/detached_task.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace nas::music {

namespace {

// Answers null for an index outside the rows. The pointer leads into the controller's own
// container and holds only until the rows change, so anything that runs later needs a copy.
const MusicListItem* rowOf(const MusicSubListController& controller, int index) {
    const auto& rows = controller.rows();
    return index >= 0 && std::size_t(index) < rows.size() ? &rows[std::size_t(index)] : nullptr;
}

// Two overloads turn a task with or without a result into a plain one, so runDetached() can take
// either. The task is a by-value parameter and so lives in the coroutine's frame until it has
// finished.
QCoro::Task<void> settled(QCoro::Task<void> task) { co_await std::move(task); }
QCoro::Task<void> settled(QCoro::Task<bool> task) { co_await std::move(task); }

// Pauses the player's current track while it plays, else resumes it.
void pauseOrResume() {
    const auto player = MusicRegistry::instance().find<MusicPlayServiceController>();
    if (!player) return;
    if (player->isPlaying())
        player->pause();
    else
        runDetached(player->play());
}

// The entries of a row, each bound to the controller (nothing once it is gone) and to a copy of the row: the
// phone sheet's (whose "open" opens the row) or the desktop menu's (with the system's two).
std::vector<ui::NasMenuEntry> rowEntries(MusicSubListController& controller, int index, bool phone) {
    const MusicListItem* found = rowOf(controller, index);
    if (!found) return {};
    // Copied because the entries outlive this call, while the found pointer might not stay valid.
    const MusicListItem item = *found;
    QPointer<MusicSubListController> self(&controller);
    // Runs an action of the row on the controller while it lives; what it answers is not needed here.
    const auto bound = [self, item](auto action) {
        // The controller is checked when the entry is chosen, not when the menu is built. Each run
        // hands the action a fresh copy of the row, which the action can move from.
        return [self, item, action] {
            if (self) runDetached(settled(action(*self, item)));
        };
    };
    MusicItemContextMenu::Actions actions;
    actions.addToPlayList = bound([](MusicSubListController& c, MusicListItem row) { return c.addToPlayListItem(std::move(row)); });
    actions.deleteItem = bound([](MusicSubListController& c, MusicListItem row) { return c.deleteItem(std::move(row)); });
    actions.download = bound([](MusicSubListController& c, MusicListItem row) { return c.downloadItem(std::move(row)); });
    actions.fileBrowse = [item] { MusicSubListRowActions::openInFileBrowser(item); };
    actions.removeFromPlayList = bound([](MusicSubListController& c, MusicListItem row) { return c.removeFromPlayListItem(std::move(row)); });
    actions.favorite = bound([](MusicSubListController& c, MusicListItem row) { return c.toggleFavorite(std::move(row)); });
    actions.showInSystem = [item] { MusicSubListRowActions::showInSystem(item); };
    actions.openInSystem = [item] { MusicSubListRowActions::openInSystem(item); };
    // Takes the index instead of the copy, since tap() looks the row up and checks the range
    // itself. Only the phone sheet has this entry.
    if (phone)
        actions.open = [self, index] {
            if (self) MusicSubListRowActions::tap(*self, index, true);
        };
    // `!phone` asks for the system entries, which makes sense only on the desktop.
    return MusicItemContextMenu::buildEntries(controller.isInPlayList(), item.isFavorite, !phone, controller.multiSelect(), actions);
}

// The sheet's head: the row's cover (52, corners of 10), its name and its subtitle.
QWidget* sheetHeader(const MusicListItem& item) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("musicSubListSheetHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 4, 16, 12);
    row->setSpacing(12);
    // Worked out ahead and captured by value, so the painting callback doesn't depend on `item`, a
    // reference that may be gone when the picture is painted.
    const QString fallback = MusicSubListRowFacts::fallbackPicture(MusicSubListRowFacts::coverPath(item));
    auto* cover = new CustomNetworkImage(
        MusicSubListRowFacts::coverUrl(item, 180), [fallback](QPainter& painter, const QRectF& box, const QString&) {
            paintCoverFit(painter, musicPackagedPicture(fallback), box);
        },
        10);
    cover->setFixedSize(52, 52);
    row->addWidget(cover);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    ui::NasElidedLabel* title = ui::makeLabel(item.filename.trimmed(), 15, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("musicSubListSheetTitle"));
    texts->addWidget(title);
    // Without a subtitle no label is added, and the stretches above and below keep the name
    // centred beside the cover.
    if (const QString subtitle = item.displaySubtitle(); !subtitle.isEmpty())
        texts->addWidget(ui::makeLabel(subtitle, 12, QFont::Normal, ui::NasTextColor::secondary()));
    texts->addStretch(1);
    row->addLayout(texts, 1);
    return header;
}

}  // namespace

// The order of the checks decides what a press means. Multi-select comes first, so a press then
// only marks the row. On the phone a series opens its list; on the desktop it goes on to the
// checks below. The current track is paused or resumed instead of started again, and any other row
// starts playing the list from its index.
void MusicSubListRowActions::tap(MusicSubListController& controller, int index, bool phone) {
    const MusicListItem* item = rowOf(controller, index);
    if (!item) return;
    if (controller.multiSelect()) return controller.toggleSelection(item->id);
    if (phone && item->isSeries()) return openSeries(*item);
    // The player's shared pointer is a temporary that lives until the condition has been
    // evaluated, long enough for the raw pointer passed on.
    if (MusicSubListRowFacts::isCurrent(*item, MusicRegistry::instance().find<MusicPlayServiceController>().get())) return pauseOrResume();
    runDetached(controller.playAll(index));
}

void MusicSubListRowActions::toggleFavorite(MusicSubListController& controller, const MusicListItem& item) {
    runDetached(settled(controller.toggleFavorite(item)));
}

void MusicSubListRowActions::openSeries(const MusicListItem& item) {
    // An id of 0 or below opens nothing.
    if (item.id <= 0) return;
    MusicSubListOverlayController::findOrCreate()->open(QStringLiteral("series"), item.filename.trimmed(), item.id);
}

void MusicSubListRowActions::openInFileBrowser(const MusicListItem& item) { openTrackInFiles(item); }

// A row without a file path does nothing, not even a toast. Otherwise the service's message is
// shown whatever the outcome; showInSystem() works the same way.
void MusicSubListRowActions::openInSystem(const MusicListItem& item) {
    const QString target = musicFilePathOf(item);
    if (!target.isEmpty()) ToastUtil::show(FileApiService::instance().openInSystem(target).message);
}

void MusicSubListRowActions::showInSystem(const MusicListItem& item) {
    const QString target = musicFilePathOf(item);
    if (!target.isEmpty()) ToastUtil::show(FileApiService::instance().showInSystem(target).message);
}

std::vector<ui::NasMenuEntry> MusicSubListRowActions::sheetEntries(MusicSubListController& controller, int index) {
    return rowEntries(controller, index, true);
}

// Answers null when the index has no row or multi-select is on, so callers have to check before
// using the sheet.
ui::NasActionSheet* MusicSubListRowActions::openSheet(QWidget* over, MusicSubListController& controller, int index) {
    const MusicListItem* item = rowOf(controller, index);
    if (!item || controller.multiSelect()) return nullptr;
    auto* sheet = ui::NasActionSheet::openOver(sheetEntries(controller, index), over);
    sheet->setObjectName(QStringLiteral("musicSubListRowSheet"));
    // Position 0 puts the head above the entries that openOver() has already laid out. If the
    // sheet's layout is not a vertical box, the sheet opens without a head.
    if (auto* column = qobject_cast<QVBoxLayout*>(sheet->layout())) column->insertWidget(0, sheetHeader(*item));
    return sheet;
}

// The desktop form of the entries, with the system actions and without "open". Unlike openSheet()
// it also answers entries during multi-select, a state that rowEntries() passes on to the menu
// builder.
std::vector<ui::NasMenuEntry> MusicSubListRowActions::contextEntries(MusicSubListController& controller, int index) {
    return rowEntries(controller, index, false);
}

}  // namespace nas::music
