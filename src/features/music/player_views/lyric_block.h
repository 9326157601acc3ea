#pragma once

#include "features/music/player_views/lyrics/lyric_controller.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace nas::ui {
class NasElidedLabel;
}

namespace nas::music {

// What the stage hands its lyric column on every change of the player.
struct MusicLyricBlockValues {
    LyricTime duration{0};
    QString fileName;
    LyricTime position{0};
    QString path;  // the playable path: identifies the track to the lyric search and store
    QString lyric;
    QString artist;
    QString album;
    std::function<void(LyricTime)> onSeek;
};

// The stage's lyric column: file name, album and singer, the lyric search, and the lyric itself (word-timed when
// the text has word marks, line-timed otherwise, a notice without text).
class MusicPlayCtrlFullScreenLyricBlock : public QWidget {
    Q_OBJECT
public:
    enum class Pane { lineTimed, wordTimed, notice };
    using LyricSearcher = std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString path, QString fileName, LyricTime duration)>;

    explicit MusicPlayCtrlFullScreenLyricBlock(MusicLyricBlockValues values, QWidget* parent = nullptr);

    // Reloads the lyric only when its text (trimmed) changed and moves the position only when it changed.
    void setValues(MusicLyricBlockValues values);
    const MusicLyricBlockValues& values() const { return _values; }
    LyricController& controller() { return *_controller; }
    Pane pane() const { return _pane; }
    QWidget* paneWidget() const { return _paneWidget; }
    int lyricLoads() const { return _loads; }
    // The search dialog (replaced in tests).
    void setSearcher(LyricSearcher searcher) { _searcher = std::move(searcher); }

    QCoro::Task<void> _showLyricSearchDialog();

protected:
    void changeEvent(QEvent* event) override;

private:
    void _loadLyric(const QString& text);
    void _syncTexts();
    void _buildPane();

    MusicLyricBlockValues _values;
    LyricController* _controller;
    LyricSearcher _searcher;
    ui::NasElidedLabel* _title;
    QLabel* _album;
    QLabel* _artist;
    QVBoxLayout* _column;
    QPointer<QWidget> _paneWidget;
    Pane _pane = Pane::notice;
    int _loads = 0;
};

}  // namespace nas::music
