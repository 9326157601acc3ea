#pragma once

#include "features/video/jp/video_jp_actor_rules.h"

#include <QAbstractListModel>

#include <functional>

namespace nas {

namespace ui {
class NasImageLoader;
class NasTileGrid;
struct NasTileMetrics;
}  // namespace ui

// The tile grid's placement for one of the catalogue's grid sizes.
ui::NasTileMetrics jpTileMetrics(const JpGridGeometry& geometry);

// The shown performers for the performer grid: the card picture (the cover movie's art, else a web avatar) as the
// tile's thumbnail and the name as its text.
class VideoJpActorModel : public QAbstractListModel {
    Q_OBJECT
public:
    VideoJpActorModel(QString baseUrl, QObject* parent = nullptr);

    // The records and the order to show them in; `fanart` picks the landscape art.
    void setActors(const std::vector<Json>* actors, std::vector<size_t> order, bool fanart, int decodeWidth);
    const Json& actorAt(int row) const { return (*_actors)[_order.at(size_t(row))]; }
    size_t indexAt(int row) const { return _order.at(size_t(row)); }
    bool fanart() const { return _fanart; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString _baseUrl;
    const std::vector<Json>* _actors = nullptr;
    std::vector<size_t> _order;
    bool _fanart = false;
    int _decodeWidth = 336;
};

// The performer card grid over `model`: picture (2:3, or 3:2 for fanart) with the favourite star at its top right
// and the unwatched count at its bottom left, then name, works count and height. `onStar` runs for a tap on the
// star, `onOpen` for a tap elsewhere on a card.
ui::NasTileGrid* makeVideoJpActorGrid(VideoJpActorModel* model, ui::NasImageLoader& loader, const std::optional<QString>& token,
                                      std::function<void(int row)> onOpen, std::function<void(int row)> onStar);
// Where the star of a card sits within its cell.
QRectF jpStarRect(const QRectF& cell);

}  // namespace nas
