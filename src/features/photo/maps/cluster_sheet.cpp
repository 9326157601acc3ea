/*
 * Shows the photos of one map cluster as a tile grid in a sheet at the bottom of the window, and
 * opens a full-window viewer from a tapped tile. openClusterSheet creates, places and shows the
 * sheet, then starts the first load. load merges each answer into _photos, keeps that list newest
 * first and calls rebuild, which turns the state into the visible body, the range label and the
 * button for more. The grid reads a copy in SheetPhotoModel, refreshed by rebuild when _modelStale
 * is set, so a grid row is also an index into _photos, as openViewer needs.
 */
#include "features/photo/maps/cluster_sheet.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/maps/map_page_parts.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "nas_core/counted_text.h"
#include "nas_core/api/client.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QStackedLayout>
#include <QAbstractListModel>

#include <algorithm>

namespace nas {
namespace {

constexpr int kTileMax = 120;
constexpr double kSpacing = 4;
constexpr int kDayRole = Qt::UserRole + 1;

// The sheet's photos as the grid reads them; replaced in one reset per page.
class SheetPhotoModel : public QAbstractListModel {
public:
    SheetPhotoModel(QObject* parent, PhotoContext context) : QAbstractListModel(parent), _context(context) {}
    // Thumbnail paths and day texts are worked out here once, not on each data() call. The two
    // lists are filled in step, so one row number serves both, and they may change only between
    // beginResetModel and endResetModel.
    void reset(const std::vector<PhotoMapPhoto>& photos) {
        beginResetModel();
        _thumbs.clear();
        _days.clear();
        for (const auto& p : photos) {
            _thumbs << _context.media().thumbnail(p.path, 320);
            _days << ClusterSheet::dayText(p.takenAt);
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_thumbs.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= _thumbs.size()) return {};
        if (role == ui::kNasTileThumbRole) return _thumbs[index.row()];
        if (role == kDayRole) return _days[index.row()];
        return {};
    }

private:
    PhotoContext _context;
    QStringList _thumbs;
    QStringList _days;
};

class SheetTileDelegate : public ui::NasTileDelegate {
public:
    explicit SheetTileDelegate(QWidget* host) : _host(host) {}
    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        if (!_host) return;
        const auto& colors = ui::nasTheme(_host).colors;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(cell.rect, 4, 4);
        painter.save();
        painter.setClipPath(clip);
        painter.fillRect(cell.rect, colors.surfaceContainerHighestOrSurface());
        if (cell.image && !cell.image->isNull()) {
            const QSizeF s = cell.image->size();
            // Cuts the largest centred square out of the picture, so nothing is stretched: a 400 x
            // 300 image gives side 300 from x 50, y 0.
            const double side = std::min(s.width(), s.height());
            painter.drawImage(cell.rect, *cell.image, QRectF((s.width() - side) / 2, (s.height() - side) / 2, side, side));
        } else if (cell.failed) {
            ui::paintIcon(painter, ui::NasIcon::brokenImage, QRectF(cell.rect.center() - QPointF(12, 12), QSizeF(24, 24)), colors.onSurfaceVariantOrOnSurface());
        }
        QFont font = _host->font();
        font.setPixelSize(9);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        const QString day = index.data(kDayRole).toString();
        // The width is measured with the painter's font, so the font must be set first; the 8 px
        // leave 4 on each side of the text.
        const QRectF label(cell.rect.left(), cell.rect.bottom() - 14, painter.fontMetrics().horizontalAdvance(day) + 8, 14);
        painter.fillRect(label, QColor(0, 0, 0, int(0.55 * 255)));
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, day);
        painter.restore();
    }

private:
    QPointer<QWidget> _host;
};

QLabel* secondaryLabel(QWidget* host, const char* name, int px) { return map_parts::label(host, QString(), px, true, QFont::Normal, name); }

}  // namespace

ClusterSheet::ClusterSheet(QWidget* parent, PhotoContext context, Cluster cluster)
    : ui::NasDialogFrame(parent, QString()), _context(context), _cluster(std::move(cluster)) {
    setObjectName(QStringLiteral("clusterSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    auto* handle = new QWidget;
    handle->setFixedSize(36, 4);
    ui::followSchemeSheet(handle, [](const ui::NasTheme& theme) {
        return QStringLiteral("background: %1; border-radius: 2px;").arg(theme.colors.onSurfaceVariantOrOnSurface().name());
    });
    column->addWidget(handle, 0, Qt::AlignHCenter);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel;
    title->setObjectName(QStringLiteral("clusterSheetTitle"));
    ui::usePlainText(title);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    const QString titleText = _cluster.name.isEmpty() ? nas::tr(QStringLiteral("ui.photo.hed257c")) : _cluster.name;
    title->setText(titleText);
    title->setMinimumWidth(40);
    // With the Ignored policy a long name does not widen the sheet; the label can shrink to 40 px
    // and the tooltip carries the full text.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui::setPlainToolTip(title, titleText);
    head->addWidget(title, 1);
    auto* right = new QVBoxLayout;
    auto* count = secondaryLabel(this, "clusterSheetCount", 12);
    count->setText(countedText(QStringLiteral("photo.count"), _cluster.photoCount));
    right->addWidget(count, 0, Qt::AlignRight);
    _range = secondaryLabel(this, "clusterSheetRange", 11);
    right->addWidget(_range, 0, Qt::AlignRight);
    head->addLayout(right);
    column->addLayout(head);

    _body = new QStackedLayout;
    _errorSlot = new QWidget;
    _errorSlot->setLayout(new QVBoxLayout);
    // The order of adding fixes the page indexes: 0 error, 1 spinner, 2 grid. rebuild picks the
    // spinner by its index.
    _body->addWidget(_errorSlot);
    auto* spinnerBox = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new ui::NasSpinner(32, 3), 0, Qt::AlignCenter);
    _body->addWidget(spinnerBox);
    _model = new SheetPhotoModel(this, _context);
    _grid = new ui::NasTileGrid(_context.loader(), this);
    _grid->setObjectName(QStringLiteral("clusterSheetGrid"));
    _grid->setModel(_model);
    _grid->setDelegate(std::make_shared<SheetTileDelegate>(this));
    _grid->setThumbnails(_context.authHeaders(), 240);
    _grid->setMetrics([](int width) {
        ui::NasTileMetrics m;
        m.spacing = kSpacing;
        // Uses the fewest columns that keep a tile at or under kTileMax. A width of 492 gives 496
        // / 124 = 4 columns of 120 px; at 516 the quotient is about 4.2, so 5 columns of (516 -
        // 16) / 5 = 100 px. max guards the division below against a count of zero.
        m.columns = std::max(1, int(std::ceil((width + kSpacing) / (kTileMax + kSpacing))));
        m.cellWidth = (width - (m.columns - 1) * kSpacing) / m.columns;
        m.cellHeight = m.cellWidth;
        return m;
    });
    connect(_grid, &ui::NasTileGrid::tapped, this, [this](int row) { openViewer(row); });
    _body->addWidget(_grid);
    column->addLayout(_body, 1);

    _more = new ui::NasButton(nas::tr(QStringLiteral("ui.photo.025")), ui::NasButton::Variant::text, [this] { load(true); });
    _more->setObjectName(QStringLiteral("clusterSheetMore"));
    column->addWidget(_more);
    // _loading starts out true, so this first call shows the spinner, while the range label and
    // the button stay hidden until there are photos and a cursor.
    rebuild();
}

QString ClusterSheet::dayText(qint64 takenAt) { return QDateTime::fromSecsSinceEpoch(takenAt).toString(QStringLiteral("MM-dd")); }

// Relies on the order load keeps: the front photo is the newest, the back one the oldest. It
// covers the photos read so far: 2019 to 2023 gives "2019 - 2023", a single year just that year.
QString ClusterSheet::rangeText() const {
    if (_photos.empty()) return {};
    const int newest = QDateTime::fromSecsSinceEpoch(_photos.front().takenAt).date().year();
    const int oldest = QDateTime::fromSecsSinceEpoch(_photos.back().takenAt).date().year();
    return newest == oldest ? QString::number(newest) : QStringLiteral("%1 - %2").arg(oldest).arg(newest);
}

QCoro::Task<void> ClusterSheet::load(bool more) {
    if (more && !_cursor) co_return;
    // Retry and "more" never overlap: a read that is running is the one that answers.
    if (_reading) co_return;
    // _reading guards against overlap and _loading drives the display. They cannot be one flag:
    // _loading is true from construction on, so testing it above would turn away the first read.
    _reading = true;
    _loading = true;
    rebuild();
    // The sheet may be closed and deleted during the await, so self is tested before a member is
    // touched again; the shared pointer keeps the client alive meanwhile.
    QPointer<ClusterSheet> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    const std::optional<QString> cursor = more ? _cursor : std::nullopt;
    try {
        const QString keys = _cluster.keys.join(QLatin1Char(','));
        PhotoMapCellsResponse answer = co_await client->photoMapCells(keys, _cluster.precision, cursor);
        if (!self) co_return;
        if (!more) _photos.clear();
        // Photos whose id is already listed are skipped, as are repeats within the page, so added
        // counts what is really new.
        QSet<QString> known;
        for (const auto& p : _photos) known.insert(p.id);
        size_t added = 0;
        for (auto& p : answer.items)
            if (!known.contains(p.id)) {
                known.insert(p.id);
                _photos.push_back(std::move(p));
                ++added;
            }
        // rangeText and the grid need newest first across page borders; the stable sort leaves
        // photos with equal times in the order they arrived.
        std::stable_sort(_photos.begin(), _photos.end(), [](const PhotoMapPhoto& a, const PhotoMapPhoto& b) { return a.takenAt > b.takenAt; });
        // A further page that adds nothing ends the paging, so a server that repeats itself cannot loop.
        _cursor = (more && added == 0) ? std::nullopt : answer.nextCursor;
        _modelStale = true;
        _error.reset();
    } catch (...) {
        if (!self) co_return;
        // Photos and cursor stay as they were. The retry button calls load() without more, so it
        // reads from the first page again.
        _error = std::current_exception();
    }
    _reading = false;
    _loading = false;
    rebuild();
}

void ClusterSheet::rebuild() {
    _range->setText(rangeText());
    _range->setVisible(!_photos.empty());
    // An error takes precedence over photos already listed. The spinner shows only while there is
    // nothing to list, so reading a further page leaves the grid in place.
    if (_error) {
        ui::discardLayoutItems(_errorSlot->layout());
        _errorSlot->layout()->addWidget(new ui::NasErrorState(*_error, [this] { load(); }, nas::tr(QStringLiteral("common.retry"))));
        _body->setCurrentWidget(_errorSlot);
    } else if (_loading && _photos.empty()) {
        _body->setCurrentIndex(1);
    } else {
        _body->setCurrentWidget(_grid);
    }
    if (_modelStale) {
        _modelStale = false;
        static_cast<SheetPhotoModel*>(_model)->reset(_photos);
    }
    _more->setVisible(_cursor.has_value());
    _more->setEnabled(!_loading);
    _more->setText(nas::tr(QLatin1String(_loading ? "ui.photo.024" : "ui.photo.025")));
}

void ClusterSheet::openViewer(int index) {
    if (index < 0 || index >= int(_photos.size())) return;
    PhotoViewerPage::Params params;
    // The viewer gets every photo read so far, in the grid's order, so index means the same photo
    // there.
    for (const auto& p : _photos) {
        PhotoItem item;
        item.id = p.id;
        item.path = p.path;
        item.takenAt = p.takenAt;
        item.mediaKind = QStringLiteral("image");
        params.items.push_back(std::move(item));
    }
    params.initialIndex = index;
    if (!_cluster.name.isEmpty()) params.title = _cluster.name;
    // The viewer covers the application window; the sheet steps aside while it is open and comes back after.
    QWidget* opener = parentWidget() ? parentWidget() : this;
    FullWindowRoute* route = openFullWindowPage(opener, new PhotoViewerPage(_context, std::move(params)));
    // hide() does not close the sheet, so WA_DeleteOnClose leaves it alive with its photos and
    // cursor.
    hide();
    connect(route, &FullWindowRoute::dismissed, this, [self = QPointer<ClusterSheet>(this)] {
        if (self) self->show();
    });
}

ClusterSheet* openClusterSheet(QWidget* page, PhotoContext context, ClusterSheet::Cluster cluster) {
    QWidget* window = page->window();
    auto* sheet = new ClusterSheet(window, context, std::move(cluster));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->keepOwnPlacement();
    const QRect area = window->geometry();
    // QRect::bottom() is top + height - 1, hence the + 1 below: a window at top 100 and 1000 high
    // gives a sheet 720 high from y 380, both ending at row 1099.
    const int height = int(area.height() * 0.72);
    sheet->resize(area.width(), height);
    // Placed by its own area, as the window's is read: a move places the frame, which then stands past the window's.
    sheet->setGeometry(area.left(), area.bottom() - height + 1, area.width(), height);
    sheet->show();
    sheet->load();
    return sheet;
}

}  // namespace nas

#include "moc_cluster_sheet.cpp"
