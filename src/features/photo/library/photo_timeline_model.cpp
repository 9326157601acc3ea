/*
 * Turns a full item list and, under a filter, a list of indexes into it into the rows a Qt view
 * sees. Row changes are bracketed by the base class's begin and end calls, because rowCount is
 * computed live from the lists and the spinner flag. Selection and favourite overrides are held
 * beside the items by id; changing them moves no rows and only emits decorationChanged.
 */
#include "features/photo/library/photo_timeline_model.h"

#include "features/photo/shared/photo_media.h"
#include "nas_ui/grid/nas_tile_grid.h"

namespace nas {

PhotoTimelineModel::PhotoTimelineModel(MediaUrls media, QObject* parent) : QAbstractListModel(parent), _media(std::move(media)) {}

// Selection, overrides, filter and the spinner flag all survive a replace, so a spinner row shown
// before is still there after the reset.
void PhotoTimelineModel::replace(std::vector<PhotoItem> items) {
    beginResetModel();
    _items = PhotoItemList(std::move(items));
    _rebuildVisible();
    endResetModel();
}

void PhotoTimelineModel::append(std::vector<PhotoItem> items) {
    if (items.empty()) return;
    const int first = int(_items.size());
    // Matches are found before the append, since beginInsertRows needs the row count up front and
    // the items are moved away later. With 100 items held and matches at 2 and 5 of the new page,
    // this holds 102 and 105.
    std::vector<int> added;
    if (_mediaType != PhotoMediaType::all)
        for (int i = 0; i < int(items.size()); ++i)
            if (matchesMediaType(items[std::size_t(i)], _mediaType)) added.push_back(first + i);
    const int count = _mediaType == PhotoMediaType::all ? int(items.size()) : int(added.size());
    const int at = visibleCount();
    // New rows start at visibleCount, which pushes a spinner row down. When nothing matches, no
    // rows are announced, as the range would be empty, but the items are still stored for a later
    // filter change.
    if (count > 0) beginInsertRows({}, at, at + count - 1);
    _items.append(std::move(items));
    _visible.insert(_visible.end(), added.begin(), added.end());
    if (count > 0) endInsertRows();
}

void PhotoTimelineModel::setMediaType(PhotoMediaType type) {
    if (type == _mediaType) return;
    beginResetModel();
    _mediaType = type;
    _rebuildVisible();
    endResetModel();
}

// Without a filter the index list stays empty, because visibleCount and sourceRow then go straight
// to the items.
void PhotoTimelineModel::_rebuildVisible() {
    _visible.clear();
    if (_mediaType == PhotoMediaType::all) return;
    _visible.reserve(_items.size() / 4);
    for (int i = 0; i < int(_items.size()); ++i)
        if (matchesMediaType(_items.mediaShapeAt(std::size_t(i)), _mediaType)) _visible.push_back(i);
}

void PhotoTimelineModel::setLoadingMore(bool loadingMore) {
    if (loadingMore == _loadingMore) return;
    // The spinner sits just past the last item, so the same row serves for inserting and removing
    // it.
    const int row = visibleCount();
    if (loadingMore) {
        beginInsertRows({}, row, row);
        _loadingMore = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        _loadingMore = false;
        endRemoveRows();
    }
}

std::vector<PhotoItem> PhotoTimelineModel::visibleItems() const {
    if (_mediaType == PhotoMediaType::all) return _items.toVector();
    std::vector<PhotoItem> out;
    out.reserve(_visible.size());
    for (int i : _visible) out.push_back(_items[std::size_t(i)]);
    return out;
}

void PhotoTimelineModel::setSelecting(bool selecting) {
    _selecting = selecting;
    emit decorationChanged();
}

void PhotoTimelineModel::setSelected(QStringList ids) {
    _selected = std::move(ids);
    _selectedSet = QSet<QString>(_selected.begin(), _selected.end());
    emit decorationChanged();
}

std::optional<bool> PhotoTimelineModel::favoriteOverride(const QString& id) const {
    const auto it = _favOverrides.constFind(id);
    return it == _favOverrides.cend() ? std::nullopt : std::optional<bool>(*it);
}

void PhotoTimelineModel::setFavoriteOverride(const QString& id, std::optional<bool> favorite) {
    if (favorite) _favOverrides.insert(id, *favorite);
    else _favOverrides.remove(id);
    emit decorationChanged();
}

void PhotoTimelineModel::removeId(const QString& id) {
    // Erasing shifts the indexes behind the item, hence the full rebuild. The spinner is left out
    // of the reset and comes back as a row insertion of its own.
    const bool loadingMore = _loadingMore;
    _loadingMore = false;
    beginResetModel();
    _items.eraseIf([&id](const PhotoItem& item) { return item.id == id; });
    _rebuildVisible();
    endResetModel();
    setLoadingMore(loadingMore);
}

int PhotoTimelineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : visibleCount() + (_loadingMore ? 1 : 0);
}

QString PhotoTimelineModel::thumbUrlOf(const PhotoItem& item) const { return _media.thumbnail(item.path, 320, posterSeekOf(item)); }

QVariant PhotoTimelineModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // The spinner row ends here with an empty value, since it has no item and sourceRow indexes
    // the filter list unchecked.
    if (!index.isValid() || row < 0 || row >= visibleCount()) return {};
    const PhotoItem item = visibleAt(row);
    if (role == ui::kNasTileThumbRole) return thumbUrlOf(item);
    if (role == Qt::DisplayRole) return item.path;
    return {};
}

}  // namespace nas

#include "moc_photo_timeline_model.cpp"
