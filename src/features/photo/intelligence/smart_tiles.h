#pragma once

#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"

#include <QAbstractListModel>
#include <QPointer>

#include <optional>
#include <vector>

namespace nas {

// One tile of the smart page's grids: a picture by address (or none), texts and the marks of its look.
struct SmartTile {
    QString thumbUrl;  // empty: the placeholder icon
    QString title;
    QString subtitle;  // photo tiles: a short caption at the bottom right
    std::optional<double> progress;  // a thin bar under the subtitle, 0..1
    bool named = true;               // face tiles: a person with a name
    qint64 badge = 0;                // face tiles: the number of faces
    ui::NasIcon icon = ui::NasIcon::photoOutline;  // cover tiles without a picture
};

// The tiles of one grid, appended page by page or replaced at once.
class SmartTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setTiles(std::vector<SmartTile> tiles);
    void appendTiles(std::vector<SmartTile> tiles);
    const SmartTile& tileAt(int row) const { return _tiles[size_t(row)]; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_tiles.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<SmartTile> _tiles;
};

// How the tiles of a grid are drawn.
enum class SmartTileLook {
    cover,  // label cover: picture with the title on a dark gradient, subtitle, optional progress bar
    face,   // person: round face crop with a count badge and the name below
    photo,  // square thumbnail
    avatar, // face crop in a circle, nothing else
};

// A virtualised grid over `model`: tiles at most `maxTileWidth` wide with `ratio` = width / height (the face
// tile keeps room for its name under the circle).
ui::NasTileGrid* makeSmartTileGrid(ui::NasImageLoader& loader, const QMap<QString, QString>& headers, SmartTileModel* model,
                                   SmartTileLook look, int maxTileWidth, double ratio, QWidget* parent = nullptr);

// Runs `onContext` on a right click and `onLongPress` on a press held on a row of `grid` (the row under the
// pointer; nothing off the rows).
void attachRowHold(ui::NasTileGrid* grid, std::function<void(int row, QPoint globalPos)> onContext, std::function<void(int row)> onLongPress);
// The usual pair: the entries of a row as a context menu at the pointer and as an action sheet on a long press.
void attachRowMenus(ui::NasTileGrid* grid, std::function<std::vector<ui::NasMenuEntry>(int row)> entriesOf);

// A text centred in the space it is given (empty and error views of the smart page), named `name`.
QWidget* smartCentredText(const QString& text, ui::NasTextColor color, const QString& name);

}  // namespace nas
