/*
 * Browses photo folders on the server: first a list of sources, then the subfolders and files of
 * one folder, with sorting, zoom, selection and deletion. loadRoots() and loadDir() start the
 * fetches, which take a ticket in beginLoad(), await the answer, store it if the ticket is still
 * the latest and end in finishLoad(). There syncModel() passes the listing to the model and
 * rebuild() makes the widgets from the page's state. An empty _root means the list of sources; a
 * set one means a folder at _path. The grid and its model outlive every rebuild, while toolbar and
 * content are made anew.
 */
#include "features/photo/photo_folders_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/photo_delete_dialog.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/off_thread_call.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/menus/popup_placement.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"
#include "shell/narrow_heading.h"
#include "shell/shell_back.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace nas {
namespace {

using nas::t;

// Height shared by the folder rows and the caption, which the grid lays out as leading rows above
// the tiles.
constexpr double kLeadingRow = 48;
constexpr double kSpacing = 4;
constexpr double kTileRadius = 6;
const QMargins kGridPadding(12, 8, 12, 12);

// Paints folder rows, the caption and file tiles of a folder listing.
class FolderTileDelegate : public ui::NasTileDelegate {
public:
    // The host is held weakly because the grid shares ownership of this delegate. The model is a
    // plain pointer and must outlive the painting.
    FolderTileDelegate(QWidget* host, PhotoFolderModel* model) : _host(host), _model(model) {}

    double pictureRadius() const override { return kTileRadius; }

    // The model's kind for the row decides which of three drawings is made; folder and caption
    // return early, so the rest is for files only.
    void paint(QPainter& painter, const QModelIndex& /*index*/, const ui::NasTileCell& cell) const override {
        if (!_host) return;
        const ui::NasColorScheme& c = ui::nasTheme(_host).colors;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const PhotoFolderModel::Kind kind = _model->kindOf(cell.row);
        QFont f = _host->font();
        if (kind == PhotoFolderModel::Kind::folder) {
            const PhotoFolderItem& dir = _model->folderAt(cell.row);
            if (cell.hovered) ui::paintRoundedBox(painter, cell.rect, 8, ui::nasTheme(_host).hoverColor, Qt::transparent);
            ui::paintIcon(painter, ui::NasIcon::folder, QRectF(cell.rect.left() + 10, cell.rect.center().y() - 12, 24, 24), c.primary);
            // The icon ends 34 from the left, so the text at 48 leaves a gap of 14. In a row 48
            // high, 36 remain after the margins, and name and count get 18 each.
            const QRectF text = cell.rect.adjusted(48, 6, -10, -6);
            f.setPixelSize(14);
            painter.setFont(f);
            painter.setPen(c.onSurface);
            painter.drawText(QRectF(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(dir.name, Qt::ElideRight, int(text.width())));
            f.setPixelSize(11);
            painter.setFont(f);
            painter.setPen(c.onSurfaceVariantOrOnSurface());
            painter.drawText(QRectF(text.left(), text.center().y(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                             countedText(QStringLiteral("photo.folders.count"), dir.items));
            return;
        }
        if (kind == PhotoFolderModel::Kind::caption) {
            f.setPixelSize(12);
            painter.setFont(f);
            painter.setPen(c.onSurfaceVariantOrOnSurface());
            painter.drawText(cell.rect.adjusted(4, 0, 0, -6), Qt::AlignLeft | Qt::AlignBottom,
                             countedText(QStringLiteral("photo.folders.here"), _model->fileCount()));
            return;
        }
        QPainterPath shape;
        shape.addRoundedRect(cell.rect, kTileRadius, kTileRadius);
        // Without a picture the tile gets a fixed dark fill that does not follow the theme. The
        // icon is added only after a failure, so a tile still loading stays plain.
        if (!ui::paintCellPicture(painter, cell)) {
            painter.fillPath(shape, QColor(0x16, 0x1C, 0x22));
            if (cell.failed)
                ui::paintIcon(painter, ui::NasIcon::image, QRectF(cell.rect.center().x() - 16, cell.rect.center().y() - 16, 32, 32), QColor(0x9B, 0xA6, 0xB2));
        }
        // Selection is looked up by photo id, not by row, so the marks stay with their photos when
        // the order changes. It takes precedence over the hover tint.
        if (_model->isSelected(_model->fileAt(cell.row).id)) {
            painter.fillPath(shape, QColor(0, 0, 0, 110));
            ui::paintRoundedBox(painter, cell.rect.adjusted(1, 1, -1, -1), 6, Qt::transparent, c.primary);
            ui::paintIcon(painter, ui::NasIcon::checkCircleFilled, QRectF(cell.rect.center().x() - 16, cell.rect.center().y() - 16, 32, 32), c.primary);
        } else if (cell.hovered) {
            painter.fillPath(shape, QColor(255, 255, 255, 24));
        }
    }

private:
    QPointer<QWidget> _host;
    PhotoFolderModel* _model;
};

// Everything except "name" becomes "time", so _sort only takes one of these two values from
// setSort().
QString timeOrName(const QString& sort) { return sort == QLatin1String("name") ? sort : QStringLiteral("time"); }

// A folder's answer and its files in the order the page shows them, both made on a worker.
struct FoldersPageAnswer {
    PhotoFolderList list;
    // A second copy, so that `list` keeps the server's order.
    std::vector<PhotoItem> sorted;
};

}  // namespace

PhotoFolderModel::PhotoFolderModel(MediaUrls media, QObject* parent) : QAbstractListModel(parent), _media(std::move(media)) {}

// The whole change sits between begin and end of a reset, because folder rows, caption and files
// all shift together. `fileCount` is only for the caption and does not affect the number of rows.
void PhotoFolderModel::setListing(std::vector<PhotoFolderItem> dirs, std::vector<PhotoItem> files, qint64 fileCount) {
    beginResetModel();
    _dirs = std::move(dirs);
    _files = std::move(files);
    _fileCount = fileCount;
    endResetModel();
}

void PhotoFolderModel::setSelected(QStringList selected) {
    _selected = std::move(selected);
    // Only file rows can look selected. With three folders and five files, rows 4 to 8 are
    // announced; without files there is no such range, so nothing is sent.
    if (!_files.empty()) emit dataChanged(index(leadingRows()), index(rowCount() - 1));
}

// Folders come first, then one caption row, but only if there are files. Three folders and some
// files give 4: rows 0 to 2 are folders, 3 is the caption, and files start at 4. Without files the
// result is 3.
int PhotoFolderModel::leadingRows() const { return int(_dirs.size()) + (_files.empty() ? 0 : 1); }

// A flat list: a valid parent has no children.
int PhotoFolderModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : leadingRows() + int(_files.size()); }

PhotoFolderModel::Kind PhotoFolderModel::kindOf(int row) const {
    if (row < int(_dirs.size())) return Kind::folder;
    return row < leadingRows() ? Kind::caption : Kind::file;
}

QVariant PhotoFolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    const Kind kind = kindOf(row);
    if (role == kKindRole) return int(kind);
    if (role == Qt::DisplayRole) {
        if (kind == Kind::folder) return folderAt(row).name;
        if (kind == Kind::file) return fileAt(row).path;
        return {};
    }
    // The size matches the 320 given to the grid's setThumbnails(); change both together.
    if (role == ui::kNasTileThumbRole && kind == Kind::file) return _media.thumbnail(fileAt(row).path, 320);
    return {};
}

PhotoFoldersPage::PhotoFoldersPage(PhotoContext context, QWidget* parent)
    : QWidget(parent), _context(context), _model(new PhotoFolderModel(context.media(), this)) {
    setObjectName(QStringLiteral("photoFoldersPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    _slot = new QVBoxLayout(inner);
    _slot->setContentsMargins(0, 0, 0, 0);
    // The shell's back walks up the folders before it leaves the page.
    _scope = new SubPageScope(inner, false, [this] { up(); });
    layout->addWidget(_scope);
    // Created once with the page as its parent and hidden until buildFolder() places it, so it has
    // to be ready before loadRoots() triggers the first rebuild.
    _grid = new ui::NasTileGrid(context.loader(), this);
    _grid->setObjectName(QStringLiteral("folderGrid"));
    _grid->setModel(_model);
    _grid->setDelegate(std::make_shared<FolderTileDelegate>(_grid, _model));
    _grid->setThumbnails(context.authHeaders(), 320);
    // Works out the layout from the current width, _tileSize and the model's leading rows, so
    // zooming needs only updateLayout().
    _grid->setMetrics([this](int width) {
        ui::NasTileMetrics m;
        m.padding = kGridPadding;
        m.spacing = kSpacing;
        m.leadingRows = _model->leadingRows();
        m.leadingRowHeight = kLeadingRow;
        const double usable = std::max(1, width - kGridPadding.left() - kGridPadding.right());
        // Cells at most tile + 4 wide, exactly tile high.
        m.columns = std::max(1, int(std::ceil((usable + kSpacing) / (_tileSize + 4 + kSpacing))));
        // Shares out what the gaps leave. At width 424 the padding leaves 400; with a tile size of
        // 100, 404 / 108 rounds up to 4 columns, and (400 - 12) / 4 makes each cell 97 wide and
        // 100 high.
        m.cellWidth = (usable - (m.columns - 1) * kSpacing) / m.columns;
        m.cellHeight = _tileSize;
        return m;
    });
    // The grid reports plain row numbers, leading rows included; file rows are converted to an
    // index into the files before use.
    connect(_grid, &ui::NasTileGrid::tapped, this, [this](int row) {
        switch (_model->kindOf(row)) {
        case PhotoFolderModel::Kind::folder: loadDir(_model->folderAt(row).path); break;
        case PhotoFolderModel::Kind::file: tapFile(_model->fileIndexOf(row)); break;
        case PhotoFolderModel::Kind::caption: break;
        }
    });
    _grid->hide();
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    loadRoots();
}

QString PhotoFoldersPage::normalized(const QString& path, bool dropTrailing) {
    QString out = path;
    out.replace(u'\\', u'/');
    if (dropTrailing) out.remove(QRegularExpression(QStringLiteral("/+$")));
    return out;
}

// Touches no page state, because fetchDir() also calls it on a worker. Names compare by the full
// path and case counts; times run from newest to oldest. Files with equal times have no guaranteed
// order, as std::sort is not stable.
void PhotoFoldersPage::sortFiles(std::vector<PhotoItem>& files, const QString& sort) {
    if (sort == QLatin1String("name")) {
        std::sort(files.begin(), files.end(), [](const PhotoItem& a, const PhotoItem& b) { return a.path < b.path; });
    } else {
        std::sort(files.begin(), files.end(), [](const PhotoItem& a, const PhotoItem& b) { return a.takenAt > b.takenAt; });
    }
}

std::vector<PhotoItem> PhotoFoldersPage::sortedFiles() const {
    if (!_list) return {};
    // Sorts a copy, leaving _list as the server sent it.
    std::vector<PhotoItem> files = _list->fileItems;
    sortFiles(files, _sort);
    return files;
}

// With source /data/photos/ and current /data/photos/2023/May the result is /2023/May; at the
// source itself it is a single slash. A path that does not start with the source comes back whole.
QString PhotoFoldersPage::relativeOf(const QString& sourcePath, const QString& current) {
    const QString source = normalized(sourcePath, true);
    const QString here = normalized(current, false);
    if (here == source) return QStringLiteral("/");
    if (here.startsWith(source)) return here.mid(source.size());
    return here;
}

// Never climbs above the source. With source /data/photos (12 characters), /data/photos/2023/May
// has its last slash at 17 and gives /data/photos/2023; from there the last slash is at 12, not
// beyond the source, so the source itself is returned. At the source there is no parent, and up()
// goes to the list of sources.
std::optional<QString> PhotoFoldersPage::upFrom(const QString& sourcePath, const QString& current) {
    const QString source = normalized(sourcePath, true);
    const QString here = normalized(current, false);
    if (here == source) return std::nullopt;
    const qsizetype slash = here.lastIndexOf(u'/');
    return slash > source.size() ? here.left(slash) : source;
}

QString PhotoFoldersPage::relativePath() const { return _root ? relativeOf(_root->path, _path) : QString(); }

QString PhotoFoldersPage::titleText() const {
    if (!_root) return t("nav.filesView");
    return _root->name + QStringLiteral("  ") + relativePath();
}

void PhotoFoldersPage::loadRoots() { runDetached(fetchRoots()); }

QCoro::Task<void> PhotoFoldersPage::fetchRoots() {
    // Guards against the page being destroyed during the request; it is tested before the ticket,
    // since the ticket check reads a member.
    QPointer<PhotoFoldersPage> self(this);
    const auto ticket = beginLoad();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoFolderRoots answer = co_await client->photoFolderRoots();
        if (!self || !_loads.isLatest(ticket)) co_return;
        _roots = std::move(answer.items);
        // The open folder is left only once the sources have arrived. After a failure _root and
        // _path still hold the old place.
        _root.reset();
        _path.clear();
        _list.reset();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_loads.isLatest(ticket)) co_return;
        _error = failure;
    }
    finishLoad();
}

void PhotoFoldersPage::openSource(const PhotoFolderRoot& root) {
    // Set before the request, so the shell's back already works on this source while its first
    // folder loads.
    _root = root;
    _path = root.path;
    loadDir(root.path);
}

void PhotoFoldersPage::loadDir(const QString& path) { runDetached(fetchDir(path)); }

// The path is taken by value: beginLoad() rebuilds the page, which discards the card or row the
// caller's string may come from, and the coroutine runs on after the caller returns.
QCoro::Task<void> PhotoFoldersPage::fetchDir(QString path) {
    QPointer<PhotoFoldersPage> self(this);
    const auto ticket = beginLoad();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    // The worker gets its own copy of the order, as _sort belongs to the page and may change
    // meanwhile.
    const QString sort = _sort;
    try {
        // A folder of thousands of files is decoded, and its files sorted as the page shows them, on a worker.
        auto read = [sort](Json answer) {
            FoldersPageAnswer out{PhotoFolderList::fromJson(answer), {}};
            out.sorted = out.list.fileItems;
            sortFiles(out.sorted, sort);
            return out;
        };
        ApiRequest request = ApiRequest::get("/api/v1/photo/folders").query("path", path);
        QCoro::Task<FoldersPageAnswer> listing = callOffThread(*client, std::move(request), std::move(read));
        FoldersPageAnswer answer = co_await std::move(listing);
        // Only the folder asked for last is shown, whatever order the answers come in.
        if (!self || !_loads.isLatest(ticket)) co_return;
        _list = std::move(answer.list);
        // Stored with the order it was sorted by, so that syncModel() can tell whether the user
        // has switched since.
        _presorted = PresortedFiles{std::move(answer.sorted), sort};
        // Moves on only with a good answer; until then _path names the folder last shown.
        _path = path;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_loads.isLatest(ticket)) co_return;
        _error = failure;
    }
    finishLoad();
}

// Taking a new ticket makes every earlier load outdated, whether it was for the sources or a
// folder. The rebuild then shows the loading state at once.
ui::LatestAnswerGuard::Ticket PhotoFoldersPage::beginLoad() {
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    rebuild();
    return ticket;
}

// Call it only for the latest ticket. The model is filled before the rebuild, because rebuild()
// asks it for its row count.
void PhotoFoldersPage::finishLoad() {
    _loading = false;
    syncModel();
    rebuild();
}

// Also the shell's back action. Without a source there is nothing above; from the source's own
// folder it returns to the list of sources.
void PhotoFoldersPage::up() {
    if (!_root) return;
    const std::optional<QString> target = upFrom(_root->path, _path);
    if (target) loadDir(*target);
    else loadRoots();
}

// Reorders the files already loaded, without a request.
void PhotoFoldersPage::setSort(const QString& sort) {
    _sort = timeOrName(sort);
    syncModel();
    rebuild();
}

void PhotoFoldersPage::zoomIn() {
    // Clamped, so further presses at the limit leave the size as it is. No rebuild is needed,
    // since no widget changes.
    _tileSize = std::clamp(_tileSize + kTileStep, kTileMin, kTileMax);
    _grid->updateLayout();
}

void PhotoFoldersPage::zoomOut() {
    _tileSize = std::clamp(_tileSize - kTileStep, kTileMin, kTileMax);
    _grid->updateLayout();
}

void PhotoFoldersPage::toggleSelecting() {
    _selecting = !_selecting;
    // Leaving selection mode forgets the chosen ids, so the next round starts empty.
    if (!_selecting) _selected.clear();
    _model->setSelected(_selected);
    rebuild();
}

void PhotoFoldersPage::tapFile(int fileIndex) {
    // The index counts the model's files in the order shown, not _list->fileItems, which keeps the
    // server's order.
    if (!_list || fileIndex < 0 || fileIndex >= int(_model->files().size())) return;
    if (_selecting) {
        const QString id = _model->files()[size_t(fileIndex)].id;
        // A toggle: removeOne() returns false when the id was not selected, and only then is it
        // added.
        if (!_selected.removeOne(id)) _selected.push_back(id);
        _model->setSelected(_selected);
        // Renews the count and the delete button in the selection bar; the grid is carried over.
        rebuild();
        return;
    }
    PhotoViewerPage::Params params;
    // The viewer gets the files in the same order as the grid, which keeps fileIndex pointing at
    // the tapped photo.
    params.items = _model->files();
    params.initialIndex = fileIndex;
    params.title = _root ? std::optional<QString>(_root->name) : std::nullopt;
    openFullWindowPage(this, new PhotoViewerPage(_context, std::move(params)));
}

void PhotoFoldersPage::refresh() {
    if (_root) loadDir(_path);
    else loadRoots();
}

QCoro::Task<void> PhotoFoldersPage::deleteSelected() {
    // A copy taken before the dialog, so the photos counted in the question are the ones deleted.
    const QStringList ids = _selected;
    if (ids.isEmpty()) co_return;
    QPointer<PhotoFoldersPage> self(this);
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    const std::optional<PhotoDeleteDone> done = co_await askAndDeletePhotos(this, *_context.session, ids);
    // Cancelled or failed: the selection stays for another try.
    if (!done || !self) co_return;
    // Cleared before the reload, or syncModel() would hand the deleted ids back to the model.
    _selected.clear();
    _selecting = false;
    _model->setSelected(_selected);
    co_await fetchDir(_path);
    // The page may have gone during the reload, so from here only the host and the captured result
    // are used, no member.
    ui::NasSnack::showOn(host, [done = *done] { return photoDeleteDoneText(done); });
}

void PhotoFoldersPage::syncModel() {
    // Taken out of the member, so a presorted list serves one sync at most.
    std::optional<PresortedFiles> presorted = std::exchange(_presorted, std::nullopt);
    if (_root && _list) {
        // Uses the worker's result when its order still matches. If the user switched from time to
        // name during the load, the files are sorted again here.
        std::vector<PhotoItem> files = presorted && presorted->sortedBy == _sort ? std::move(presorted->files) : sortedFiles();
        _model->setListing(_list->dirs, std::move(files), _list->files);
    } else {
        _model->setListing({}, {}, 0);
    }
    // The page's _selected is the master copy; the model's is brought into line after each new
    // listing.
    _model->setSelected(_selected);
}

void PhotoFoldersPage::rebuild() {
    // Back is caught only inside a source; on the list of sources it is left to the shell.
    _scope->setActive(_root.has_value());
    // The grid lives on between builds (so that selecting keeps the scroll position): it leaves the old content
    // before that is discarded.
    if (_grid->parentWidget() != this) {
        _grid->hide();
        _grid->setParent(this);
    }
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (_loading) {
        column->addWidget(new ui::NasLoading);
    } else if (_error) {
        // Retry asks for the sources whichever request failed, and their arrival closes the open
        // folder.
        column->addWidget(new ui::NasErrorState(*_error, [this] { loadRoots(); }, nas::tr(QStringLiteral("common.retry"))));
    } else {
        column->addWidget(buildToolbar());
        column->addWidget(new PhotoDivider);
        column->addWidget(_root ? buildFolder() : buildRoots(), 1);
        // Shown even with nothing selected yet, so the count starts at zero; left out in an empty
        // folder.
        if (_root && _selecting && _model->rowCount() > 0) column->addWidget(buildSelectionBar());
    }
    ui::replaceChild(_slot->parentWidget(), _content, page);
}

QWidget* PhotoFoldersPage::buildToolbar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("foldersToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(2);
    const auto button = [](ui::NasIcon icon, const QString& tip, const char* name, std::function<void()> action) {
        auto* b = new ui::NasIconButton(icon, {.box = 36, .iconSize = 20}, tip, std::move(action));
        b->setObjectName(QLatin1String(name));
        return b;
    };
    // On the list of sources the button stays in place but gets no action.
    row->addWidget(button(ui::NasIcon::arrowUpward, t("photo.folders.up"), "foldersUp", _root ? std::function<void()>([this] { up(); }) : nullptr));
    ui::NasElidedLabel* title = ui::makeLabel(titleText(), 15, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("foldersTitle"));
    if (!_root) hideUnderNarrowAppBar(title, this);  // the list of sources is titled with the page's name
    row->addWidget(title, 1);
    row->addStretch(0);  // keeps the tools at the end while the narrow app bar carries the title
    // Made without an action first, because the action needs the finished button as the menu's
    // anchor.
    ui::NasIconButton* sortButton = button(ui::NasIcon::sort, t("photo.folders.sortTime"), "foldersSort", nullptr);
    sortButton->setOnPressed([this, sortButton] { openSortMenu(sortButton); });
    row->addWidget(sortButton);
    row->addWidget(button(ui::NasIcon::zoomOut, t("photo.timeline.zoomOut"), "foldersZoomOut", [this] { zoomOut(); }));
    row->addWidget(button(ui::NasIcon::zoomIn, t("photo.timeline.zoomIn"), "foldersZoomIn", [this] { zoomIn(); }));
    auto* select = new ui::NasIconButton(_selecting ? ui::NasIcon::checkCircleFilled : ui::NasIcon::checkCircle,
                                         {.box = 36, .iconSize = 20, .iconColor = _selecting ? std::optional<ui::NasTextColor>(ui::NasTextColor::primary()) : std::nullopt},
                                         t("photo.timeline.select"), [this] { toggleSelecting(); });
    select->setObjectName(QStringLiteral("foldersSelect"));
    row->addWidget(select);
    auto* refreshButton = new ui::NasRefreshButton([this] { refresh(); }, 20);
    refreshButton->setObjectName(QStringLiteral("foldersRefresh"));
    row->addWidget(refreshButton);
    return bar;
}

void PhotoFoldersPage::openSortMenu(QWidget* anchor) {
    std::vector<ui::NasMenuEntry> entries;
    for (const auto& [value, key] : {std::pair{"time", "photo.folders.sortTime"}, std::pair{"name", "photo.folders.sortName"}}) {
        // Each entry captures its own copy, as the menu's actions run after the loop has ended.
        const QString v = QLatin1String(value);
        entries.push_back({t(key), _sort == v ? ui::NasIcon::checkCircleFilled : ui::NasIcon::none, [this, v] { setSort(v); }});
    }
    auto* menu = new ui::NasMenuPopup(entries, anchor);
    menu->setObjectName(QStringLiteral("foldersSortMenu"));
    ui::nasPopupMenuUnder(menu, anchor);
}

QWidget* PhotoFoldersPage::buildRoots() {
    if (_roots.empty()) return new ui::NasEmptyState(t("photo.folders.noSource"), t("photo.folders.noSourceHint"), ui::NasIcon::folderOpen);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    for (const PhotoFolderRoot& root : _roots) {
        auto* body = new QWidget;
        auto* line = new QHBoxLayout(body);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(14);
        line->addWidget(photoThumbSquare(_context, root.coverPath,
                                         {.edge = 64, .radius = 10, .emptyIcon = ui::NasIcon::folder, .emptyIconSize = 40}));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::makeLabel(root.name, 15, QFont::DemiBold, ui::NasTextColor::onSurface()));
        texts->addWidget(ui::makeLabel(root.path, 12, QFont::Normal, ui::NasTextColor::secondary()));
        texts->addWidget(ui::makeLabel(countedText(QStringLiteral("photo.folders.count"), root.items), 12,
                                       QFont::Normal, ui::NasTextColor::secondary()));
        line->addLayout(texts, 1);
        line->addWidget(new PhotoIcon(ui::NasIcon::chevronRight, 22));
        // The source is captured by value: the next answer replaces _roots, and the loop's
        // reference would dangle.
        auto* card = new ui::NasCard(body, [this, root] { openSource(root); }, QMargins(12, 10, 12, 10));
        card->setObjectName(QStringLiteral("folderRoot:") + root.id);
        column->addWidget(card);
    }
    column->addStretch(1);
    return photoScroll(list);
}

QWidget* PhotoFoldersPage::buildFolder() {
    // In this case the grid is not placed and stays hidden under the page.
    if (!_list || (_list->dirs.empty() && _list->fileItems.empty()))
        return new ui::NasEmptyState(t("photo.folders.empty"), t("photo.folders.emptyHint"), ui::NasIcon::folderOff);
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    // Adding it to the layout moves the grid from the page to this host; rebuild() takes it back
    // before the host is discarded.
    column->addWidget(_grid);
    // Needed because the grid was hidden explicitly, and Qt keeps such a widget hidden when its
    // parent is shown.
    _grid->show();
    return host;
}

QWidget* PhotoFoldersPage::buildSelectionBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("foldersSelectionBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 6, 12, 6);
    // A local copy, since replace() changes the string in place: with three photos selected, "{n}"
    // becomes "3".
    QString count = t("photo.timeline.selected");
    ui::NasElidedLabel* label = ui::makeLabel(count.replace(QStringLiteral("{n}"), QString::number(_selected.size())), 13, QFont::Medium,
                                              ui::NasTextColor::onSurface());
    label->setObjectName(QStringLiteral("foldersSelectedCount"));
    row->addWidget(label, 1);
    // With no photo selected the button gets an empty action; tapFile() rebuilds the bar, which
    // supplies the real one after the first choice.
    auto* remove = new PhotoTextButton(ui::NasIcon::deleteIcon, t("common.delete"),
                                       _selected.isEmpty() ? std::function<void()>() : [this] { runDetached(deleteSelected()); },
                                       ui::NasTextColor::danger());
    remove->setObjectName(QStringLiteral("foldersDelete"));
    row->addWidget(remove);
    return bar;
}

}  // namespace nas

#include "moc_photo_folders_page.cpp"
