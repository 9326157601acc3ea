/*
 * Browses a video library folder by folder, as a grid of tiles under a bar with a library choice,
 * an up button, the current location and a refresh button. The constructor builds the views and
 * starts _loadLibraries, which selects the first library and goes on to _load. Entering a folder,
 * going up or choosing a library changes _path or _selected and runs _load again. Its answer lands
 * in _entries, and redraw then picks the one view to show and fills the model. Clicks and menus
 * come back as row numbers into _entries.
 */
#include "features/video/folders/video_media_browser_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "core/platform/native_dialogs.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/folders/video_media_viewer_page.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/format/layout_mode.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"
#include "shell/shell_back.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

constexpr double kSpacing = 8;
constexpr double kCellAspect = 0.82;  // width over height
constexpr int kThumbWidth = 480;
// Room under the thumbnail for two lines of 12 pixel text; paint takes it off the cell height,
// together with a gap of 4.
constexpr double kNameHeight = 36;

using nas::t;

bool isVideo(const VideoBrowseItem& e) { return !e.dir && e.mediaType == QLatin1String("video"); }
bool isImage(const VideoBrowseItem& e) { return !e.dir && e.mediaType == QLatin1String("image"); }


}  // namespace

// Joins the library's path and the entry's path, which is relative to that library, and strips the
// leading slashes: "/media/films" and "2020/a.mp4" give "media/films/2020/a.mp4". Without a
// library the entry's path is returned as it stands, leading slashes included. An empty entry path
// has no full path, so callers must test the result.
std::optional<QString> videoBrowseFullPath(const VideoBrowseItem& entry, const VideoLibraryItem* library) {
    if (entry.path.isEmpty()) return std::nullopt;
    if (!library) return entry.path;
    QString full = library->path + u'/' + entry.path;
    while (full.startsWith(u'/')) full.remove(0, 1);
    return full;
}

// The entries of the shown folder, with the thumbnail address of each (empty: a plain tile).
class VideoBrowseModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Both lists are replaced inside one model reset, so a view never sees new entries with old
    // thumbnails. They are matched by row: thumbs needs one element per entry, an empty one where
    // there is no picture.
    void set(std::vector<VideoBrowseItem> entries, QStringList thumbs) {
        beginResetModel();
        _entries = std::move(entries);
        _thumbs = std::move(thumbs);
        endResetModel();
    }
    // No range check here: the row must come from a valid index of this model.
    const VideoBrowseItem& at(int row) const { return _entries[size_t(row)]; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        // value() gives an empty string for a row past the end of the list, which means a plain
        // tile.
        if (role == ui::kNasTileThumbRole) return _thumbs.value(index.row());
        if (role == Qt::DisplayRole) return _entries[size_t(index.row())].name;
        return {};
    }

private:
    std::vector<VideoBrowseItem> _entries;
    QStringList _thumbs;
};

namespace {

// Paints one tile: a rounded thumbnail or an icon on top, the name beneath. Colours and font are
// read from the host widget at each paint, so a theme change needs no new delegate.
class BrowseDelegate : public ui::NasTileDelegate {
public:
    BrowseDelegate(QWidget* host, const VideoBrowseModel* model) : _host(host), _model(model) {}

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        if (!_host) return;
        const ui::NasColorScheme& c = ui::nasTheme(_host).colors;
        const VideoBrowseItem& entry = _model->at(index.row());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A cell 164 wide is 200 high by kCellAspect. Less 36 for the name and 4 for the gap, the
        // thumbnail is 160 high.
        const QRectF thumb(cell.rect.left(), cell.rect.top(), cell.rect.width(), cell.rect.height() - kNameHeight - 4);
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(thumb, 4, 4);
        painter.setClipPath(clip);
        painter.fillRect(thumb, c.surfaceContainerHighestOrSurface());
        if (cell.image) {
            // The picture is scaled to cover the whole area and centred, and the clip cuts off
            // what sticks out. A 480 x 270 picture in a 164 x 160 area becomes about 284 x 160 and
            // loses about 60 on the left and on the right.
            const QSizeF size = QSizeF(cell.image->size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(thumb.center() - QPointF(size.width() / 2, size.height() / 2), size), *cell.image);
        } else {
            const ui::NasIcon icon = entry.dir ? ui::NasIcon::folder
                                     : isVideo(entry) ? ui::NasIcon::movie
                                     : isImage(entry) ? ui::NasIcon::image
                                                      : ui::NasIcon::blankFile;
            const double size = entry.dir ? 56 : 40;
            ui::paintIcon(painter, icon, QRectF(thumb.center() - QPointF(size / 2, size / 2), QSizeF(size, size)),
                          entry.dir ? c.primary : c.onSurfaceVariantOrOnSurface());
        }
        // Drawn before restore() so that the rounded clip also shapes the hover tint.
        if (cell.hovered) painter.fillRect(thumb, QColor(255, 255, 255, 24));
        // Drops the clip, which would otherwise hide the name, as that lies below the thumbnail.
        painter.restore();
        // The name in at most two lines.
        QFont f = _host->font();
        f.setPixelSize(12);
        painter.setFont(f);
        painter.setPen(c.onSurface);
        const QRectF name(cell.rect.left() + 2, thumb.bottom() + 4, cell.rect.width() - 4, kNameHeight);
        const QFontMetricsF metrics(f);
        QString text = entry.name;
        QTextLayout layout(text, f);
        layout.beginLayout();
        QStringList lines;
        for (int i = 0; i < 2; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(name.width());
            // The first line takes just the characters that fit. The second takes the whole rest
            // of the name, not only its own line, so that elidedText below has something to cut
            // and can show the ellipsis.
            lines << text.mid(line.textStart(), i == 1 ? -1 : line.textLength());
        }
        layout.endLayout();
        if (lines.size() == 2) lines[1] = metrics.elidedText(lines[1], Qt::ElideRight, name.width());
        painter.drawText(name, Qt::AlignHCenter | Qt::AlignTop, lines.join(u'\n'));
    }

private:
    QPointer<QWidget> _host;
    // Not owned: the page is the model's parent.
    const VideoBrowseModel* _model;
};

}  // namespace

VideoMediaBrowserPage::VideoMediaBrowserPage(ApiSession& session, QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent), _session(session), _model(new VideoBrowseModel(this)) {
    // The tool bar and an error view are made again in the new language; the folder and its entries stay.
    ui::onLanguageChange(this, [this] {
        // A hidden bar is left alone, since redraw rebuilds it when it shows it. isVisibleTo(this)
        // asks about the bar within the page, so the texts are also renewed while the page itself
        // is out of view.
        if (_toolbarHolder && _toolbarHolder->isVisibleTo(this)) rebuildToolbar();
        if (_errorView) redraw();
    });
    setObjectName(QStringLiteral("videoMediaBrowserPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    // The back step of the scope is the same as the up button. redraw switches the scope on only
    // inside a sub-folder, so at the root this page does not claim it.
    _backScope = new SubPageScope(inner, false, [self = QPointer<VideoMediaBrowserPage>(this)] {
        if (self) self->_up();
    });
    outer->addWidget(_backScope);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _toolbarHolder = new QWidget;
    new QHBoxLayout(_toolbarHolder);
    _toolbarHolder->layout()->setContentsMargins(8, 6, 8, 4);
    column->addWidget(_toolbarHolder);

    _grid = new ui::NasTileGrid(images ? *images : ui::NasImageLoader::shared());
    _grid->setObjectName(QStringLiteral("videoBrowseGrid"));
    _grid->setModel(_model);
    _grid->setDelegate(std::make_shared<BrowseDelegate>(_grid, _model));
    _grid->setMetrics([](int width) {
        ui::NasTileMetrics m;
        m.columns = ui::gridColumns(width);
        m.spacing = kSpacing;
        m.padding = QMargins(int(kSpacing), int(kSpacing), int(kSpacing), int(kSpacing));
        // Takes the outer padding and the gaps between columns off the width and shares out the
        // rest: with 4 columns and a width of 696, (696 - 16 - 24) / 4 = 164. The lower bound of 1
        // keeps the cell size positive while the widget is still very narrow.
        m.cellWidth = std::max(1.0, (width - 2 * kSpacing - (m.columns - 1) * kSpacing) / m.columns);
        m.cellHeight = m.cellWidth / kCellAspect;
        return m;
    });
    _grid->setThumbnails(_session.authHeaders(), kThumbWidth);
    connect(_grid, &ui::NasTileGrid::tapped, this, &VideoMediaBrowserPage::open);
    connect(_grid, &ui::NasTileGrid::contextRequested, this, &VideoMediaBrowserPage::showMenu);

    _spinner = new ui::NasLoading;
    _noLibrary = new ui::NasEmptyState(QString(), std::nullopt, ui::NasIcon::movie);
    ui::keepStateTexts(_noLibrary, ui::translated("video.browse.noLibrary"));
    _noLibrary->setObjectName(QStringLiteral("videoBrowseNoLibrary"));
    _empty = new ui::NasEmptyState(QString(), std::nullopt, ui::NasIcon::folderOpen);
    ui::keepStateTexts(_empty, ui::translated("video.browse.empty"));
    _empty->setObjectName(QStringLiteral("videoBrowseEmpty"));
    auto* body = new QWidget;
    _states = new QStackedLayout(body);
    // The four lasting views. The error view is not among them; redraw adds a new one for each
    // error it shows.
    for (QWidget* view : {_spinner, _noLibrary, _empty, static_cast<QWidget*>(_grid)}) _states->addWidget(view);
    column->addWidget(body, 1);
    // Must follow the creation of the scope, the tool bar holder and the stack, all of which
    // redraw uses.
    redraw();
    runDetached(_loadLibraries());
}

VideoMediaBrowserPage::~VideoMediaBrowserPage() { _listings.dropPending(); }

// The pointer leads into _libraries and is valid only until that list is replaced, so it must not
// be kept across a co_await. Null when nothing is selected or the selected id is not in the list.
const VideoLibraryItem* VideoMediaBrowserPage::_library() const {
    if (!_selected) return nullptr;
    for (const VideoLibraryItem& library : _libraries)
        if (library.id == *_selected) return &library;
    return nullptr;
}

QCoro::Task<void> VideoMediaBrowserPage::_loadLibraries() {
    QPointer<VideoMediaBrowserPage> self(this);
    _librariesLoading = true;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    std::vector<VideoLibraryItem> libraries;
    try {
        QCoro::Task<VideoLibraryListResponse> asking = client->videoLibraryList();
        libraries = (co_await std::move(asking)).items;
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have been destroyed during the wait; until this check only locals of the
    // coroutine may be touched.
    if (!self) co_return;
    _librariesLoading = false;
    _libraries = std::move(libraries);
    _error = failure;
    _selected = _libraries.empty() ? std::nullopt : std::optional<QString>(_libraries.front().id);
    redraw();
    // _load emits listed itself when it finishes, so the signal is sent here only when there is
    // nothing to load.
    if (_selected) co_await _load();
    else emit listed();
}

// Lists the folder _path of the selected library, an empty _path meaning its root. Callers set
// _selected and _path first. Loads may overlap, and the ticket decides which answer counts.
QCoro::Task<void> VideoMediaBrowserPage::_load() {
    QPointer<VideoMediaBrowserPage> self(this);
    if (!_selected) co_return;
    const auto ticket = _listings.next();
    _loading = true;
    _error.reset();
    redraw();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    const QString libraryId = *_selected;
    const std::optional<QString> path = _path.isEmpty() ? std::nullopt : std::optional<QString>(_path);
    std::exception_ptr failure;
    VideoBrowseResponse answer;
    try {
        QCoro::Task<VideoBrowseResponse> asking = client->videoBrowse(libraryId, path);
        answer = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    // An overtaken load leaves without touching _loading or emitting listed, because both now
    // belong to the newer one. If "a" is asked for and then "a/b", a late answer for "a" cannot
    // replace the entries of "a/b".
    if (!self || !_listings.isLatest(ticket)) co_return;
    _loading = false;
    if (failure) {
        _error = failure;  // the old entries stay, hidden under the error
    } else {
        _entries = std::move(answer.items);
    }
    redraw();
    emit listed();
}

void VideoMediaBrowserPage::_enter(const VideoBrowseItem& entry) {
    _path = entry.path;
    runDetached(_load());
}

// Cuts the last part off the path: "a/b" becomes "a", and "a" becomes the empty path of the root.
// At the root it returns without a reload.
void VideoMediaBrowserPage::_up() {
    if (_path.isEmpty()) return;
    QStringList parts = _path.split(u'/');
    parts.removeLast();
    _path = parts.join(u'/');
    runDetached(_load());
}

void VideoMediaBrowserPage::selectLibrary(const QString& id) {
    _selected = id;
    // The path belongs to the library just left, so the new one starts at its root. Choosing the
    // current library again also leads back to the root.
    _path.clear();
    runDetached(_load());
}

void VideoMediaBrowserPage::open(int row) {
    if (row < 0 || row >= int(_entries.size())) return;
    // A copy, so the entry stays valid even if a load started from here replaces _entries.
    const VideoBrowseItem entry = _entries[size_t(row)];
    if (entry.dir) _enter(entry);
    else if (isVideo(entry)) runDetached(_openVideo(entry));
    else if (isImage(entry)) _openImage(entry);
}

void VideoMediaBrowserPage::showMenu(int row, QPoint globalPos) {
    if (row < 0 || row >= int(_entries.size())) return;
    const VideoBrowseItem entry = _entries[size_t(row)];
    const std::optional<QString> full = videoBrowseFullPath(entry, _library());
    QPointer<VideoMediaBrowserPage> self(this);
    const bool opens = entry.dir || isVideo(entry) || isImage(entry);
    std::vector<ui::NasMenuEntry> entries;
    // Files that are neither video nor image get an empty function here, in line with open(),
    // which does nothing for them.
    entries.push_back({t("common.open"), entry.dir ? ui::NasIcon::folderOpen : ui::NasIcon::playArrow,
                       opens ? std::function<void()>([self, row] { if (self) self->open(row); }) : std::function<void()>()});
    entries.push_back({t("video.action.copyPath"), ui::NasIcon::copy,
                       full ? std::function<void()>([self, text = *full] { if (self) self->_copyPath(text); }) : std::function<void()>()});
    auto* menu = new ui::NasMenuPopup(entries, this);
    menu->setObjectName(QStringLiteral("videoBrowseMenu"));
    menu->popupAt(globalPos);
}

void VideoMediaBrowserPage::_copyPath(const QString& text) {
    nativeDialogs().setClipboardText(text);
    ui::NasSnack::show(this, ui::translated("common.copied"));
}

// The entry is taken by value because the coroutine goes on after its caller has returned. The
// browse entry only carries an id, so the full item is fetched before the detail page opens;
// without an id there is nothing to fetch and a message is shown instead.
QCoro::Task<void> VideoMediaBrowserPage::_openVideo(VideoBrowseItem entry) {
    QPointer<VideoMediaBrowserPage> self(this);
    if (!entry.id) {
        ui::NasSnack::show(this, ui::translated("video.browse.unindexed"));
        co_return;
    }
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    VideoItem item;
    try {
        QCoro::Task<VideoItem> asking = client->videoItem(*entry.id);
        item = co_await std::move(asking);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure), true);
        co_return;
    }
    if (!self) co_return;
    QCoro::Task<void> opening = openVideoDetail(this, detailEnvironment(_session), item);
    co_await std::move(opening);
}

// Needs no request: the viewer's item is put together from the entry itself, with the full path in
// place of an id. Without a library or a path nothing opens.
void VideoMediaBrowserPage::_openImage(const VideoBrowseItem& entry) {
    const VideoLibraryItem* library = _library();
    if (!library) return;
    const std::optional<QString> full = videoBrowseFullPath(entry, library);
    if (!full) return;
    // One picture on its own: the viewer with this entry alone, without the list's actions.
    VideoItem picture;
    picture.mediaType = QStringLiteral("image");
    picture.path = *full;
    picture.title = entry.name;
    picture.fileTitle = entry.name;
    auto* page = new VideoMediaViewerPage(_session, {picture}, 0, nullptr, nullptr, VideoMediaViewerPage::Mode::single);
    openFullWindowPage(this, page);
}

void VideoMediaBrowserPage::rebuildToolbar() {
    QLayout* row = _toolbarHolder->layout();
    // The widgets discarded here can include the button whose click is still being handled: up
    // runs _up, _load and redraw, which leads here.
    ui::discardLayoutItems(row);
    auto* bar = static_cast<QHBoxLayout*>(row);
    std::vector<ui::NasDropdownItem> choices;
    for (const VideoLibraryItem& library : _libraries) choices.push_back({library.id, library.name});
    ui::NasDropdown::Params params;
    if (_selected) params.value = *_selected;
    params.items = std::move(choices);
    params.hint = t("video.browse.selectLibrary");
    QPointer<VideoMediaBrowserPage> self(this);
    params.onChanged = [self](const QVariant& value) {
        if (self) self->selectLibrary(value.toString());
    };
    auto* choice = new ui::NasDropdown(std::move(params));
    choice->setObjectName(QStringLiteral("videoBrowseLibrary"));
    choice->setFixedWidth(200);
    bar->addWidget(choice);
    auto* up = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::arrowUpward, {.box = 34, .iconSize = 20, .radius = 17}, QString(), [self] {
        if (self) self->_up();
    }), ui::translated("video.browse.up"));
    up->setObjectName(QStringLiteral("videoBrowseUp"));
    up->setEnabled(!_path.isEmpty());
    bar->addWidget(up);
    const VideoLibraryItem* library = _library();
    // Reads, for example, "# Films / 2020/trip" inside a folder, and the plain root text when
    // _path is empty.
    const QString where = _path.isEmpty() ? t("video.browse.root")
                                          : QStringLiteral("# ") + (library ? library->name : QString()) + QStringLiteral(" / ") + _path;
    auto* location = ui::makeLabel(where, 12, QFont::Normal, ui::NasTextColor::secondary());
    location->setObjectName(QStringLiteral("videoBrowseLocation"));
    auto* scroll = new QScrollArea;
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(30);
    // The line stands on the toolbar as it is: the area would give it a box of the page colour.
    ui::makeTransparentScroll(scroll, location);
    bar->addWidget(scroll, 1);
    auto* refresh = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::refresh, {.box = 34, .iconSize = 20, .radius = 17}, QString(), [self] {
        if (self) runDetached(self->_load());
    }), ui::translated("common.refresh"));
    refresh->setObjectName(QStringLiteral("videoBrowseRefresh"));
    bar->addWidget(refresh);
}

// Brings the page in line with its state and has to be called after each change to it. The tests
// run in order of rank: libraries loading, no library, error, folder loading, empty folder, and
// last the grid. An error thus hides entries that are still held.
void VideoMediaBrowserPage::redraw() {
    _backScope->setActive(!_path.isEmpty());
    const bool toolbar = !_librariesLoading && !_libraries.empty();
    _toolbarHolder->setVisible(toolbar);
    if (toolbar) rebuildToolbar();
    if (_librariesLoading) return _states->setCurrentWidget(_spinner);
    if (_libraries.empty()) return _states->setCurrentWidget(_noLibrary);
    // Made anew each time, so the text follows the current error and language. The pointer is
    // cleared because the language handler tests it.
    if (_errorView) {
        ui::discardWidget(_errorView);
        _errorView = nullptr;
    }
    if (_error) {
        _errorView = new ui::NasErrorState(*_error, [this] { runDetached(_load()); }, nas::tr(QStringLiteral("common.retry")));
        _errorView->setObjectName(QStringLiteral("videoBrowseError"));
        _states->addWidget(_errorView);
        return _states->setCurrentWidget(_errorView);
    }
    if (_loading) return _states->setCurrentWidget(_spinner);
    if (_entries.empty()) return _states->setCurrentWidget(_empty);
    QStringList thumbs;
    const VideoLibraryItem* library = _library();
    const QString base = _session.baseUrl();
    for (const VideoBrowseItem& entry : _entries) {
        QString url;
        // Videos get their poster by id, images a thumbnail by full path. Folders, other files and
        // videos without an id keep an empty address and are painted with an icon.
        if (isVideo(entry) && entry.id) {
            url = base + QStringLiteral("/api/v1/video/poster?id=") + videoQueryEncoded(*entry.id);
        } else if (isImage(entry) && library) {
            if (const auto full = videoBrowseFullPath(entry, library))
                url = base + QStringLiteral("/api/v1/files/thumb?path=") + videoQueryEncoded(*full) + QStringLiteral("&size=480");
        }
        // Added for plain tiles too, or the addresses after them would slip to the wrong rows.
        thumbs << url;
    }
    // The model gets its own copy. Earlier returns leave its old rows in place, but then another
    // view covers the grid, so whenever the grid is shown its rows match _entries.
    _model->set(_entries, std::move(thumbs));
    _states->setCurrentWidget(_grid);
}

}  // namespace nas

#include "moc_video_media_browser_page.cpp"
