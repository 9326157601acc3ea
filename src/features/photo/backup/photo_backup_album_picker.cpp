/*
 * Lets the user choose device albums in a dialog whose body is built from its members. load() asks
 * for access, lists, filters and sorts the albums and preselects them, then starts one loadCover()
 * for each. Whatever changes the members afterwards calls fill(), which builds a new body, so no
 * state lives in the widgets. submit() stores the choice and closes, and pick() hands it to the
 * caller. The coroutines can outlast the dialog, so they check a guarded pointer after each wait
 * before touching a member.
 */
#include "features/photo/backup/photo_backup_album_picker.h"

#include "core/display_labels.h"
#include "nas_core/api/background_work.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/controls/transparent_scroll.h"

#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

// Matches a part of the name without regard to case, so "Trash 2" is caught as well. The listed
// words must be in lower case, because they are compared with the lowered name.
bool isDeletedItemsAlbum(const QString& name) {
    const QString lower = name.toLower();
    for (const char* word : {"recently deleted", "最近删除", "已删除", "回收站", "trash"})
        if (lower.contains(QString::fromUtf8(word))) return true;
    return false;
}

QImage coverOf(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Asks the decoder for a small picture instead of shrinking a full one. The shorter side
    // becomes 240, so 4000x3000 is read as 320x240, enough to fill the 220x180 tile whichever way
    // the picture is turned. When the size is unknown the picture is read in full.
    if (size.isValid()) reader.setScaledSize(size.scaled(240, 240, Qt::KeepAspectRatioByExpanding));
    // A file that can't be decoded gives a null image, which loadCover leaves out.
    return reader.read();
}

}  // namespace

PhotoBackupAlbumPicker::PhotoBackupAlbumPicker(std::shared_ptr<PhotoAlbumService> albums, QStringList sourceIds, QWidget* parent)
    : ui::NasTitledDialog(ui::translated("photo.backup.albumSelectMulti"), parent), _service(std::move(albums)), _sourceIds(std::move(sourceIds)) {
    setObjectName(QStringLiteral("backupAlbumPicker"));
    // _loading is still true, so this first body shows the spinner until load() fills it again.
    fill();
    runDetached(load());
}

QCoro::Task<std::optional<BackupAlbumChoice>> PhotoBackupAlbumPicker::pick(QWidget* parent, std::shared_ptr<PhotoAlbumService> albums,
                                                                           QStringList sourceIds) {
    auto* picker = new PhotoBackupAlbumPicker(std::move(albums), std::move(sourceIds), parent);
    std::optional<BackupAlbumChoice> result;
    // The choice is taken while the dialog is closing, so the picker isn't touched after the wait.
    // The reference to result holds because this coroutine is suspended until then. The called
    // result() is the picker's own, which hides the integer one of QDialog. A dismissed dialog
    // leaves the optional empty.
    QObject::connect(picker, &QDialog::finished, picker, [&result, picker] { result = picker->result(); });
    co_await ui::awaitNasDialog(picker);
    co_return result;
}

QCoro::Task<void> PhotoBackupAlbumPicker::load() {
    QPointer<PhotoBackupAlbumPicker> self(this);
    // A copy of the shared pointer keeps the service alive for the calls below even if the dialog
    // goes meanwhile.
    const std::shared_ptr<PhotoAlbumService> service = _service;
    try {
        const AlbumAccess access = co_await service->requestAccess();
        if (!self) co_return;
        // Limited access goes on like full access, with the albums the service then lists.
        if (access != AlbumAccess::authorized && access != AlbumAccess::limited) {
            _error = t("photo.backup.permissionMissing");
            _loading = false;
            fill();
            co_return;
        }
        std::vector<DeviceAlbum> listed = co_await service->albums();
        if (!self) co_return;
        // The album of all items is left out as well: choosing everything is expressed by
        // selecting each album, which submit() turns into empty lists.
        std::erase_if(listed, [](const DeviceAlbum& a) { return a.isAll || isDeletedItemsAlbum(a.name); });
        // Larger albums come first and equal counts go by name without regard to case: B with 9
        // items, then a with 4, then C with 4.
        std::stable_sort(listed.begin(), listed.end(), [](const DeviceAlbum& a, const DeviceAlbum& b) {
            if (a.assetCount != b.assetCount) return a.assetCount > b.assetCount;
            return a.name.toLower() < b.name.toLower();
        });
        _albums = std::move(listed);
        // An empty source list stands for all albums, so all start selected. Ids that are no
        // longer listed don't enter _selected, which keeps its size comparable with _albums in
        // allSelected().
        for (const DeviceAlbum& a : _albums)
            if (_sourceIds.isEmpty() || _sourceIds.contains(a.id)) _selected.insert(a.id);
    } catch (const std::exception& e) {
        if (!self) co_return;
        _error = errorMessageOf(e);
    }
    _loading = false;
    fill();
    // The tiles are already on show with their icons; each cover then arrives on its own, in no
    // fixed order.
    if (_error.isEmpty())
        for (const DeviceAlbum& a : _albums) runDetached(loadCover(a));
}

// Takes the album by value, because the coroutine goes on after the loop that started it has moved
// on. An empty album, a missing file or an unreadable picture ends it early, and the tile keeps
// its icon.
QCoro::Task<void> PhotoBackupAlbumPicker::loadCover(DeviceAlbum album) {
    if (album.assetCount <= 0) co_return;
    QPointer<PhotoBackupAlbumPicker> self(this);
    const std::shared_ptr<PhotoAlbumService> service = _service;
    const std::optional<QString> file = co_await service->albumCover(album.id);
    if (!self || !file) co_return;
    // Decoding runs on a worker thread so that many covers don't hold up the event loop.
    QFuture<QImage> decoding = QtConcurrent::run(nas::backgroundWork(), &coverOf, *file);
    const QImage cover = co_await decoding;
    // Checked again, since the dialog may have closed during the decoding too.
    if (!self || cover.isNull()) co_return;
    _covers.insert(album.id, cover);
    fill();
}

void PhotoBackupAlbumPicker::toggleOne(const QString& id) {
    // remove() returns false when the id was not selected, and that is the case in which it is
    // added.
    if (!_selected.remove(id)) _selected.insert(id);
    fill();
}

void PhotoBackupAlbumPicker::toggleAll() {
    // A partial selection becomes a full one first: with 3 of 5 selected one tap gives 5, and the
    // next gives 0.
    if (allSelected())
        _selected.clear();
    else
        for (const DeviceAlbum& a : _albums) _selected.insert(a.id);
    fill();
}

void PhotoBackupAlbumPicker::submit() {
    BackupAlbumChoice choice;
    if (!allSelected())
        for (const DeviceAlbum& a : _albums)
            if (_selected.contains(a.id)) {
                choice.ids << a.id;
                choice.names << a.name;
            }
    // Set before accept(), which emits finished; the handler in pick() reads the result at that
    // moment.
    _result = choice;
    accept();
}

void PhotoBackupAlbumPicker::fill() {
    // Selecting and confirming need a loaded list without an error and with at least one album;
    // the two buttons share this condition.
    const bool usable = !_loading && _error.isEmpty() && !_albums.empty();
    auto* content = new QWidget;
    content->setMinimumSize(bodySizeFor(parentWidget(), QSize(520, 460)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* toggle = new ui::NasButton(allSelected() ? t("photo.backup.unselectAll") : t("photo.backup.selectAll"),
                                     ui::NasButton::Variant::text, [this] { toggleAll(); });
    toggle->setObjectName(QStringLiteral("backupAlbumsToggle"));
    toggle->setEnabled(usable);
    column->addWidget(toggle, 0, Qt::AlignRight);
    if (_loading) {
        column->addWidget(new ui::NasSpinner, 1, Qt::AlignCenter);
    } else if (!_error.isEmpty()) {
        column->addStretch(1);
        column->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.backup.permissionMissing")), 0, Qt::AlignCenter);
        // The handler holds the service itself and not the dialog.
        column->addWidget(ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined,
                                            [service = _service] {
                                                try {
                                                    service->openSettings();
                                                } catch (const std::exception&) {
                                                    // The permission text above stays on show.
                                                }
                                            }), ui::translated("photo.backup.openSettings")),
                          0, Qt::AlignCenter);
        column->addStretch(1);
    } else if (_albums.empty()) {
        column->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.backup.albumEmpty")), 1, Qt::AlignCenter);
    } else {
        column->addWidget(ui::makeLabel(nas::tr(QStringLiteral("photo.backup.selectedCount"), {{"count", QString::number(_selected.size())}}),
                                        12, QFont::Normal, ui::NasTextColor::secondary()));
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* grid = new QWidget;
        auto* cells = new QGridLayout(grid);
        const QColor primary = ui::nasTheme(this).colors.primary;
        for (std::size_t i = 0; i < _albums.size(); ++i) {
            const DeviceAlbum& album = _albums[i];
            const bool chosen = _selected.contains(album.id);
            auto* tile = new QWidget;
            auto* tileColumn = new QVBoxLayout(tile);
            tileColumn->setContentsMargins(0, 0, 0, 0);
            // A tile without a cover, be it still loading or not to be had, shows the icon at the
            // same height, so the grid keeps its rows when covers arrive.
            if (const auto it = _covers.constFind(album.id); it != _covers.cend()) {
                auto* cover = new QLabel;
                cover->setObjectName(QStringLiteral("backupAlbumCover"));
                cover->setFixedSize(220, 180);
                // Scales until both sides are covered, then cuts from the top left corner. A
                // 320x240 cover becomes 240x180 and loses 20 columns on the right.
                cover->setPixmap(QPixmap::fromImage(it->scaled(cover->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                                        .copy(QRect(QPoint(0, 0), cover->size()))));
                tileColumn->addWidget(cover);
            } else {
                auto* panel = new ui::NasIconView(ui::NasIcon::photoLibrary, 48);
                panel->setFixedHeight(180);
                tileColumn->addWidget(panel, 0, Qt::AlignCenter);
            }
            auto* head = new QHBoxLayout;
            ui::NasElidedLabel* name = ui::makeLabel(album.name, 14, QFont::DemiBold, ui::NasTextColor::onSurface());
            ui::usePlainText(name);
            head->addWidget(name, 1);
            head->addWidget(new ui::NasIconView(chosen ? ui::NasIcon::checkCircleFilled : ui::NasIcon::addCircleOutline, 20,
                                                chosen ? std::optional<QColor>(primary) : std::nullopt));
            tileColumn->addLayout(head);
            tileColumn->addWidget(ui::makeLabel(countedText(QStringLiteral("photo.backup.photoCount"), album.assetCount),
                                                12, QFont::Normal, ui::NasTextColor::secondary()));
            // The id is copied into the handler, which runs long after this loop's reference is
            // gone.
            auto* card = new ui::NasCard(tile, [this, id = album.id] { toggleOne(id); }, QMargins(8, 8, 8, 8), std::nullopt, chosen);
            card->setObjectName(QStringLiteral("backupAlbum_") + album.id);
            // Two columns, filled row by row: index 5 goes to row 2, column 1.
            cells->addWidget(card, int(i / 2), int(i % 2));
        }
        ui::makeTransparentScroll(scroll, grid);
        column->addWidget(scroll, 1);
    }
    auto* confirm = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { submit(); }), ui::translated("common.confirm"));
    confirm->setObjectName(QStringLiteral("backupAlbumsConfirm"));
    confirm->setEnabled(usable);
    column->addWidget(confirm);
    setBody(content);
}

}  // namespace nas

#include "moc_photo_backup_album_picker.cpp"
