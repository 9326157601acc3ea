/*
 * Feeds a tile grid from rows that are replaced, extended page by page or changed in place, each
 * with the matching model signal. The rows live in a compact store, and data unpacks one into an
 * item per call. Watch fractions are kept apart by item id, so they may arrive before or after
 * their items.
 */
#include "features/video/list/video_grid_model.h"

#include "features/video/cards/video_card_facts.h"
#include "nas_ui/grid/nas_tile_grid.h"

#include <algorithm>

namespace nas {
namespace {
}

VideoGridModel::VideoGridModel(QString baseUrl, QObject* parent) : QAbstractListModel(parent), _baseUrl(std::move(baseUrl)) {}

void VideoGridModel::setItems(const std::vector<VideoItem>& items) {
    beginResetModel();
    _rows.clear();
    for (const VideoItem& item : items) _rows.append(item);
    endResetModel();
}

void VideoGridModel::append(const std::vector<VideoItem>& items) {
    // An empty page would announce a last row before the first, which beginInsertRows does not
    // allow. The last row is inclusive: 20 items after 50 rows are announced as 50 to 69.
    if (items.empty()) return;
    beginInsertRows({}, int(_rows.size()), int(_rows.size() + qsizetype(items.size())) - 1);
    for (const VideoItem& item : items) _rows.append(item);
    endInsertRows();
}

// Replaces the whole map, so an id missing from the new one reads as 0.
void VideoGridModel::setProgress(QHash<QString, double> fractions) {
    _progress = std::move(fractions);
    if (!_rows.empty()) emit dataChanged(index(0), index(int(_rows.size()) - 1));
}

void VideoGridModel::reserve(qint64 count) {
    // Clamped before the narrowing cast: a negative count becomes 0.
    const auto wanted = qsizetype(std::clamp<qint64>(count, 0, kMaxReserved));
    if (wanted > _rows.capacity()) _rows.reserve(wanted);
}

void VideoGridModel::setFanart(bool fanart) {
    if (_fanart == fanart) return;
    _fanart = fanart;
    if (!_rows.empty()) emit dataChanged(index(0), index(int(_rows.size()) - 1));
}

void VideoGridModel::setWatched(const QSet<QString>& ids, bool watched) {
    // One change signal for the span of changed rows: marking a whole grid at once stays one redraw.
    int first = -1, last = -1;
    for (qsizetype row = 0; row < _rows.size(); ++row) {
        // The cheap flag test spares the id lookup for rows already in the wanted state.
        if (_rows.watched(row) == watched || !ids.contains(_rows.id(row))) continue;
        _rows.setWatched(row, watched);
        if (first < 0) first = int(row);
        last = int(row);
    }
    if (first >= 0) emit dataChanged(index(first), index(last));
}

int VideoGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant VideoGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(_rows.size())) return {};
    const VideoItem item = itemAt(index.row());
    if (role == Qt::DisplayRole) return item.title.isEmpty() ? item.fileTitle : item.title;
    if (role == ui::kNasTileThumbRole) return videoPosterUrl(_baseUrl, item, _fanart ? QStringLiteral("fanart") : QStringLiteral("poster"), kPosterDecodeWidth);
    return {};
}

}  // namespace nas

#include "moc_video_grid_model.cpp"
