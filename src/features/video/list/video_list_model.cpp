/*
 * Holds decoded items for a grid and announces each change through the Qt model signals. Watch
 * fractions live apart from the items, keyed by id, so they may arrive before or after the rows
 * they belong to and survive a new list.
 */
#include "features/video/list/video_list_model.h"

#include "features/video/cards/video_card_facts.h"
#include "nas_ui/grid/nas_tile_grid.h"

namespace nas {
namespace {
}

VideoListModel::VideoListModel(QString baseUrl, QObject* parent) : QAbstractListModel(parent), _baseUrl(std::move(baseUrl)) {}

void VideoListModel::setItems(std::vector<VideoItem> items) {
    beginResetModel();
    _items = std::move(items);
    endResetModel();
}

void VideoListModel::append(std::vector<VideoItem> items) {
    // An insert of no rows would announce a last row before the first, which Qt does not allow.
    if (items.empty()) return;
    beginInsertRows({}, int(_items.size()), int(_items.size() + items.size()) - 1);
    _items.insert(_items.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    endInsertRows();
}

void VideoListModel::setProgress(QHash<QString, double> fractions) {
    _progress = std::move(fractions);
    // An empty list has no last row to name, so nothing is announced.
    if (!_items.empty()) emit dataChanged(index(0), index(int(_items.size()) - 1));
}

// A flat list: a valid parent has no children.
int VideoListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_items.size()); }

QVariant VideoListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(_items.size())) return {};
    const VideoItem& item = itemAt(index.row());
    if (role == Qt::DisplayRole) return item.title.isEmpty() ? item.fileTitle : item.title;
    if (role == ui::kNasTileThumbRole) return videoPosterUrl(_baseUrl, item, QStringLiteral("poster"), kPosterDecodeWidth);
    return {};
}

}  // namespace nas

#include "moc_video_list_model.cpp"
