/*
 * Shows the player's current song in a bar and turns presses on its parts into calls on the play
 * service. A transport button changes nothing in the bar itself: the callbacks given to
 * followMusicPlayer run _sync or _syncTimes, which read the service again. The _entry that _sync
 * copies from the queue decides whether the bar has content, a height and a painted background.
 * The bar's own width picks one row or two: resizeEvent notices the change, _arrange moves the
 * parts and _followHeight adjusts the height.
 */
#include "features/music/player_views/dock/player_dock.h"
#include "features/music/player_views/view_text.h"

#include "features/music/player_views/dock/bar_row_layout.h"
#include "features/music/player_views/dock/music_loop_modes.h"
#include "features/music/player_views/dock/music_slider.h"
#include "features/music/player_views/dock/player_actions.h"
#include "features/music/player_views/dock/player_bar_parts.h"
#include "features/music/player_views/dock/volume_control.h"
#include "features/music/player_views/now_playing_drawer.h"
#include "features/music/shell/common/music_list_rules.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_colors.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::music {

// The range test comes before the cast to size_t, which would turn a negative index into a huge
// one. With three entries, 0 to 2 give a song, -1 and 3 give none. The result is a copy, so later
// changes of the queue do not touch it.
std::optional<MusicListItem> currentMusicEntry(const MusicPlayServiceController& service) {
    const int index = service.currentIndex();
    const auto& list = service.playlist();
    if (!service.serviceReady() || index < 0 || index >= int(list.size())) return std::nullopt;
    return list[size_t(index)];
}

MusicPlayCtrlBottomBar::MusicPlayCtrlBottomBar(MusicPlayServiceController& service, std::function<void()> openStage, QWidget* parent)
    : QWidget(parent), _service(&service), _favorite(new MusicFavoriteToggle(this)) {
    setObjectName(QStringLiteral("musicDock"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _content = new QWidget;
    outer->addWidget(_content);
    // The parts are made without a parent; the layouts that _arrange fills adopt them.
    _left = new MusicPlayCtrlBottomLeftArea(std::move(openStage));
    // Each action reads the state of the moment it is pressed.
    _controls = new MusicPlayCtrlBottomCenterControls({false, false, {},
                                                       [this] { if (_service) runDetached(_service->playPrevious()); },
                                                       [this] {
                                                           if (!_service) return;
                                                           if (_service->isPlaying()) _service->pause();
                                                           else runDetached(_service->play());
                                                       },
                                                       [this] { if (_service) runDetached(_service->playNext()); },
                                                       {}});
    _seek = new MusicPlayCtrlBottomSeekBarWithTime([this](Micros to) {
        if (_service) _service->seekTo(to);
    });
    _centre = new QWidget(_content);
    _centre->setMaximumWidth(520);
    auto* centreColumn = new QVBoxLayout(_centre);
    centreColumn->setContentsMargins(0, 0, 0, 0);
    centreColumn->setSpacing(0);
    // inlineSlider stays false, so the icon opens the pop-up and a long press on it mutes.
    MusicPlayCtrlBottomVolumeControl::Params volume;
    volume.onMute = [this] { if (_service) _service->toggleMute(); };
    volume.onVolume = [this](double v) { if (_service) _service->setVolume(v); };
    // No tooltip here: it changes with the loop mode, so _sync supplies it through setLoop,
    // together with the icon.
    volume.loop = {true, ui::NasIcon::formatListNumbered, {}, [this] {
                       if (_service) _service->setLoopMode(musicLoopModeLook(_service->loopMode()).next);
                   }};
    volume.add = {true, ui::NasIcon::playlistAdd, textOf("add_to_play_list"), [this] {
                      if (_entry && MusicItemLogic::canShowIndexActions(*_entry)) runDetached(addMusicEntryToPlayList(*_entry));
                  }};
    volume.nowPlaying = {true, ui::NasIcon::queueMusic, textOf("player_playlist"), [this] { runDetached(_showNowPlayingDrawer()); }};
    _volume = new MusicPlayCtrlBottomVolumeControl(std::move(volume));
    // On two rows the title and the seek bar take what the buttons leave; on one row MusicBarRowLayout places the
    // parts. The centre is never narrower than its buttons, nor than the times with a slider of its own length.
    for (QWidget* part : {static_cast<QWidget*>(_left), _centre, static_cast<QWidget*>(_volume), static_cast<QWidget*>(_seek)})
        part->setSizePolicy(QSizePolicy::Ignored, part->sizePolicy().verticalPolicy());
    // With an Ignored policy Qt's layouts disregard the minimum size hint too, so the lower bounds
    // are set as explicit minimum widths.
    _volume->setMinimumWidth(_volume->minimumSizeHint().width());
    _centre->setMinimumWidth(std::max(_controls->minimumSizeHint().width(),
                                      _seek->minimumSizeHint().width() + _seek->slider()->sizeHint().width()));
    _arrange(false);
    followMusicPlayer(service, this, [this] { _sync(); }, [this] { _syncTimes(); });
    connect(_favorite, &MusicFavoriteToggle::busyChanged, this, &MusicPlayCtrlBottomBar::_sync);
    // The loop tooltip is handed over as finished text, so a new language needs a fresh _sync.
    ui::onLanguageChange(this, [this] { _sync(); });
    _sync();
}

QSize MusicPlayCtrlBottomBar::sizeHint() const { return _entry ? _content->sizeHint() : QSize(0, 0); }

void MusicPlayCtrlBottomBar::_arrange(bool narrow) {
    // The layout test lets the constructor's call through: _narrow already equals the false it
    // passes, but nothing has been placed yet.
    if (_content->layout() && narrow == _narrow) return;
    _narrow = narrow;
    QLayout* centreColumn = _centre->layout();
    // Removing a widget that the column does not hold does nothing, so these lines serve the first
    // call and both directions of the switch.
    centreColumn->removeWidget(_controls);
    centreColumn->removeWidget(_seek);
    // The parts stay children of the bar; only the layout that places them is replaced.
    delete _content->layout();
    if (!narrow) {
        centreColumn->addWidget(_controls);
        centreColumn->addWidget(_seek);
        auto* row = new MusicBarRowLayout(_left, _centre, _volume, kCentreShare, _content);
        row->setContentsMargins(12, 4, 12, 6);
        row->setSpacing(12);
        _centre->show();
        return;
    }
    // Too narrow for one row: the song beside the transport controls, the seek bar beside the small buttons, so the
    // title and the seek bar get the width that is left on their rows.
    _centre->hide();
    // A widget holds one layout, so the old one had to be deleted before this one is attached.
    // _centre gets no cell; its two parts go into the grid directly.
    auto* grid = new QGridLayout(_content);
    grid->setContentsMargins(12, 4, 12, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    grid->addWidget(_left, 0, 0);
    grid->addWidget(_controls, 0, 1);
    grid->addWidget(_seek, 1, 0);
    grid->addWidget(_volume, 1, 1, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
}

void MusicPlayCtrlBottomBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At 600 px the bar still has one row, at 599 it has two.
    const bool narrow = width() < kNarrowBelow;
    if (narrow == _narrow) return;
    _arrange(narrow);
    if (_entry) _followHeight();
}

// updateGeometry tells a parent that places the bar by a layout; setGeometry serves a page that
// the bar lies over. A host of 800 by 600 and a hint 64 high give (0, 536, 800, 64).
void MusicPlayCtrlBottomBar::_followHeight() {
    updateGeometry();
    // Keep to the bottom edge of the page it is laid over.
    if (QWidget* host = parentWidget()) {
        const int h = std::min(sizeHint().height(), host->height());
        if (geometry() != QRect(0, host->height() - h, host->width(), h)) setGeometry(0, host->height() - h, host->width(), h);
    }
}

void MusicPlayCtrlBottomBar::_sync() {
    const bool had = _entry.has_value();
    // Comes before the height, since sizeHint depends on _entry. A destroyed service reads as null
    // through the QPointer and gives no entry, so past the return below _service can be
    // dereferenced.
    _entry = _service ? currentMusicEntry(*_service) : std::nullopt;
    _content->setVisible(_entry.has_value());
    if (had != _entry.has_value()) _followHeight();
    if (!_entry) return;
    const MusicPlayServiceController& service = *_service;
    const MusicListItem item = *_entry;
    const bool indexActions = MusicItemLogic::canShowIndexActions(item);
    const MusicDownloadState& download = service.cacheDownload();
    const bool ours = download.matches(item.fileHash);
    std::function<void()> onFavorite;
    // The heart acts on the song copied in this pass, while the transport buttons ask the service
    // at the press.
    if (indexActions) onFavorite = [this, item] { if (_service) runDetached(_favorite->toggle(*_service, item)); };
    // The order must follow the fields of Values: three bools and two strings stand side by side,
    // so a swap would still compile.
    _left->setValues({item, service.isPlaying(), _favorite->busy(), ours, ours ? download.fraction : 0, service.discAsset(),
                      resolveMusicCoverUrl(item, 500), onFavorite, service.stopReason()});
    _controls->setState(service.loopMode(), service.isPlaying());
    _volume->setVolume(service.volume());
    const MusicLoopModeLook loop = musicLoopModeLook(service.loopMode());
    _volume->setLoop(loop.icon, loop.text);
    _volume->setAddEnabled(indexActions);
    _syncTimes();
}

void MusicPlayCtrlBottomBar::_syncTimes() {
    if (_entry && _service) _seek->setTimes(_service->position(), _service->duration());
}

QCoro::Task<void> MusicPlayCtrlBottomBar::_showNowPlayingDrawer() {
    if (!_service) co_return;
    QWidget* host = window();
    QCoro::Task<void> shown = MusicPlayCtrlFullScreenPlaylistDrawer::showFor(host, *_service, &resolveMusicCoverUrl);
    // The coroutine does not keep the bar alive. No member is used after this wait; code added
    // here must expect that the bar was destroyed meanwhile.
    co_await std::move(shown);
}

void MusicPlayCtrlBottomBar::paintEvent(QPaintEvent*) {
    if (!_entry) return;
    QPainter painter(this);
    painter.fillRect(rect(), CustomColors::of(this).surfaceHigh);
    painter.fillRect(QRect(0, 0, width(), 1), ui::withOpacity(ui::nasTheme(this).dividerColor, 0.55));
}

}  // namespace nas::music

#include "moc_player_dock.cpp"
