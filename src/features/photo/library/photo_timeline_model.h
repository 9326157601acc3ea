#pragma once

#include "features/photo/library/photo_timeline_rules.h"
#include "features/photo/library/photo_item_list.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_media/media_urls.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace nas {

// The timeline's items in server order (held compactly, growing a block at a time: a further page never moves the
// 100,000 before it) and the rows the grid shows: all of them, or, under a media-type filter,
// an index list that is extended on append and rebuilt only when the filter changes. A further page that is on
// its way shows as one extra spinner row at the end.
class PhotoTimelineModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PhotoTimelineModel(MediaUrls media, QObject* parent = nullptr);

    void replace(std::vector<PhotoItem> items);
    void append(std::vector<PhotoItem> items);
    void setMediaType(PhotoMediaType type);
    void setLoadingMore(bool loadingMore);

    PhotoMediaType mediaType() const { return _mediaType; }
    bool loadingMore() const { return _loadingMore; }
    const PhotoItemList& items() const { return _items; }
    // The rows that hold items (without the spinner row); indexes handed to the viewer and menus count these.
    int visibleCount() const { return _mediaType == PhotoMediaType::all ? int(_items.size()) : int(_visible.size()); }
    PhotoItem visibleAt(int row) const { return _items[std::size_t(sourceRow(row))]; }
    std::vector<PhotoItem> visibleItems() const;
    bool isSpinnerRow(int row) const { return _loadingMore && row == visibleCount(); }

    // Selection mode and the selected ids, painted as an overlay.
    void setSelecting(bool selecting);
    bool selecting() const { return _selecting; }
    // The selected ids in the order they were ticked.
    void setSelected(QStringList ids);
    const QStringList& selected() const { return _selected; }
    bool isSelected(const QString& id) const { return _selectedSet.contains(id); }
    // Favourite states changed on the page; they win over the item's own flag.
    bool isFavorite(const PhotoItem& item) const { return _favOverrides.value(item.id, item.favorite); }
    std::optional<bool> favoriteOverride(const QString& id) const;
    // Sets or (with none) drops the override of one photo.
    void setFavoriteOverride(const QString& id, std::optional<bool> favorite);
    // Takes every item with this id out of the list.
    void removeId(const QString& id);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QString thumbUrlOf(const PhotoItem& item) const;

signals:
    // The selection or a favourite changed: the cells in view paint again (no thumbnail changes).
    void decorationChanged();

private:
    // The rows of the media-type filter, from all the items.
    void _rebuildVisible();
    int sourceRow(int row) const { return _mediaType == PhotoMediaType::all ? row : _visible[std::size_t(row)]; }

    MediaUrls _media;
    PhotoItemList _items;
    std::vector<int> _visible;
    PhotoMediaType _mediaType = PhotoMediaType::all;
    bool _loadingMore = false;
    bool _selecting = false;
    QStringList _selected;
    QSet<QString> _selectedSet;
    QHash<QString, bool> _favOverrides;
};

}  // namespace nas
