/*
 * Stacks a seek bar over a strip holding the song, the transport controls and the volume, and
 * passes player values down to them. User input goes back through the Actions given at
 * construction. The three parts are built once under _parts, and _arrange swaps only the layout
 * around them as the width crosses kNarrowBelow, so their state survives the change.
 */
#include "features/music/player_views/stage/stage_bottom_bar.h"

#include "features/music/player_views/dock/bar_row_layout.h"
#include "features/music/player_views/dock/volume_control.h"
#include "features/music/player_views/stage/hover_seek_bar.h"
#include "nas_ui/paint/color_math.h"

#include <QGridLayout>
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
    _parts = new QWidget;
    // The disc of the stage's bar does not react to taps.
    _left = new MusicPlayCtrlBottomLeftArea({}, _parts);
    _controls = new MusicPlayCtrlBottomCenterControls(
        {true, true, _actions.onLoop, _actions.onPrevious, _actions.onPlayPause, _actions.onNext, _actions.onAdd}, _parts);
    MusicPlayCtrlBottomVolumeControl::Params volume;
    volume.inlineSlider = true;
    volume.onMute = _actions.onMute;
    volume.onVolume = _actions.onVolume;
    _volume = new MusicPlayCtrlBottomVolumeControl(std::move(volume), _parts);
    // Gives the parts a first layout before any size is known; resizeEvent then picks the fitting
    // one.
    _arrange(false);
    column->addWidget(_parts);
}

void MusicPlayCtrlFullScreenBottomBar::_arrange(bool narrow) {
    // _narrow is false from the start, so the layout test is what lets the first call through.
    // Later calls with an unchanged answer stop here and do not rebuild the layout on each resize
    // step.
    if (_parts->layout() && narrow == _narrow) return;
    _narrow = narrow;
    // The parts stay children of the bar; only the layout that places them is replaced.
    delete _parts->layout();
    if (!narrow) {
        auto* row = new MusicBarRowLayout(_left, _controls, _volume, kCentreShare, _parts);
        row->setContentsMargins(12, 0, 12, 10);
        row->setSpacing(12);
        return;
    }
    // Too narrow for one row: the song beside the volume, the transport controls under them.
    auto* grid = new QGridLayout(_parts);
    grid->setContentsMargins(12, 0, 12, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(_left, 0, 0);
    grid->addWidget(_volume, 0, 1);
    // Spans both columns, so the controls have the full width of the second row.
    grid->addWidget(_controls, 1, 0, 1, 2);
    // Spare width goes to the song; the volume keeps the width it asks for.
    grid->setColumnStretch(0, 1);
}

void MusicPlayCtrlFullScreenBottomBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of 599 takes two rows, 600 takes one.
    _arrange(width() < kNarrowBelow);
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

#include "moc_stage_bottom_bar.cpp"
