/*
 * Shows the current track of the playback service with its controls and lyrics, side by side or
 * stacked depending on the width. The controls only call the service; what they change comes back
 * through its `changed` signal. That handler compares a summary of the visible state with the last
 * one and either redraws everything or just moves the progress. Remembered keys keep the cover and
 * the lyric lines from being rebuilt when they are still right, and a layout change clears the
 * track key to force a new cover. Playback belongs to the service, so the page holds no playing
 * state itself.
 */
#include "features/music/standalone/music_player_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "core/log_redaction.h"
#include "features/music/standalone/music_equalizer.h"
#include "features/music/standalone/music_lyric_list.h"
#include "features/music/standalone/music_playback_service.h"
#include "features/music/standalone/music_queue_sheet.h"
#include "features/music/standalone/music_track_actions.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/full_window_route.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::music {
namespace {

// Widths from this value up get two panes: 600 shows them side by side, 599 stacks them.
constexpr int kTwoPaneFrom = 600;
constexpr int kControlPaneWidth = 340;

QLabel* monoLabel() {
    auto* label = new QLabel(QStringLiteral("0:00"));
    // Digits of equal width keep the label steady while the time counts.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    label->setFont(mono);
    label->setTextFormat(Qt::PlainText);
    return label;
}

const char* repeatTooltipKey(MusicRepeatMode mode) {
    switch (mode) {
    case MusicRepeatMode::all: return "music.play.repeatAll";
    case MusicRepeatMode::one: return "music.play.repeatOne";
    case MusicRepeatMode::off: break;
    }
    return "music.play.repeatOff";
}

// Total length in whole milliseconds: the player's, else the track's own.
qint64 totalMsOf(const MusicPlaybackService& service) {
    // A duration of 0 means the player has not reported one. If the track has none either, the
    // result is 0 and `refreshProgress` disables the slider.
    if (service.durationMs() >= 1) return service.durationMs();
    const MusicTrack* track = service.track();
    return track ? track->durationMs.value_or(0) : 0;
}

}  // namespace

// Builds the widgets, starts the list and then shows the service's state. `_hasList` is settled
// before `tracks` is moved away. With an empty list the page stays on its empty view, even if the
// service still has a queue.
MusicPlayerPage::MusicPlayerPage(MusicPlaybackService& service, std::vector<MusicTrack> tracks, int initialIndex, ui::NasImageLoader* images,
                                 QWidget* parent)
    : QWidget(parent), _service(service), _images(images), _hasList(!tracks.empty()), _stack(new QStackedWidget) {
    setObjectName(QStringLiteral("musicPlayerPage"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());

    auto* empty = new ui::NasEmptyState(QString(), QString(), ui::NasIcon::musicNote);
    ui::keepStateTexts(empty, ui::translated("ui.music.016"), ui::translated("ui.music.h266f73"));
    empty->setObjectName(QStringLiteral("musicPlayerEmpty"));
    // The empty view must be page 0 and the player page 1 of the stack: `refreshState` and
    // `showsEmptyState` use these numbers.
    _stack->addWidget(empty);
    auto* body = new QWidget;
    _panes = new QBoxLayout(QBoxLayout::LeftToRight, body);
    _panes->setContentsMargins(0, 0, 0, 0);
    _panes->setSpacing(0);
    _controlPane = buildControlPane();
    _controlPane->setObjectName(QStringLiteral("musicPlayerControls"));
    _panes->addWidget(_controlPane);
    _divider = new ui::NasDivider(Qt::Vertical);
    _divider->setObjectName(QStringLiteral("musicPlayerDivider"));
    _panes->addWidget(_divider);
    _panes->addWidget(buildLyricsPane(), 1);
    _stack->addWidget(body);
    column->addWidget(_stack, 1);

    // The task runs up to its first wait right here, before the signal is connected. Changes made
    // in that stretch are picked up by the `refreshState` call at the end of the constructor.
    if (_hasList) runDetached(_service.playQueue(std::move(tracks), initialIndex));
    // Set before that refresh, because `refreshLyrics` marks this row when it fills the list.
    _lastActiveLine = _service.activeLine();
    connect(&_service, &MusicPlaybackService::changed, this, &MusicPlayerPage::onServiceChanged);
    ui::onLanguageChange(this, [this] { refreshState(); });
    refreshState();
}

QWidget* MusicPlayerPage::buildAppBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(4);
    auto* back = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::arrowBack, {}, QString(), [this] { FullWindowRoute::closeRouteOf(this); }), ui::translated("common.back"));
    back->setObjectName(QStringLiteral("musicPlayerBack"));
    row->addWidget(back);
    // Left empty here; `refreshState` puts in the track title, or a general title when nothing is
    // loaded.
    _appTitle = ui::makeLabel(QString(), 18, QFont::DemiBold, ui::NasTextColor::onSurface());
    _appTitle->setObjectName(QStringLiteral("musicPlayerTitle"));
    row->addWidget(_appTitle, 1);
    _offline = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::downloadForOffline, {}, QString(), [this] { runDetached(cacheCurrent()); }), ui::translated("music.cache.download"));
    _offline->setObjectName(QStringLiteral("musicPlayerOffline"));
    row->addWidget(_offline);
    auto* equalizer = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::graphicEq, {}, QString(), [this] { openEqualizer(); }), ui::translated("ui.music.031"));
    equalizer->setObjectName(QStringLiteral("musicPlayerEqualizer"));
    row->addWidget(equalizer);
    return bar;
}

// Builds the cover, texts, slider and buttons, mostly without content, which `refreshState` and
// `refreshProgress` fill in. The result is a scroll area, so controls that do not fit the stacked
// layout can still be reached.
QWidget* MusicPlayerPage::buildControlPane() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);
    _coverHost = new QWidget;
    _coverHost->setObjectName(QStringLiteral("musicPlayerCover"));
    // The host keeps its place in the column while the cover inside it is deleted and made anew
    // for another track.
    _coverHost->setLayout(new QVBoxLayout);
    _coverHost->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_coverHost, 0, Qt::AlignHCenter);
    _title = new QLabel;
    _title->setObjectName(QStringLiteral("musicPlayerTrackTitle"));
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    _title->setAlignment(Qt::AlignCenter);
    QFont titleFont = _title->font();
    titleFont.setPixelSize(18);
    _title->setFont(titleFont);
    column->addWidget(_title);
    _subtitle = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    _subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(_subtitle);
    auto* error = ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::danger());
    error->setObjectName(QStringLiteral("musicPlayerError"));
    error->setWrapping(true);
    error->setAlignment(Qt::AlignCenter);
    _error = error;
    column->addWidget(_error);

    _slider = new QSlider(Qt::Horizontal);
    _slider->setObjectName(QStringLiteral("musicPlayerSlider"));
    // Seeks on any value change, so dragging, clicks and keys all work, and a drag seeks at each
    // step. Updates from playback must therefore block the slider's signals, as `refreshProgress`
    // does.
    connect(_slider, &QSlider::valueChanged, this, [this](int value) { _service.seek(value); });
    column->addWidget(_slider);
    auto* times = new QHBoxLayout;
    _position = monoLabel();
    _total = monoLabel();
    times->addWidget(_position);
    times->addStretch(1);
    times->addWidget(_total);
    column->addLayout(times);

    auto* transport = new QHBoxLayout;
    transport->setSpacing(8);
    transport->addStretch(1);
    // The state is read at the click, so the button flips what the service has then, not what was
    // set when the button was built.
    _shuffle = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::shuffle, {.box = 40, .iconSize = 24, .radius = 20}, QString(),
                                     [this] { runDetached(_service.setShuffle(!_service.shuffle())); }), ui::translated("music.play.shuffle"));
    _shuffle->setObjectName(QStringLiteral("musicPlayerShuffle"));
    auto* previous = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::skipPrevious, {.box = 44, .iconSize = 32, .radius = 22}, QString(),
                                           [this] { runDetached(_service.previous()); }), ui::translated("ui.music.021"));
    previous->setObjectName(QStringLiteral("musicPlayerPrevious"));
    _play = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::playCircle, {.box = 56, .iconSize = 48, .radius = 28}, QString(),
                                  [this] { runDetached(_service.toggle()); }), ui::translated("ui.music.019"));
    _play->setObjectName(QStringLiteral("musicPlayerPlay"));
    auto* next = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::skipNext, {.box = 44, .iconSize = 32, .radius = 22}, QString(),
                                       [this] { runDetached(_service.next()); }), ui::translated("ui.music.022"));
    next->setObjectName(QStringLiteral("musicPlayerNext"));
    // Has no tooltip yet, since the wording depends on the repeat mode and is set in
    // `refreshState`.
    _repeat = new ui::NasIconButton(ui::NasIcon::repeat, {.box = 40, .iconSize = 24, .radius = 20}, QString(),
                                    [this] { runDetached(_service.cycleRepeatMode()); });
    _repeat->setObjectName(QStringLiteral("musicPlayerRepeat"));
    for (QWidget* button : std::initializer_list<QWidget*>{_shuffle, previous, _play, next, _repeat}) transport->addWidget(button);
    transport->addStretch(1);
    column->addLayout(transport);

    _queueButton = new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { runDetached(showMusicQueueSheet(this, _service)); });
    _queueButton->setObjectName(QStringLiteral("musicPlayerQueue"));
    _queueButton->setLeadingIcon(ui::NasIcon::queueMusic);
    column->addWidget(_queueButton, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // `fitControlPane` casts the control pane back to a scroll area and measures the widget inside
    // it, so the returned type must stay this one.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow `setWidget`, which switches the background fill of its widget on.
    content->setAutoFillBackground(false);
    return scroll;
}

// The stack order is fixed: 0 is loading, 1 is no lyrics, 2 is the list. `refreshLyrics` selects
// the pages by these numbers.
QWidget* MusicPlayerPage::buildLyricsPane() {
    _lyricsStack = new QStackedWidget;
    _lyricsStack->setObjectName(QStringLiteral("musicPlayerLyrics"));
    _lyricsStack->addWidget(new ui::NasLoading);
    auto* empty = new ui::NasEmptyState(QString(), QString(), ui::NasIcon::lyrics);
    ui::keepStateTexts(empty, ui::translated("ui.music.016"), ui::translated("ui.music.hdb4c02"));
    empty->setObjectName(QStringLiteral("musicPlayerNoLyrics"));
    _lyricsStack->addWidget(empty);
    auto* shown = new QWidget;
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(8, 8, 8, 0);
    auto* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("ui.music.015"));
    hint->setContentsMargins(12, 0, 12, 0);
    column->addWidget(hint);
    _lyrics = new MusicLyricList;
    connect(_lyrics, &MusicLyricList::seekRequested, this, [this](qint64 ms) { _service.seek(ms); });
    column->addWidget(_lyrics, 1);
    _lyricsStack->addWidget(shown);
    return _lyricsStack;
}

bool MusicPlayerPage::showsEmptyState() const { return _stack->currentIndex() == 0; }

// Asks `isHidden` rather than `isVisible`, so the answer does not depend on the page itself being
// on screen.
QString MusicPlayerPage::errorText() const { return _error->isHidden() ? QString() : _error->text(); }
QString MusicPlayerPage::positionText() const { return _position->text(); }
QString MusicPlayerPage::totalText() const { return _total->text(); }

void MusicPlayerPage::onServiceChanged() {
    // Position ticks come many times a second: they move the progress block and the active line only.
    const MusicTrack* track = _service.track();
    // Holds what `refreshState` shows apart from the position; a new piece of visible state has to
    // be added here, or its change will not be drawn. The flags are packed into one number:
    // playing 1, shuffle 2, repeat 4 or 8, lyrics loading 16, cached 32. Playing a cached track
    // with repeat-one gives 1 + 8 + 32 = 41. A line count of -1 tells missing lyrics from an empty
    // answer, which gives 0.
    const QString state = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                              .arg(_service.index())
                              .arg(track ? track->id : QString())
                              .arg(_service.queueRevision())
                              .arg(int(_service.playing()) + 2 * int(_service.shuffle()) + 4 * int(_service.repeatMode()) +
                                   16 * int(_service.lyricsLoading()) + 32 * int(track && _service.isCached(track->id)))
                              .arg(_service.error().value_or(QString()))
                              .arg(_service.equalizer())
                              .arg(_service.durationMs())
                              .arg(_service.lyrics() ? qsizetype(_service.lyrics()->lines.size()) : -1)
                              .arg(_service.bilingual());
    if (state != _shownState) {
        _shownState = state;
        refreshState();
    } else {
        refreshProgress();
    }
    const int active = _service.activeLine();
    // Scrolls just when the active line changes, so ticks within one line leave the list where the
    // user has scrolled it.
    if (active != _lastActiveLine) {
        _lastActiveLine = active;
        _lyrics->setActiveRow(active);
        _lyrics->scrollToActive(active);
    }
}

// Redraws everything from the service. It can be called at any time, because the costly parts,
// cover and lyrics, compare their keys first.
void MusicPlayerPage::refreshState() {
    const MusicTrack* track = _service.track();
    if (!_hasList || !track) {
        _stack->setCurrentIndex(0);
        _appTitle->setText(nas::tr("ui.music.019"));
        _offline->hide();
        return;
    }
    _stack->setCurrentIndex(1);
    _offline->show();
    // The index is part of the key, so moving between two entries of the same track counts as a
    // new one.
    const QString trackKey = QString::number(_service.index()) + QLatin1Char('\n') + track->id;
    if (trackKey != _shownTrackKey) {
        _shownTrackKey = trackKey;
        _appTitle->setText(track->title);
        _title->setText(track->title);
        // An absent artist or album and an empty one are treated alike: both get the translated
        // fallback.
        const QString artist = track->artist && !track->artist->isEmpty() ? *track->artist : nas::tr("ui.music.hfcc741");
        const QString album = track->album && !track->album->isEmpty() ? *track->album : nas::tr("ui.music.h324451");
        _subtitle->setText(artist + QStringLiteral(" · ") + album);
        const ApiSession& session = _service.session();
        // Deleting the old cover also takes it out of the host's layout, so the new one does not
        // land below it.
        delete _cover;
        const int side = _twoPane ? 220 : 132;
        // The image is requested at twice the side shown, 440 for a side of 220 and 264 for 132.
        // The session's headers go along because the cover comes from its server.
        _cover = new ui::NasCoverImage({.url = session.coverUrl(track->id), .headers = session.authHeaders(), .icon = ui::NasIcon::musicNote,
                                        .cacheWidth = side * 2, .radius = 8},
                                       _images);
        _cover->setFixedSize(side, side);
        _coverHost->setFixedSize(side, side);
        _coverHost->layout()->addWidget(_cover);
        // The new title may wrap to a different number of lines, and the cover size may have
        // changed, so the stacked height is measured again.
        fitControlPane();
    }
    const bool cached = _service.isCached(track->id);
    _offline->setIcon(cached ? ui::NasIcon::offlinePin : ui::NasIcon::downloadForOffline);
    _offline->setIconColor(cached ? std::optional<ui::NasTextColor>(ui::NasTextColor::primary()) : std::nullopt);
    _offline->setToolTip(nas::tr(cached ? "music.cache.cached" : "music.cache.download"));
    // There is nothing more to download once a copy exists.
    _offline->setEnabled(!cached);

    // Engine messages can carry the stream address with its access in the query.
    const QString error = _service.error() ? redactSecrets(*_service.error()) : QString();
    // Visibility is compared along with the text, so a label left showing an empty message is
    // hidden too. When both are right, the pane is not measured again.
    if (error != _error->text() || _error->isHidden() != error.isEmpty()) {
        _error->setText(error);
        _error->setVisible(!error.isEmpty());
        // The message's lines change what the stacked controls need.
        fitControlPane();
    }

    const bool playing = _service.playing();
    _play->setIcon(playing ? ui::NasIcon::pauseCircleFilled : ui::NasIcon::playCircle);
    _play->setToolTip(nas::tr(playing ? "ui.music.020" : "ui.music.019"));
    const QColor primary = ui::nasTheme(this).colors.primary;
    _shuffle->setIconColor(_service.shuffle() ? std::optional<QColor>(primary) : std::nullopt);
    const MusicRepeatMode mode = _service.repeatMode();
    _repeat->setIcon(mode == MusicRepeatMode::one ? ui::NasIcon::repeatOne : ui::NasIcon::repeat);
    _repeat->setIconColor(mode != MusicRepeatMode::off ? std::optional<QColor>(primary) : std::nullopt);
    _repeat->setToolTip(nas::tr(repeatTooltipKey(mode)));
    // Counted from one for display: index 0 in a queue of 12 reads "1 / 12".
    _queueButton->setText(QStringLiteral("%1 / %2 · %3").arg(_service.index() + 1).arg(_service.queue().size()).arg(nas::tr("music.queue.title")));
    refreshProgress();
    refreshLyrics();
}

// Moves the slider and clocks to the service's position. This is the path of the frequent position
// ticks, so it leaves the cover, texts and lyrics untouched.
void MusicPlayerPage::refreshProgress() {
    const qint64 total = totalMsOf(_service);
    // The slider works in milliseconds as `int`, hence the upper cap. The floor of 1 keeps the
    // range from being empty while the length is unknown.
    const int maximum = int(std::min<qint64>(total > 0 ? total : 1, std::numeric_limits<int>::max()));
    // Limits a position past the known end to the slider's range; with a maximum of 180000, a
    // position of 180250 is shown at 180000.
    const qint64 position = std::clamp<qint64>(_service.positionMs(), 0, maximum);
    _slider->setEnabled(total > 0);
    // While the user holds the handle, its range and value are left alone, or a tick would pull it
    // away. The clocks below still follow playback.
    if (!_slider->isSliderDown()) {
        // Without the blocker each tick would reach `valueChanged` and seek the player to its own
        // position. It stands before `setRange`, which can also change the value.
        const QSignalBlocker quiet(_slider);
        _slider->setRange(0, maximum);
        _slider->setValue(int(position));
    }
    _position->setText(musicClock(_service.positionMs()));
    _total->setText(musicClock(total));
}

// Chooses the page of the lyrics stack and fills the list when the track, the loading state or the
// number of lines has changed. It relies on `refreshState` having updated the track key first.
void MusicPlayerPage::refreshLyrics() {
    const auto& lyrics = _service.lyrics();
    const QString key = _shownTrackKey + (_service.lyricsLoading() ? QStringLiteral("\nloading")
                                          : lyrics                ? QStringLiteral("\n%1").arg(lyrics->lines.size())
                                                                  : QStringLiteral("\nnone"));
    if (key == _shownLyricsKey) return;
    _shownLyricsKey = key;
    if (_service.lyricsLoading()) {
        _lyricsStack->setCurrentIndex(0);
        return;
    }
    // Missing lyrics and lyrics without lines look the same. The list is emptied as well, so the
    // lines of the previous track do not linger behind the empty view.
    if (!lyrics || lyrics->lines.empty()) {
        _lyricsStack->setCurrentIndex(1);
        _lyrics->lines().setLines({}, false);
        return;
    }
    // One height applies to the whole list: a single translated line is enough to give every row
    // the taller one.
    _lyrics->setLineHeight(_service.bilingual() ? 60 : 44);
    _lyrics->lines().setLines(lyrics->lines, lyrics->synced);
    // Comes after the lines are set, since the row refers to them. If the active line has moved on
    // in the same change, `onServiceChanged` corrects it right afterwards.
    _lyrics->setActiveRow(_lastActiveLine);
    _lyricsStack->setCurrentIndex(2);
}

void MusicPlayerPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

// Sets the control pane's height in the stacked layout and does nothing with two panes, where the
// pane may use the full height. Called again whenever the width, title, cover or error text may
// have altered the need.
void MusicPlayerPage::fitControlPane() {
    if (width() >= kTwoPaneFrom) return;
    // Stacked: the controls take what they need, up to two thirds of the height; the lyrics the rest.
    QWidget* content = static_cast<QScrollArea*>(_controlPane)->widget();
    // Recalculates the layout now; a text changed a moment ago would otherwise be measured with
    // its old size.
    content->layout()->activate();
    // Wrapped texts need more height the narrower they get, so the height is asked for at the
    // page's current width where the layout supports that.
    const int needed = content->hasHeightForWidth() ? content->heightForWidth(width()) : content->sizeHint().height();
    // With 500 needed, a page 900 high gives min(502, 600) = 502. A page 600 high gives min(502,
    // 400) = 400, and the controls scroll within it.
    _controlPane->setFixedHeight(std::min(needed + 2, height() * 2 / 3));
}

void MusicPlayerPage::applyWidth() {
    const bool twoPane = width() >= kTwoPaneFrom;
    // Runs before the early return, because the stacked height depends on the exact size even when
    // the layout kind stays the same.
    fitControlPane();
    if (_laidOut && twoPane == _twoPane) return;
    // The first size lays the panes out too, whichever layout it asks for.
    _laidOut = true;
    _twoPane = twoPane;
    _panes->setDirection(twoPane ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _divider->setOrientation(twoPane ? Qt::Vertical : Qt::Horizontal);
    if (twoPane) {
        _controlPane->setFixedWidth(kControlPaneWidth);
        // Undoes the fixed height of the stacked layout, which had set both the minimum and the
        // maximum. The other branch releases the fixed width in the same way.
        _controlPane->setMinimumHeight(0);
        _controlPane->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        _controlPane->setMinimumWidth(0);
        _controlPane->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Clearing the key makes `refreshState` build the cover again, and it needs `_twoPane` to be
    // up to date by then. The lyrics stay as they are, since the same track key is restored before
    // they are compared.
    _shownTrackKey.clear();  // the cover takes the size of the layout
    refreshState();
}

// Makes an offline copy of the current track and reports start, success or failure in snacks. The
// button needs no update here: the service raises `changed` after the copy, which redraws it.
QCoro::Task<void> MusicPlayerPage::cacheCurrent() {
    const MusicTrack* current = _service.track();
    if (!current) co_return;
    // A copy, because the pointer leads into the service's queue, which can change while the
    // download runs.
    const MusicTrack track = *current;
    QPointer<MusicPlayerPage> self(this);
    // The snacks outlive the page (it may close while the copy runs), not the window.
    QPointer<ui::NasSnackHost> snacks = ui::NasSnackHost::of(this);
    ui::NasSnack::showOn(snacks, ui::translated("music.cache.downloading"));
    try {
        co_await _service.cacheTrack(track);
        // From here on just locals are used, so the page may already be gone when the download
        // ends.
        ui::NasSnack::showOn(snacks, ui::translated("music.cache.done"));
    } catch (...) {
        // The exception is kept and worded when the snack asks for its text, in the language of
        // that moment. Secrets are redacted first, as in the error label.
        ui::NasSnack::showOn(snacks, LiveText::wordedBy([failure = std::current_exception()] {
            return t("music.cache.failed", {{"error", redactSecrets(errorMessageOf(failure))}});
        }), {.error = true});
    }
}

// Lists the presets with a check mark on the one active at opening. The entries guard the page
// with a pointer, so a choice made after it has closed does nothing.
void MusicPlayerPage::openEqualizer() {
    std::vector<ui::NasMenuEntry> entries;
    QPointer<MusicPlayerPage> self(this);
    for (const auto& preset : equalizerPresets()) {
        const QString id = QString::fromLatin1(preset.id);
        entries.push_back({nas::tr(QString::fromLatin1(preset.labelKey)),
                           id == _service.equalizer() ? ui::NasIcon::check : ui::NasIcon::graphicEq, [self, id] {
                               if (self) runDetached(self->_service.setEqualizer(id));
                           }});
    }
    auto* sheet = ui::NasActionSheet::openOver(std::move(entries), this, nas::tr("ui.music.031"));
    sheet->setObjectName(QStringLiteral("musicEqualizerSheet"));
}

}  // namespace nas::music

#include "moc_music_player_page.cpp"
