#pragma once

#include <QString>

#include <optional>

namespace nas {

class VideoListModel;

namespace ui {
class NasImageLoader;
class NasTileGrid;
}  // namespace ui

// A virtualised grid of poster cards over `model`: the poster (2:3) with the watch progress along its foot, the
// title and the summary line under it; 2 to 9 columns of about 150 px. Posters are asked with the art headers.
ui::NasTileGrid* makeVideoPosterGrid(VideoListModel* model, ui::NasImageLoader& loader, const std::optional<QString>& token);

}  // namespace nas
