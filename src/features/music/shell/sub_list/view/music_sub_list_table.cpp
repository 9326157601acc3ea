#include "features/music/shell/sub_list/view/music_sub_list_table.h"

#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/compat/format_util.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::music {

namespace {

class TrackRowDelegate final : public ui::NasTileDelegate {
public:
    TrackRowDelegate(const MusicSubListController& controller, const MusicSubListRowsModel& model, const QWidget& view)
        : _controller(controller), _model(model), _view(view), _title(view.font()), _sub(view.font()) {
        _title.setPixelSize(14);
        _sub.setPixelSize(12);
    }

    void paint(QPainter& painter, const QModelIndex& index, const ui::NasTileCell& cell) const override {
        const MusicListItem* row = _model.rowAt(index.row());
        if (!row) return;
        const ui::NasColorScheme& colors = ui::nasTheme(&_view).colors;
        const bool multi = _controller.selection().multiSelect();
        const bool selected = multi && _controller.selection().isSelected(row->id);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = cell.rect.adjusted(8, 2, -8, -2);
        if (cell.hovered || selected) {
            QColor wash = selected ? colors.primary : colors.onSurface;
            wash.setAlphaF(selected ? 0.14F : 0.05F);
            painter.setPen(Qt::NoPen);
            painter.setBrush(wash);
            painter.drawRoundedRect(box, 8, 8);
        }
        const QColor secondary = colors.onSurfaceVariantOrOnSurface();
        const QRectF lead(box.left() + 8, box.top(), 36, box.height());
        if (multi) {
            const QRectF mark(lead.center() - QPointF(9, 9), QSizeF(18, 18));
            painter.setPen(QPen(selected ? colors.primary : colors.outlineVariantResolved(), 1.4));
            painter.setBrush(selected ? colors.primary : QColor(Qt::transparent));
            painter.drawRoundedRect(mark, 3, 3);
            if (selected) ui::paintIcon(painter, ui::NasIcon::check, mark.adjusted(2.5, 2.5, -2.5, -2.5), Qt::white);
        } else {
            painter.setFont(_sub);
            painter.setPen(secondary);
            painter.drawText(lead, Qt::AlignCenter, QString::number(index.row() + 1));
        }

        const double durationWidth = 56;
        const bool wide = box.width() >= 600;
        const double albumWidth = wide ? std::min(260.0, box.width() * 0.3) : 0;
        const double textLeft = lead.right() + 8;
        const double textWidth = box.right() - 8 - durationWidth - albumWidth - textLeft;
        const QFontMetrics titleMetrics(_title), subMetrics(_sub);
        const QString title = row->title.trimmed().isEmpty() ? row->displayTitle() : row->title.trimmed();
        const QString artist = row->artist.trimmed();
        const double blockHeight = titleMetrics.height() + (artist.isEmpty() ? 0 : 2 + subMetrics.height());
        const double top = box.center().y() - blockHeight / 2;
        painter.setFont(_title);
        painter.setPen(colors.onSurface);
        painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(title, Qt::ElideRight, int(textWidth)));
        painter.setFont(_sub);
        painter.setPen(secondary);
        if (!artist.isEmpty()) {
            painter.drawText(QRectF(textLeft, top + titleMetrics.height() + 2, textWidth, subMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             subMetrics.elidedText(artist, Qt::ElideRight, int(textWidth)));
        }
        if (wide) {
            const QRectF album(textLeft + textWidth + 12, box.top(), albumWidth - 12, box.height());
            painter.drawText(album, Qt::AlignLeft | Qt::AlignVCenter, subMetrics.elidedText(row->album.trimmed(), Qt::ElideRight, int(album.width())));
        }
        const QRectF duration(box.right() - 8 - durationWidth, box.top(), durationWidth, box.height());
        if (row->duration > 0) painter.drawText(duration, Qt::AlignRight | Qt::AlignVCenter, FormatUtil::formatDurationSeconds(row->duration));
    }

private:
    const MusicSubListController& _controller;
    const MusicSubListRowsModel& _model;
    const QWidget& _view;
    QFont _title, _sub;
};

// The player's dock shows while the player has started and holds a queue.
bool dockShown() {
    const auto player = MusicRegistry::instance().find<MusicPlayServiceController>();
    return player && player->serviceReady() && !player->playlist().empty();
}

}  // namespace

MusicSubListRowsModel::MusicSubListRowsModel(const MusicSubListController& controller, QObject* parent)
    : QAbstractListModel(parent), _controller(controller) {
    sync();
}

int MusicSubListRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_shownIds.size()); }

const MusicListItem* MusicSubListRowsModel::rowAt(int row) const {
    const auto& rows = _controller.rows();
    return row >= 0 && std::size_t(row) < rows.size() && std::size_t(row) < _shownIds.size() ? &rows[std::size_t(row)] : nullptr;
}

QVariant MusicSubListRowsModel::data(const QModelIndex& index, int role) const {
    const MusicListItem* row = rowAt(index.row());
    if (!row || role != Qt::DisplayRole) return {};
    return row->title;
}

void MusicSubListRowsModel::sync() {
    const auto& rows = _controller.rows();
    const std::size_t shown = _shownIds.size();
    const bool grew = rows.size() > shown && std::equal(_shownIds.begin(), _shownIds.end(), rows.begin(),
                                                        [](qint64 id, const MusicListItem& row) { return id == row.id; });
    if (grew) {
        beginInsertRows({}, int(shown), int(rows.size()) - 1);
        for (std::size_t i = shown; i < rows.size(); ++i) _shownIds.push_back(rows[i].id);
        endInsertRows();
        return;
    }
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const auto& row : rows) ids.push_back(row.id);
    if (ids == _shownIds) return;
    beginResetModel();
    _shownIds = std::move(ids);
    endResetModel();
}

MusicSubListFooter::MusicSubListFooter(MusicSubListController& controller, QWidget* parent) : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("music_sub_list_footer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 18, 0, 0);
    column->setSpacing(0);
    _paged = new MusicPagedListFooter(MusicCompatTr::tr(QStringLiteral("music_list_no_more")),
                                      MusicCompatTr::tr(QStringLiteral("music_list_load_more")),
                                      [this] { runDetached(_controller.loadMore(false)); });
    column->addWidget(_paged);
    _space = new QWidget;
    column->addWidget(_space);
    sync();
}

int MusicSubListFooter::bottomSpace() const { return (_controller.multiSelect() ? 66 : 20) + (dockShown() ? 112 : 0); }

void MusicSubListFooter::sync() {
    _paged->setFlags(_controller.loadingMore(), _controller.hasMore());
    _space->setFixedHeight(18 + bottomSpace());
}

MusicSubListTable::MusicSubListTable(MusicSubListController& controller, QWidget* parent)
    : ui::NasTileGrid(ui::NasImageLoader::shared(), parent), _controller(controller), _model(new MusicSubListRowsModel(controller, this)),
      _footer(new MusicSubListFooter(controller)) {
    setObjectName(QStringLiteral("musicSubListTable"));
    setModel(_model);
    setDelegate(std::make_shared<TrackRowDelegate>(controller, *_model, *this));
    setMetrics([](int width) {
        ui::NasTileMetrics metrics;
        metrics.columns = 1;
        metrics.cellWidth = std::max(1, width);
        metrics.cellHeight = kRowHeight;
        metrics.spacing = 0;
        return metrics;
    });
    setEdgeWidgets(nullptr, _footer);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &ui::NasTileGrid::tapped, this, &MusicSubListTable::onTapped);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MusicSubListTable::loadAheadIfNearEnd);
    sync();
}

void MusicSubListTable::sync() {
    if (_shownRevision != _controller.rowsRevision()) {
        _shownRevision = _controller.rowsRevision();
        _model->sync();
    }
    _footer->sync();
    viewport()->update();
}

void MusicSubListTable::repaintRowOf(qint64 id) {
    const auto& rows = _controller.rows();
    const auto it = std::find_if(rows.begin(), rows.end(), [id](const MusicListItem& row) { return row.id == id; });
    if (it == rows.end()) return viewport()->update();
    const QRectF cell = cellRect(int(it - rows.begin())).translated(0, -verticalScrollBar()->value());
    viewport()->update(cell.toAlignedRect());
}

void MusicSubListTable::loadAheadIfNearEnd() {
    const QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() >= bar->maximum() - kLoadAheadPx) runDetached(_controller.loadMore(true));
}

void MusicSubListTable::onTapped(int row) {
    const MusicListItem* item = _model->rowAt(row);
    if (!item) return;
    if (_controller.multiSelect()) {
        _controller.toggleSelection(item->id);
        return;
    }
    runDetached(_controller.playAll(row));
}

}  // namespace nas::music
