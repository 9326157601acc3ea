#pragma once

#include "features/music/player_views/lyrics/lyric_model.h"

#include <QObject>

#include <functional>
#include <memory>

namespace nas::music {

// Follows the playback position through a timed lyric and names the line being sung. No widgets: the stage and
// the standalone player both drive one.
class LyricController : public QObject {
    Q_OBJECT
public:
    explicit LyricController(QObject* parent = nullptr);

    LyricTime progress() const { return _progress; }
    int activeIndex() const { return _activeIndex; }
    // The current lyric, or null until one is loaded. A new lyric is a new instance.
    const std::shared_ptr<const LyricModel>& model() const { return _model; }
    int lineCount() const { return _model ? int(_model->lines.size()) : 0; }

    std::function<void(LyricTime)> onSeek;

    void loadLyric(const QString& text);
    void loadLyricModel(LyricModel model);
    void setProgress(LyricTime position);
    // The last line starting at or before the position (among equal starts, the last); -1 before the first.
    int indexAt(LyricTime position) const;
    void seekToLine(int index);

signals:
    void progressChanged(nas::music::LyricTime progress);
    void activeIndexChanged(int index);
    void modelChanged();

private:
    void _recompute();

    LyricTime _progress{0};
    int _activeIndex = -1;
    std::shared_ptr<const LyricModel> _model;
};

}  // namespace nas::music
