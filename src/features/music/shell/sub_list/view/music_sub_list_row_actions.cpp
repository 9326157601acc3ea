#include "features/music/shell/sub_list/view/music_sub_list_row_actions.h"

#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/compat/music_host.h"
#include "features/music/shell/detail/view/music_detail_track_menu.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_network_image.h"
#include "features/music/shell/compat/ui/toast_util.h"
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

QString text(const char* key) { return MusicCompatTr::tr(QString::fromLatin1(key)); }

const MusicListItem* rowOf(const MusicSubListController& controller, int index) {
    const auto& rows = controller.rows();
    return index >= 0 && std::size_t(index) < rows.size() ? &rows[std::size_t(index)] : nullptr;
}

// Pauses the player's current track while it plays, else resumes it.
void pauseOrResume() {
    const auto player = MusicRegistry::instance().find<MusicPlayServiceController>();
    if (!player) return;
    if (player->isPlaying())
        player->pause();
    else
        runDetached(player->play());
}

struct RowCommand {
    std::function<void()> open, browse, favorite, download, addToPlayList, removeFromPlayList, remove;
};

// The row's actions, each bound to the controller (nothing once it is gone) and to a copy of the row.
RowCommand commandsFor(MusicSubListController& controller, int index, const MusicListItem& item, bool phone) {
    QPointer<MusicSubListController> self(&controller);
    const auto bound = [self, item](QCoro::Task<void> (MusicSubListController::*action)(MusicListItem)) {
        return [self, item, action] {
            if (self) runDetached(((*self).*action)(item));
        };
    };
    RowCommand c;
    c.open = [self, index, phone] {
        if (self) MusicSubListRowActions::tap(*self, index, phone);
    };
    c.browse = [item] { MusicSubListRowActions::openInFileBrowser(item); };
    c.favorite = bound(&MusicSubListController::toggleFavorite);
    c.download = bound(&MusicSubListController::downloadItem);
    c.addToPlayList = bound(&MusicSubListController::addToPlayListItem);
    c.removeFromPlayList = bound(&MusicSubListController::removeFromPlayListItem);
    c.remove = bound(&MusicSubListController::deleteItem);
    return c;
}

ui::NasMenuEntry favoriteEntry(const MusicListItem& item, std::function<void()> run) {
    return {item.isFavorite ? text("unfavorite") : text("favorites"), item.isFavorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder,
            std::move(run)};
}

// The sheet's head: the row's cover (52, corners of 10), its name and its subtitle.
QWidget* sheetHeader(const MusicListItem& item) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("musicSubListSheetHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 4, 16, 12);
    row->setSpacing(12);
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
    if (const QString subtitle = item.displaySubtitle(); !subtitle.isEmpty())
        texts->addWidget(ui::makeLabel(subtitle, 12, QFont::Normal, ui::NasTextColor::secondary()));
    texts->addStretch(1);
    row->addLayout(texts, 1);
    return header;
}

}  // namespace

void MusicSubListRowActions::tap(MusicSubListController& controller, int index, bool phone) {
    const MusicListItem* item = rowOf(controller, index);
    if (!item) return;
    if (controller.multiSelect()) return controller.toggleSelection(item->id);
    if (phone && item->isSeries()) return openSeries(*item);
    if (MusicSubListRowFacts::isCurrent(*item, MusicRegistry::instance().find<MusicPlayServiceController>().get())) return pauseOrResume();
    runDetached(controller.playAll(index));
}

void MusicSubListRowActions::openSeries(const MusicListItem& item) {
    if (item.id <= 0) return;
    MusicSubListOverlayController::findOrCreate()->open(QStringLiteral("series"), item.filename.trimmed(), item.id);
}

void MusicSubListRowActions::openInFileBrowser(const MusicListItem& item) { openTrackInFiles(item); }

void MusicSubListRowActions::openInSystem(const MusicListItem& item) {
    const QString target = MusicSubListRowFacts::systemTarget(item);
    if (!target.isEmpty()) ToastUtil::show(FileApiService::instance().openInSystem(target).message);
}

void MusicSubListRowActions::showInSystem(const MusicListItem& item) {
    const QString target = MusicSubListRowFacts::systemTarget(item);
    if (!target.isEmpty()) ToastUtil::show(FileApiService::instance().showInSystem(target).message);
}

std::vector<ui::NasMenuEntry> MusicSubListRowActions::sheetEntries(MusicSubListController& controller, int index) {
    const MusicListItem* item = rowOf(controller, index);
    if (!item || controller.multiSelect()) return {};
    const RowCommand c = commandsFor(controller, index, *item, true);
    std::vector<ui::NasMenuEntry> entries = {
        {text("open"), ui::NasIcon::openInNew, c.open},
        {text("file_browse"), ui::NasIcon::folderOpen, c.browse},
        ui::NasMenuEntry::divider(),
        favoriteEntry(*item, c.favorite),
        {text("download"), ui::NasIcon::download, c.download},
        ui::NasMenuEntry::divider(),
        {text("add_to_play_list"), ui::NasIcon::playlistAdd, c.addToPlayList},
    };
    if (controller.isInPlayList()) entries.push_back({text("remove_from_play_list"), ui::NasIcon::removeCircleOutline, c.removeFromPlayList});
    entries.push_back(ui::NasMenuEntry::divider());
    entries.push_back({text("delete"), ui::NasIcon::deleteIcon, c.remove, true});
    return entries;
}

ui::NasActionSheet* MusicSubListRowActions::openSheet(QWidget* over, MusicSubListController& controller, int index) {
    const MusicListItem* item = rowOf(controller, index);
    if (!item || controller.multiSelect()) return nullptr;
    auto* sheet = ui::NasActionSheet::openOver(sheetEntries(controller, index), over);
    sheet->setObjectName(QStringLiteral("musicSubListRowSheet"));
    if (auto* column = qobject_cast<QVBoxLayout*>(sheet->layout())) column->insertWidget(0, sheetHeader(*item));
    return sheet;
}

std::vector<ui::NasMenuEntry> MusicSubListRowActions::contextEntries(MusicSubListController& controller, int index) {
    const MusicListItem* item = rowOf(controller, index);
    if (!item || controller.multiSelect()) return {};
    const RowCommand c = commandsFor(controller, index, *item, false);
    const MusicListItem row = *item;
    std::vector<ui::NasMenuEntry> entries = {
        {text("open"), ui::NasIcon::openInNew, {}},
        {text("file_browse"), ui::NasIcon::folderOpen, c.browse},
        ui::NasMenuEntry::divider(),
        favoriteEntry(row, c.favorite),
        {text("download"), ui::NasIcon::download, c.download},
        ui::NasMenuEntry::divider(),
        {text("add_to_play_list"), ui::NasIcon::playlistAdd, c.addToPlayList},
    };
    if (controller.isInPlayList()) entries.push_back({text("remove_from_play_list"), ui::NasIcon::removeCircleOutline, c.removeFromPlayList});
    entries.push_back(ui::NasMenuEntry::divider());
    entries.push_back({text("file_show_in_folder"), ui::NasIcon::folderOpen, [row] { showInSystem(row); }});
    entries.push_back({text("file_open_in_system"), ui::NasIcon::openInNew, [row] { openInSystem(row); }});
    entries.push_back(ui::NasMenuEntry::divider());
    entries.push_back({text("delete"), ui::NasIcon::deleteIcon, c.remove, true});
    return entries;
}

}  // namespace nas::music
