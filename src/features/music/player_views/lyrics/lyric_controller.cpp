/*
 * Keeps the index of the active lyric line in step with the playback position. Loading a lyric and
 * moving the position both end in _recompute, which asks indexAt and signals only when the index
 * differs from the last one. A new lyric that yields the same index is therefore announced by
 * modelChanged alone.
 */
#include "features/music/player_views/lyrics/lyric_controller.h"

namespace nas::music {

LyricController::LyricController(QObject* parent) : QObject(parent) {}

void LyricController::loadLyric(const QString& text) { loadLyricModel(LrcParser::parse(text)); }

void LyricController::loadLyricModel(LyricModel model) {
    _model = std::make_shared<const LyricModel>(std::move(model));
    emit modelChanged();
    _recompute();
}

void LyricController::setProgress(LyricTime position) {
    if (position != _progress) {
        _progress = position;
        emit progressChanged(position);
    }
    _recompute();
}

int LyricController::indexAt(LyricTime position) const {
    if (!_model || _model->lines.empty()) return -1;
    const auto& lines = _model->lines;
    if (position < lines.front().time) return -1;
    int low = 0, high = int(lines.size()) - 1;
    // Finds the first line that starts after the position; low ends on it, hence low - 1. With
    // starts 0, 5, 5, 9 and position 5, low ends at 3 and the result is 2.
    while (high >= low) {
        const int mid = (low + high) / 2;
        if (position < lines[size_t(mid)].time)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return low - 1;
}

void LyricController::seekToLine(int index) {
    if (index < 0 || index >= lineCount() || !onSeek) return;
    onSeek(_model->lines[size_t(index)].time);
}

void LyricController::_recompute() {
    const int index = indexAt(_progress);
    if (index == _activeIndex) return;
    _activeIndex = index;
    emit activeIndexChanged(index);
}

}  // namespace nas::music

#include "moc_lyric_controller.cpp"
