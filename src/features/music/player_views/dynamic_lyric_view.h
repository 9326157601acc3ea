#pragma once

#include "features/music/player_views/lyric_lines_pane.h"
#include "features/music/player_views/lyric_text.h"
#include "features/music/player_views/lyrics/lyric_controller.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace nas::music {

// A word-timed lyric: every line laid out at once (so any line can be revealed), the active line coloured word
// by word as it is sung, its translation under it. Each position update repaints only the active line.
class MusicPlayCtrlFullScreenDynamicLyricView : public LyricLinesPane {
    Q_OBJECT
public:
    MusicPlayCtrlFullScreenDynamicLyricView(LyricController* controller, LyricStyle style, std::function<void(LyricTime)> onSeek,
                                            QWidget* parent = nullptr);

    void setOnSeek(std::function<void(LyricTime)> onSeek) { _onSeek = std::move(onSeek); }
    int lastRevealedIndex() const { return _lastRevealed; }
    // The colour of each word of a line at a position (dim ahead, bright behind, in between while sung).
    std::vector<QColor> wordColours(const LyricLine& line, LyricTime position) const;

protected:
    int rowCount() const override { return int(_tops.size()); }
    int rowTop(int row) const override { return _tops[size_t(row)]; }
    int rowHeight(int row) const override;
    void paintRow(QPainter& painter, int row, const QRect& box) const override;
    void onRowTapped(int row) override;
    void onWidthChanged() override;
    void showEvent(QShowEvent* event) override;

private:
    // Each line laid out once per width, in both looks, with its translation.
    struct Measured {
        int normal = 0;
        int active = 0;
        LyricTextLines normalText, activeText, translation;
    };
    void _newAnchors();
    void _placeRows();
    void _onActiveLineChanged();
    void _onProgress();
    void _scheduleReveal();
    void _revealActiveLine();
    int _activeIndex() const { return _controller ? _controller->activeIndex() : -1; }

    QPointer<LyricController> _controller;
    LyricStyle _style;
    std::function<void(LyricTime)> _onSeek;
    std::shared_ptr<const LyricModel> _model;
    std::vector<Measured> _heights;
    std::vector<int> _tops;
    int _placedActive = -1;
    int _lastRevealed = -1;
};

}  // namespace nas::music
