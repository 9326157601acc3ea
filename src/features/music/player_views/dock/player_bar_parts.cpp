/*
 * Builds three parts of the player bar: the song's disc, title and line, the playback buttons, and
 * the seek bar with its times. Values are pushed in through setValues, setState and setTimes, and
 * clicks leave through the functions handed over at construction or with the values. Each part
 * keeps what it was last given; the first two apply it again when the language changes. In the
 * seek bar, _sync is the one place that brings slider and labels in line, both for new times and
 * during a drag.
 */
#include "features/music/player_views/dock/player_bar_parts.h"
#include "features/music/player_views/dock/dock_icon_colour.h"
#include "features/music/player_views/view_text.h"

#include "features/music/player_views/dock/marquee_text.h"
#include "features/music/player_views/dock/music_disc_cover.h"
#include "features/music/player_views/dock/music_loop_modes.h"
#include "features/music/player_views/dock/music_slider.h"
#include "features/music/shell/common/music_list_rules.h"
#include "features/music/shell/compat/format_util.h"
#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas::music {
namespace {

// The line under the title: why the song is silent in the error colour, else the artist and album, faded.
ui::NasTextColor subtitleColour(bool stopped) { return stopped ? ui::NasTextColor::danger() : ui::NasTextColor::onSurface().faded(0.6); }

}  // namespace

// Returned without a parent, so the caller must put it into a layout, which adopts it. The Ignored
// width lets a long text shrink instead of widening the bar; callers that need the full text set a
// Fixed policy afterwards.
QLabel* makeMusicBarLabel(QWidget* /*context*/, double opacity) {
    auto* label = new QLabel;
    styleMusicLabel(label, 12, opacity);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

MusicPlayCtrlBottomLeftArea::MusicPlayCtrlBottomLeftArea(std::function<void()> onDiscTap, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicBarLeftArea"));
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(10);
    _disc = new MusicPlayDiscCover({std::chrono::milliseconds(18000), 58, 40, std::move(onDiscTap)});
    _row->addWidget(_disc);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addStretch(1);
    _title = new MusicPlayCtrlBottomMarqueeText;
    QFont titleFont = _title->font();
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    _title->setFont(titleFont);
    column->addWidget(_title);
    _line = new QHBoxLayout;
    _line->setSpacing(0);
    // The click reads _values at that moment, so one button serves whichever song was set last. A
    // missing handler or a request under way makes it do nothing.
    _heart = new ui::NasIconButton(ui::NasIcon::favoriteBorder, {28, 18, 14, std::nullopt}, QString(), [this] {
        if (_values.onFavorite && !_values.favoriteBusy) _values.onFavorite();
    });
    _heart->setObjectName(QStringLiteral("musicBarHeart"));
    _heartBusy = new ui::NasSpinner(18, 1);
    _heartBusy->setObjectName(QStringLiteral("musicBarHeartBusy"));
    // The same 28 as the heart's look, so swapping the two does not shift the line.
    _heartBusy->setFixedSize(28, 28);
    _percent = makeMusicBarLabel(this, 0.6);
    _percent->setObjectName(QStringLiteral("musicBarPercent"));
    _percent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The line under the title gives way to the rest of the dock: a line longer than its room ends in an ellipsis.
    _subtitle = ui::makeLabel(QString(), 12, QFont::Normal, subtitleColour(false));
    _subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _subtitle->setObjectName(QStringLiteral("musicBarSubtitle"));
    _line->addWidget(_heart);
    _line->addWidget(_heartBusy);
    _line->addSpacing(6);
    _line->addWidget(_percent);
    _line->addSpacing(8);
    _line->addWidget(_subtitle, 1);
    // The line keeps the column's full width when a track has no subtitle (the label is then hidden).
    _line->addStretch(0);
    column->addLayout(_line);
    column->addStretch(1);
    // Attaching the column here also gives the widgets in the nested layouts this widget as their
    // parent.
    _row->addLayout(column, 1);
    // The heart's colour is the scheme's: drawn again at each switch.
    ui::followScheme(this, [this] { setValues(_values); });
    // Tooltips and texts are looked up inside setValues, so applying the stored values again is
    // enough to translate them.
    ui::onLanguageChange(this, [this] { setValues(_values); });
}

// Taken by value on purpose: the scheme and language handlers pass _values itself, and the copy is
// complete before the member is overwritten. Each call sets every part anew, so nothing of the
// previous song stays behind.
void MusicPlayCtrlBottomLeftArea::setValues(Values values) {
    _values = std::move(values);
    // Refers into the member, so it must come after the move above.
    const MusicListItem& item = _values.item;
    _disc->setPlaying(_values.playing);
    _disc->setDiscAsset(_values.discAsset);
    _disc->setCoverUrl(_values.coverUrl);
    _title->setText(item.filename.trimmed());
    // Without a handler, or for an item that allows no such actions, both heart and spinner are
    // hidden; otherwise exactly one of them shows.
    const bool heart = _values.onFavorite && MusicItemLogic::canShowIndexActions(item);
    _heart->setVisible(heart && !_values.favoriteBusy);
    _heartBusy->setVisible(heart && _values.favoriteBusy);
    const QColor onSurface = ui::nasTheme(this).colors.onSurface;
    _heart->setIcon(item.isFavorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder);
    _heart->setIconColor(item.isFavorite ? QColor(0xE5, 0x39, 0x35) : ui::withOpacity(onSurface, 0.6));
    _heart->setToolTip(item.isFavorite ? musicText("unfavorite") : musicText("favorites"));
    const QString percent = MusicTimeText::downloadPercent(_values.downloadActive, _values.downloadFraction);
    _percent->setText(percent);
    _percent->setVisible(!percent.isEmpty());
    const bool stopped = !_values.stopReason.isEmpty();
    const QString subtitle = stopped ? _values.stopReason : MusicItemLogic::displaySubtitleText(item);
    _subtitle->setTextColor(subtitleColour(stopped));
    // Only a stop reason gets a tooltip; passing an empty string removes the one from an earlier
    // stop.
    _subtitle->setToolTip(stopped ? subtitle : QString());
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
    // The bar gives the song the room its new title and line take.
    updateGeometry();
}

// The width at which title and line both fit beside the disc. With a line hint of 42, a subtitle
// of 200 and a title of 180, the line needs 242 and the result is 58 + 10 + 242 = 310. With a stop
// reason shown, the line counts 42, the title wins and the result is 248.
int MusicPlayCtrlBottomLeftArea::wholeWidth() const {
    // The subtitle gives way to the other parts of its line, so the line's own hint leaves it out. Why a song is
    // silent takes only the room the song has (the whole reason is its tooltip): it never pushes the controls aside.
    const bool reasonShown = !_values.stopReason.isEmpty();
    // isHidden() tells whether the label itself was hidden, also while the bar is not on screen
    // yet; isVisible() would be false then and lose the subtitle's width.
    const int line = _line->sizeHint().width() + (_subtitle->isHidden() || reasonShown ? 0 : _subtitle->sizeHint().width());
    const int title = int(std::ceil(_title->measureTextWidth()));
    return _disc->width() + _row->spacing() + std::max(title, line);
}

MusicPlayCtrlBottomCenterControls::MusicPlayCtrlBottomCenterControls(Actions actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicBarControls"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // This stretch and the one at the end keep the buttons centred.
    row->addStretch(1);
    // Painted in the scheme's text colour of the moment.
    const ui::NasIconButton::Look small{34, 24, 17, std::nullopt};
    // The loop and add buttons are optional, so later code has to test their pointers before use.
    if (actions.showLoop) {
        _loop = new ui::NasIconButton(ui::NasIcon::formatListNumbered, small, QString(), actions.onLoop);
        _loop->setObjectName(QStringLiteral("musicBarLoop"));
        row->addWidget(_loop);
    }
    auto* previous = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::skipPrevious, small, QString(), actions.onPrevious), textOf("music_prev_track"));
    previous->setObjectName(QStringLiteral("musicBarPrevious"));
    _playPause = followIconColour(new ui::NasIconButton(ui::NasIcon::playCircleFilled, {44, 36, 22, std::nullopt}, QString(), actions.onPlayPause),
                                  [](const ui::NasTheme& theme) { return theme.colors.primary; });
    _playPause->setObjectName(QStringLiteral("musicBarPlayPause"));
    auto* next = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::skipNext, small, QString(), actions.onNext), textOf("music_next_track"));
    next->setObjectName(QStringLiteral("musicBarNext"));
    row->addWidget(previous);
    row->addWidget(_playPause);
    row->addWidget(next);
    // The add button needs a handler as well as the flag.
    if (actions.showAdd && actions.onAdd) {
        _add = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::playlistAdd, small, QString(), actions.onAdd), textOf("add_to_play_list"));
        _add->setObjectName(QStringLiteral("musicBarAdd"));
        row->addWidget(_add);
    }
    row->addStretch(1);
    // Fills in the play and loop icons and tooltips, which are still blank or provisional; it must
    // run after these buttons are made.
    setState(_mode, _playing);
    ui::onLanguageChange(this, [this] { setState(_mode, _playing); });
}

// Keeps mode and state first, because the language handler calls this again with the stored pair
// to fetch the texts anew.
void MusicPlayCtrlBottomCenterControls::setState(MusicLoopMode mode, bool playing) {
    _mode = mode;
    _playing = playing;
    if (_loop) {
        const MusicLoopModeLook look = musicLoopModeLook(mode);
        _loop->setIcon(look.icon);
        _loop->setToolTip(look.text);
    }
    _playPause->setIcon(playing ? ui::NasIcon::pauseCircleFilled : ui::NasIcon::playCircleFilled);
    _playPause->setToolTip(playing ? musicText("pause") : musicText("play"));
}

void MusicPlayCtrlBottomCenterControls::setAddEnabled(bool enabled) {
    // Hides the button rather than greying it out, and does nothing if none was made.
    if (_add) _add->setVisible(enabled);
}

MusicPlayCtrlBottomSeekBarWithTime::MusicPlayCtrlBottomSeekBarWithTime(std::function<void(Micros)> onSeek, QWidget* parent)
    : QWidget(parent), _onSeek(std::move(onSeek)) {
    setObjectName(QStringLiteral("musicBarSeek"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    _elapsed = makeMusicBarLabel(this, 0.7);
    _total = makeMusicBarLabel(this, 0.7);
    for (QLabel* label : {_elapsed, _total}) {
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Reserves room for hours from the start, so a time text that grows within this width does
        // not move the slider's ends.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")));
        label->setAlignment(Qt::AlignCenter);
    }
    _elapsed->setObjectName(QStringLiteral("musicBarElapsed"));
    _total->setObjectName(QStringLiteral("musicBarTotal"));
    _slider = new MusicSlider;
    _slider->setObjectName(QStringLiteral("musicBarSlider"));
    _slider->setLook({4, 6, 10});
    row->addWidget(_elapsed);
    row->addWidget(_slider, 1);
    row->addWidget(_total);
    _sync();
}

void MusicPlayCtrlBottomSeekBarWithTime::setTimes(Micros position, Micros duration) {
    _position = position;
    _duration = duration;
    _sync();
}

// Runs after each new time and from the slider's own callbacks. The range is set before the value,
// and the callbacks are exchanged only when seeking becomes possible or stops being so, not at
// each position update.
void MusicPlayCtrlBottomSeekBarWithTime::_sync() {
    const qint64 durationUs = _duration.count();
    const bool enabled = MusicSeekBarMath::isSeekEnabled(durationUs);
    const double value = MusicSeekBarMath::valueMs(_position.count(), durationUs, _dragging, _dragValue);
    _slider->setRange(MusicSeekBarMath::maxMs(durationUs));
    // While held, the slider's value belongs to the mouse; writing the playing position here would
    // pull the thumb away from the pointer.
    if (!_slider->held()) _slider->setValue(value);
    if (enabled != _slider->movable()) {
        if (enabled) {
            // Serves as both start and change callback, so a press runs it twice with the same
            // value, which does no harm.
            const auto hold = [this](double v) {
                _dragging = true;
                _dragValue = v;
                _sync();
            };
            _slider->setCallbacks(hold, hold, [this](double v) {
                // The drag ends before _sync, so the time is no longer worked out as during a
                // drag. The seek goes out last and once per drag; moving the thumb alone does not
                // seek.
                _dragging = false;
                _dragValue = v;
                _sync();
                if (_onSeek) _onSeek(Micros(MusicSeekBarMath::fromMs(v)));
            });
        } else {
            // Empty callbacks make the slider unmovable: it paints a paler track and leaves
            // presses to the default handling.
            _slider->setCallbacks({}, {}, {});
        }
    }
    // Uses the value computed above rather than _position, so the label follows the same drag
    // rules as the slider.
    _elapsed->setText(FormatUtil::formatDuration(Micros(MusicSeekBarMath::fromMs(value))));
    _total->setText(FormatUtil::formatDuration(_duration));
}

}  // namespace nas::music

#include "moc_player_bar_parts.cpp"
