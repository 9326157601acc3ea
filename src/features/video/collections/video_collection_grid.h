#pragma once

// The poster grid of a collection's items: the generated poster of each item, the title below it, and a badge on
// the item that is the collection's cover.

#include "features/video/list/video_list_model.h"

#include <QString>

#include <functional>
#include <optional>

namespace nas {

namespace ui {
class NasImageLoader;
class NasTileGrid;
}  // namespace ui

// The server's generated poster of an item: base + "/api/v1/video/poster?id=" + the encoded id.
QString collectionPosterUrl(const QString& baseUrl, const QString& itemId);

// The items with the generated poster as each tile's picture.
class VideoCollectionItemsModel : public VideoListModel {
    Q_OBJECT
public:
    VideoCollectionItemsModel(QString baseUrl, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString _baseUrl;
};

// A virtualised grid over `model`: the columns of the page width class, 8 px apart, cells 0.72 as wide as high,
// posters asked with the art headers and decoded at 480 px. `coverId` names the item that carries the badge.
ui::NasTileGrid* makeCollectionPosterGrid(VideoCollectionItemsModel* model, ui::NasImageLoader& loader, const std::optional<QString>& token,
                                          std::function<std::optional<QString>()> coverId);

}  // namespace nas
