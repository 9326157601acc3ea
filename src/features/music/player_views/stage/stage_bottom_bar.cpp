#include "features/music/player_views/stage/stage_bottom_bar.h"

#include "features/music/player_views/dock/volume_control.h"
#include "features/music/player_views/stage/hover_seek_bar.h"
#include "nas_ui/paint/color_math.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace nas::music {

MusicPlayCtrlFullScreenBottomBar::MusicPlayCtrlFullScreenBottomBar(Actions actions, QWidget* bubbleHost, QWidget* parent)
    : QWidget(parent), _actions(std::move(actions)) {
    setObjectName(QStringLiteral("musicStageBottomBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    _seek = new MusicFullScreenHoverSeekBar(_actions.onSeek, bubbleHost);
    column->addWidget(_seek);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 10);
    row->setSpacing(12);
    // The disc of the stage's bar does not react to taps.
    _left = new MusicPlayCtrlBottomLeftArea({});
    _controls = new MusicPlayCtrlBottomCenterControls(
        {true, true, _actions.onLoop, _actions.onPrevious, _actions.onPlayPause, _actions.onNext, _actions.onAdd});
    MusicPlayCtrlBottomVolumeControl::Params volume;
    volume.inlineSlider = true;
    volume.onMute = _actions.onMute;
    volume.onVolume = _actions.onVolume;
    _volume = new MusicPlayCtrlBottomVolumeControl(std::move(volume));
    row->addWidget(_left, 3);
    row->addWidget(_controls, 5);
    row->addWidget(_volume, 3);
    column->addLayout(row);
}

void MusicPlayCtrlFullScreenBottomBar::setValues(const MusicPlayCtrlBottomLeftArea::Values& left, MusicLoopMode loop, bool playing,
                                                 double volume, bool addOffered) {
    _left->setValues(left);
    _controls->setState(loop, playing);
    _controls->setAddEnabled(addOffered);
    _volume->setVolume(volume);
}

void MusicPlayCtrlFullScreenBottomBar::setTimes(Micros position, Micros duration) { _seek->setTimes(position, duration); }

void MusicPlayCtrlFullScreenBottomBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ui::withOpacity(Qt::black, 0.28));
    painter.setPen(QPen(ui::withOpacity(Qt::white, 0.06), 0.8));
    painter.drawLine(QPointF(0, 0.4), QPointF(width(), 0.4));
}

}  // namespace nas::music
