#pragma once

#include <QString>

#include <optional>

namespace nas {

class VideoListModel;

namespace ui {
class NasImageLoader;
class NasTileGrid;
}  // namespace ui

// A virtualised grid of poster cards over `model` (painted as `VideoPosterCard`s): the poster (2:3) with its badges,
// the watch progress, the title and the summary line; 2 to 9 columns of about 150 px, posters asked with the art headers.
ui::NasTileGrid* makeVideoPosterGrid(VideoListModel* model, ui::NasImageLoader& loader, const std::optional<QString>& token);

}  // namespace nas
