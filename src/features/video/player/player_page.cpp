/*
 * Shows one video with its controls and turns clicks, gestures and keys into calls on
 * PlayerPageState. build() makes the widgets, and refresh() then derives what is visible, its
 * text, place and stacking from the state and the page's own flags. Position ticks go to the
 * lighter refreshProgress(). poke() brings the controls back and restarts the timer that hides
 * them. The preparing and error layers are made by refresh() when first needed, so they may be
 * null elsewhere. Playback starts after the first show, not in the constructor.
 */
#include "features/video/player/player_page.h"

#include "core/audio_track_label.h"
#include "core/player/mpv_player.h"
#include "core/player/surface/video_surface_choice.h"
#include "core/quality_presets.h"
#include "features/video/player/player_controls.h"
#include "features/video/player/player_gesture_area.h"
#include "features/video/player/player_overlay_widgets.h"
#include "features/video/player/player_page_state.h"
#include "features/video/player/player_screen_stub.h"
#include "nas_core/api/json/number_format.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/font_preload.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "shell/full_window_route.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {

namespace {

using ui::NasIcon;

using nas::t;

// Text of the overlays in `colour`, `px` pixels high: its colour and font are its own, with no style sheet to read.
QLabel* overlayLabel(QWidget* parent, int px, const QColor& colour, int weight = 400) {
    auto* label = new QLabel(parent);
    ui::usePlainText(label);
    // The label's own palette is copied, changed and set back, which leaves its other roles as
    // they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setFont(ui::fontIn(label, px, QFont::Weight(weight)));
    return label;
}

// `alpha` dims the text: 179 of 255 is about 70 per cent white.
QLabel* whiteLabel(QWidget* parent, int px, int alpha = 255, int weight = 400) { return overlayLabel(parent, px, QColor(255, 255, 255, alpha), weight); }

// A dark panel under the overlays' text, drawn by the panel alone (a style sheet would reach every child).
class DarkPanel : public QWidget {
public:
    DarkPanel(int alpha, int radius, QWidget* parent) : QWidget(parent), _fill(0, 0, 0, alpha), _radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A square panel ends on whole pixels and needs no smoothing; rounded corners do.
        p.setRenderHint(QPainter::Antialiasing, _radius > 0);
        p.setPen(Qt::NoPen);
        p.setBrush(_fill);
        p.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }

private:
    QColor _fill;
    int _radius;
};

// A bar over a dark gradient that fades towards the picture.
class GradientBar : public QWidget {
public:
    GradientBar(bool top, QWidget* parent) : QWidget(parent), _top(top) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Runs from y = 0 to the full height. The top bar is dark at 0 and clear at its lower
        // edge, the bottom bar the other way round.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(_top ? 0 : 1, QColor(0, 0, 0, 180));
        g.setColorAt(_top ? 1 : 0, QColor(0, 0, 0, 0));
        p.fillRect(rect(), g);
    }

private:
    bool _top;
};

// A dark rounded card (status card, badges, the centre box).
QLabel* darkCard(QWidget* parent, int px, int weight) {
    auto* label = new PlayerBoxedLabel(parent, px, weight, 170, 8, QMargins(12, 6, 12, 6));
    // The card lets the pointer through, so that a tap or drag begun on it still reaches the
    // gesture area.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// Members are initialised in the order of their declaration, so `_state` has to be declared before
// `_env`: it reads `env`, which the second initialiser moves from.
PlayerPage::PlayerPage(PlayerPageArgs args, PlayerEnvironment env, QWidget* parent)
    : QWidget(parent), _state(new PlayerPageState(std::move(args), env, this)), _env(std::move(env)) {
    // The page takes the keyboard itself for keyPressEvent(); the icon buttons refuse focus so
    // that it stays here.
    setFocusPolicy(Qt::StrongFocus);
    // Qt need not clear the background first, because paintEvent() fills the whole rect. That fill
    // must therefore stay complete.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _hideTimer.setSingleShot(true);
    _hideTimer.setInterval(_env.timings.hideControls);
    connect(&_hideTimer, &QTimer::timeout, this, [this] {
        // A run that ends while the page is locked, failed or preparing leaves the flag as it is.
        // The timer fires once, so hiding then waits for another resetHideTimer().
        if (_locked || _state->error() || _state->preparing()) return;
        _controlsVisible = false;
        refresh();
    });
    _flashTimer.setSingleShot(true);
    _flashTimer.setInterval(_env.timings.flash);
    connect(&_flashTimer, &QTimer::timeout, this, [this] {
        _flashText.reset();
        refresh();
    });
    // Has to come before the connections and the first refresh(), which use nearly all of the
    // widgets without a null check.
    build();
    // After the kept texts: the tool tips that follow the state (play or pause, the quality) are set again on top.
    ui::onLanguageChange(this, [this] { refresh(); });
    connect(_state, &PlayerPageState::changed, this, &PlayerPage::refresh);
    connect(_state, &PlayerPageState::poked, this, &PlayerPage::poke);
    connect(_state, &PlayerPageState::snack, this, [this](const ui::TextSource& text, bool error) { ui::NasSnack::show(this, text, error); });
    connect(_state, &PlayerPageState::replaceRequested, this, &PlayerPage::replaceWith);
    MpvPlayer* player = _state->player();
    // Position and length change often during playback, so they update the time row and the
    // subtitle and skip the full refresh().
    connect(player, &MpvPlayer::positionChanged, this, &PlayerPage::refreshProgress);
    connect(player, &MpvPlayer::durationChanged, this, &PlayerPage::refreshProgress);
    connect(player, &MpvPlayer::pausedChanged, this, &PlayerPage::refresh);
    refresh();
}

// `_state` is a child of this page and is deleted after this body, so it can still be closed here.
// A page that goes away while immersive takes the window out of full screen first.
PlayerPage::~PlayerPage() {
    _hideTimer.stop();
    _flashTimer.stop();
    if (_immersive) exitPlayerFullscreen(window(), true);
    _state->close();
}

void PlayerPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page that is hidden and shown again gets another show event; the flag keeps it from
    // starting playback twice.
    if (_started) return;
    _started = true;
    // After the first frame; a page that replaced another waits until that one (and its engine) is gone.
    if (_startAfter) connect(_startAfter, &QObject::destroyed, this, &PlayerPage::startPlayback);
    else QTimer::singleShot(0, this, &PlayerPage::startPlayback);
}

void PlayerPage::startPlayback() {
    _state->start();
    // The time until the controls hide is counted from the start of playback, not from the making
    // of the page.
    resetHideTimer();
}

void PlayerPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

// Makes a button whose click runs `action` and then counts as activity, so the controls stay up
// after each use. The page is the first parent; a layout that takes the button in moves it to its
// own widget. Buttons made without this helper have to call poke() themselves.
PlayerIconButton* PlayerPage::button(NasIcon icon, const char* tooltipKey, std::function<void()> action) {
    auto* b = new PlayerIconButton(icon, QString(), this);
    ui::keepToolTip(b, ui::translated(tooltipKey));
    connect(b, &QToolButton::clicked, this, [this, action = std::move(action)] {
        action();
        poke();
    });
    return b;
}

void PlayerPage::build() {
    // Any other output name gets a plain widget in the same place, so relayout() can treat
    // `_video` alike in both cases.
    if (_env.engine.videoOutput == QLatin1String("libmpv")) _video = makeVideoSurface(_state->player(), this);
    else _video = new QWidget(this);  // no picture output: the surface stays black
    // The pointer belongs to the gesture area, which covers the same rect.
    _video->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Over the picture until the first frame of an open (or of a replay from the start) is shown: the frame of
    // before never stands in for it.
    _frameCover = new DarkPanel(255, 0, this);
    _frameCover->setObjectName(QStringLiteral("playerFrameCover"));
    _frameCover->setAttribute(Qt::WA_TransparentForMouseEvents);
    {
        auto* column = new QVBoxLayout(_frameCover);
        column->addWidget(new ui::NasSpinner(36, 4, _frameCover), 0, Qt::AlignCenter);
    }
    _frameCover->hide();

    // Covers the whole page below the bars and cards, so it gets the pointer wherever none of
    // their controls takes it.
    _gestures = new PlayerGestureArea(_env.timings.longPress, this);
    connect(_gestures, &PlayerGestureArea::tapped, this, &PlayerPage::toggleControls);
    connect(_gestures, &PlayerGestureArea::doubleTapped, this, &PlayerPage::doubleTap);
    // The boost lasts as long as the press: the release that ends the long press switches it off.
    connect(_gestures, &PlayerGestureArea::longPressStarted, this, [this] { _state->setSpeedBoost(true); });
    connect(_gestures, &PlayerGestureArea::longPressEnded, this, [this] { _state->setSpeedBoost(false); });
    connect(_gestures, &PlayerGestureArea::dragStarted, this, &PlayerPage::seekDragStart);
    connect(_gestures, &PlayerGestureArea::dragUpdated, this, &PlayerPage::seekDragUpdate);
    connect(_gestures, &PlayerGestureArea::dragEnded, this, &PlayerPage::seekDragEnd);
    connect(_gestures, &PlayerGestureArea::hovered, this, &PlayerPage::poke);

    _subtitle = new PlayerBoxedLabel(this, 20, 500, 140, 4, QMargins(10, 4, 10, 4));
    _subtitle->setObjectName(QStringLiteral("playerSubtitle"));
    _subtitle->setAlignment(Qt::AlignCenter);
    _subtitle->setWordWrap(true);
    // A drag or double tap begun on the words works as on the bare picture.
    _subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);

    _statusCard = new DarkPanel(170, 8, this);
    {
        auto* row = new QHBoxLayout(_statusCard);
        row->setContentsMargins(10, 6, 12, 6);
        row->addWidget(new ui::NasSpinner(14, 2, _statusCard));
        _statusText = whiteLabel(_statusCard, 13);
        row->addWidget(_statusText);
    }

    _topBar = new GradientBar(true, this);
    {
        auto* row = new QHBoxLayout(_topBar);
        row->setContentsMargins(8, 8, 8, 24);
        row->setSpacing(6);
        row->addWidget(button(NasIcon::arrowBack, "player.back", [this] { FullWindowRoute::closeRouteOf(this); }));
        _title = whiteLabel(_topBar, 15, 255, 500);
        _title->setText(_state->args().title);
        // With an ignored width a long title does not widen the bar. It takes the space left
        // between the back button and the extras.
        _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(_title, 1);
        // The two buttons share a parent so that refresh() shows or hides them with a single call.
        _topExtras = new QWidget(_topBar);
        auto* extras = new QHBoxLayout(_topExtras);
        extras->setContentsMargins(0, 0, 0, 0);
        extras->addWidget(button(NasIcon::infoOutline, "player.info", [this] { showInfo(); }));
        extras->addWidget(button(NasIcon::helpOutline, "player.help", [this] { showSettings(); }));
        row->addWidget(_topExtras);
    }

    _bottomBar = new GradientBar(false, this);
    // A snack (a failed seek, no sound output) stands above the controls while they show, not over them.
    _bottomBar->setObjectName(QStringLiteral("playerBottomBar"));
    ui::NasSnackHost::keepAbove(_bottomBar);
    {
        auto* column = new QVBoxLayout(_bottomBar);
        column->setContentsMargins(12, 24, 12, 8);
        column->setSpacing(2);
        auto* progressRow = new QHBoxLayout();
        _positionText = whiteLabel(_bottomBar, 12, 179);
        _durationText = whiteLabel(_bottomBar, 12, 179);
        _progress = new PlayerProgressBar(_bottomBar);
        // The bar sends false while the thumb moves and true on release, and both go to seekTo()
        // unchanged. runDetached() lets the seek run on without the click handler waiting for it.
        connect(_progress, &PlayerProgressBar::seekRequested, this, [this](qint64 ms, bool allowJump) { runDetached(_state->seekTo(ms, allowJump)); });
        progressRow->addWidget(_positionText);
        progressRow->addWidget(_progress, 1);
        progressRow->addWidget(_durationText);
        column->addLayout(progressRow);

        auto* controls = new QHBoxLayout();
        controls->setSpacing(8);
        auto* left = new QHBoxLayout();
        left->setSpacing(0);
        _play = button(NasIcon::playArrow, "player.play", [this] { togglePlay(); });
        _prev = button(NasIcon::skipPrevious, "player.prev", [this] { _state->playAdjacent(-1); });
        _next = button(NasIcon::skipNext, "player.next", [this] { _state->playAdjacent(+1); });
        left->addWidget(_play);
        left->addWidget(_prev);
        left->addWidget(_next);
        left->addWidget(button(NasIcon::replay10, "player.rewind10", [this] { runDetached(_state->seekBy(-10)); }));
        left->addWidget(button(NasIcon::forward30, "player.forward30", [this] { runDetached(_state->seekBy(30)); }));
        // The menu is built on the click, so its check marks show the state of that moment.
        // `_loop` is read through `this` then too, after the assignment on this line has been
        // made.
        _loop = button(NasIcon::formatListNumbered, "player.loop", [this] { openMenu(loopMenu(), {}, _loop); });
        left->addWidget(_loop);
        controls->addLayout(left);

        auto* strip = new QWidget();
        auto* right = new QHBoxLayout(strip);
        right->setContentsMargins(0, 0, 0, 0);
        right->setSpacing(0);
        // The stretch pushes the buttons to the right end when the strip is wider than they need.
        right->addStretch(1);
        _rateButton = new PlayerTextButton(strip, 13);
        // This button is not a PlayerIconButton, so its focus has to be refused here: otherwise a
        // click on it would take the keyboard, and Space would press it again.
        _rateButton->setFocusPolicy(Qt::NoFocus);
        _rateButton->setMinimumSize(36, 36);
        ui::keepToolTip(_rateButton, ui::translated("player.speed"));
        connect(_rateButton, &QToolButton::clicked, this, [this] {
            openMenu(rateMenu(), {}, _rateButton);
            // Made without button(), so it reports the activity itself.
            poke();
        });
        right->addWidget(_rateButton);
        _quality = button(NasIcon::hd, "player.quality", [this] { openMenu(qualityMenu(), {}, _quality); });
        _quality->setObjectName(QStringLiteral("playerQuality"));
        _subtitleButton = button(NasIcon::subtitlesOff, "player.subtitle", [this] { openMenu(subtitleMenu(), {}, _subtitleButton); });
        _audio = button(NasIcon::audiotrack, "player.audioTrack", [this] { openMenu(audioMenu(), {}, _audio); });
        _volume = button(NasIcon::volumeUp, "player.volume", [this] { showVolume(); });
        _playlistButton = button(NasIcon::playlistPlay, "player.playlist", [this] { showPlaylist(); });
        _info = button(NasIcon::infoOutline, "player.info", [this] { showInfo(); });
        _settings = button(NasIcon::settings, "player.settings", [this] { showSettings(); });
        _more = button(NasIcon::moreHoriz, "common.more", [this] { showMore(); });
        _fullscreen = button(NasIcon::fullscreen, "player.fullscreen", [this] { toggleImmersive(); });
        for (QWidget* w : std::initializer_list<QWidget*>{_quality, _subtitleButton, _audio, _volume, _playlistButton, _info, _settings, _more, _fullscreen})
            right->addWidget(w);
        _rightScroll = new QScrollArea(_bottomBar);
        // The scroll area takes ownership of the strip, which was made without a parent.
        _rightScroll->setWidget(strip);
        // Lets the strip grow to the width of the view, without which the stretch in front of the
        // buttons would have no room to fill.
        _rightScroll->setWidgetResizable(true);
        _rightScroll->setFrameShape(QFrame::NoFrame);
        _rightScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _rightScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Clear over the bar's shade: neither the view nor the strip fills its background.
        _rightScroll->viewport()->setAutoFillBackground(false);
        // Has to follow setWidget(), which switches the fill on for the widget it is given.
        strip->setAutoFillBackground(false);
        // High enough for the 36 px buttons; with both scroll bars off, a taller one would be cut.
        _rightScroll->setFixedHeight(40);
        controls->addWidget(_rightScroll, 1);
        column->addLayout(controls);
    }

    _centerControls = new QWidget(this);
    {
        auto* row = new QHBoxLayout(_centerControls);
        row->setSpacing(24);
        auto* back = button(NasIcon::replay10, "player.rewind10", [this] { runDetached(_state->seekBy(-10)); });
        // The 52 px glyph gets a 68 px disc once backed, against 36 px for the two buttons beside
        // it.
        _centerPlay = new PlayerIconButton(NasIcon::playCircleOutline, QString(), _centerControls, 52);
        ui::keepToolTip(_centerPlay, ui::translated("player.play"));
        // Parented to the row from the start and made without button(), so the click has its own
        // poke().
        connect(_centerPlay, &QToolButton::clicked, this, [this] {
            togglePlay();
            poke();
        });
        auto* forward = button(NasIcon::forward30, "player.forward30", [this] { runDetached(_state->seekBy(30)); });
        // These sit on the picture itself, with no bar's shade under them.
        back->setObjectName(QStringLiteral("playerCenterBack"));
        _centerPlay->setObjectName(QStringLiteral("playerCenterPlay"));
        forward->setObjectName(QStringLiteral("playerCenterForward"));
        for (PlayerIconButton* b : {back, _centerPlay, forward}) b->setBacked(true);
        row->addWidget(back);
        row->addWidget(_centerPlay);
        row->addWidget(forward);
        _centerControls->adjustSize();
    }

    // Stays a child of the page and in no layout, since it has to show while both bars are hidden.
    // relayout() places it in the lower left corner.
    _unlock = button(NasIcon::lock, "player.unlock", [this] { setLocked(false); });
    _boostBadge = darkCard(this, 13, 500);
    _boostBadge->setObjectName(QStringLiteral("playerBoostBadge"));
    ui::keepText(_boostBadge, ui::translated("player.speedBoost"));
    _centerBox = darkCard(this, 20, 600);
    _centerBox->setObjectName(QStringLiteral("playerCenterBox"));
}

// Called by refresh() the first time a session is being prepared. The layer is kept afterwards and
// shown or hidden, not made again.
void PlayerPage::buildPreparingLayer() {
    // Preparing: the first session is being made.
    _preparing = new DarkPanel(209, 0, this);
    _preparing->setObjectName(QStringLiteral("playerPreparing"));
    {
        auto* column = new QVBoxLayout(_preparing);
        column->setAlignment(Qt::AlignCenter);
        auto* spinner = new ui::NasSpinner(36, 4, _preparing);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        auto* title = whiteLabel(_preparing, 16);
        ui::keepText(title, ui::translated("player.preparing"));
        column->addWidget(title, 0, Qt::AlignHCenter);
        _preparingHint = whiteLabel(_preparing, 13, 179);
        _preparingHint->setObjectName(QStringLiteral("playerPreparingHint"));
        _preparingHint->setAlignment(Qt::AlignCenter);
        // The hint wraps at the size refresh() gives it through fitWrapped(), not at the width of
        // the layer.
        _preparingHint->setWordWrap(true);
        column->addWidget(_preparingHint, 0, Qt::AlignHCenter);
        auto* original = new PlayerOutlinedButton(_preparing);
        ui::keepText(original, ui::translated("player.tryOriginal"));
        connect(original, &QPushButton::clicked, this, [this] { _state->tryOriginal(); });
        column->addWidget(original, 0, Qt::AlignHCenter);
    }
    // The resize that ran relayout() may have come before this layer existed, so it takes the
    // page's size itself.
    _preparing->setGeometry(rect());
}

// Called by refresh() at the first error and kept after that. The layer fills the page, while the
// words sit in a centred box whose size fitErrorBox() sets for each message.
void PlayerPage::buildErrorLayer() {
    _errorLayer = new QWidget(this);
    {
        auto* centre = new QVBoxLayout(_errorLayer);
        centre->setAlignment(Qt::AlignCenter);
        // The words lie on a dark box: the picture that stopped behind them may be bright.
        auto* box = new DarkPanel(200, 12, _errorLayer);
        box->setObjectName(QStringLiteral("playerErrorBox"));
        _errorBox = box;
        centre->addWidget(box, 0, Qt::AlignCenter);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(24, 20, 24, 20);
        column->setSpacing(10);
        auto* heading = overlayLabel(box, 16, QColor(0xef, 0x53, 0x50));
        ui::keepText(heading, ui::translated("ui.video.h891441"));
        column->addWidget(heading, 0, Qt::AlignHCenter);
        _errorText = whiteLabel(box, 12, 179);
        _errorText->setObjectName(QStringLiteral("playerErrorText"));
        _errorText->setAlignment(Qt::AlignCenter);
        // Without wrapping the label would report no height for a given width, and the box could
        // not grow with a long message.
        _errorText->setWordWrap(true);
        // Across the box: the box is sized to the words (fitErrorBox), and they wrap only where it must.
        column->addWidget(_errorText);
        auto* back = new PlayerOutlinedButton(box);
        ui::keepText(back, ui::translated("common.back"));
        connect(back, &QPushButton::clicked, this, [this] { FullWindowRoute::closeRouteOf(this); });
        column->addWidget(back, 0, Qt::AlignHCenter);
        auto* hint = whiteLabel(box, 12, 138);
        ui::keepText(hint, ui::translated("ui.video.h4ad584"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        column->addWidget(hint);
    }
    // As with the preparing layer, the size is taken here because no further resize may come.
    _errorLayer->setGeometry(rect());
}

void PlayerPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Sizes come first: refresh() places the cards and wraps the words by the new width.
    relayout();
    refresh();
}

// Places what depends on the page's size alone. The cards, the subtitle and the badge depend on
// their text as well, and are placed by refresh() and refreshProgress().
void PlayerPage::relayout() {
    const QRect all = rect();
    _video->setGeometry(all);
    _frameCover->setGeometry(all);
    _gestures->setGeometry(all);
    // Both layers are made on demand, so either may still be null.
    for (QWidget* layer : {_preparing, _errorLayer})
        if (layer) layer->setGeometry(all);
    // The hint is used and not the current height, so the bar gets its place while it is hidden
    // too.
    const int topHeight = _topBar->sizeHint().height();
    _topBar->setGeometry(0, 0, width(), topHeight);
    const int bottomHeight = _bottomBar->sizeHint().height();
    _bottomBar->setGeometry(0, height() - bottomHeight, width(), bottomHeight);
    // Takes its least size again before it is centred, since the offsets are worked out from its
    // width and height.
    _centerControls->adjustSize();
    _centerControls->move((width() - _centerControls->width()) / 2, (height() - _centerControls->height()) / 2);
    _unlock->move(12, height() - _unlock->sizeHint().height() - 12);
    // The right-hand controls stay anchored at their right end: what does not fit scrolls away on the left.
    if (QScrollBar* bar = _rightScroll->horizontalScrollBar()) bar->setValue(bar->maximum());
}

namespace {

constexpr int kMeasure = 560;  // the widest words over the picture run before they wrap
constexpr int kPageMargin = 16;

// A wrapped line of words over the picture as wide as it needs (with its padding), up to `most`, and as tall as it
// then wraps: laid out at its own width, not a guess that wraps short words.
void fitWrapped(QLabel* label, int most) {
    const QMargins padding = label->contentsMargins();
    // Text 200 px wide with 10 px of padding on both sides gives 222. With `most` at 736 the label
    // is 222 wide and has one line; text of 900 px is held to 736 and wraps.
    const int words = label->fontMetrics().horizontalAdvance(label->text()) + padding.left() + padding.right() + 2;
    const int width = std::min(words, std::max(0, most));
    // Measured free of the size it was given for the last words (a label is never lower than its least height).
    label->setMinimumSize(0, 0);
    // heightForWidth() returns -1 for a label that does not wrap, and the lower bound turns that
    // into 0.
    label->setFixedSize(width, std::max(0, label->heightForWidth(width)));
}

}  // namespace

// Sizes the box to its widest label or button, at most kMeasure plus the margins, and within the
// page. With margins of 24 on each side, words of 150 px give 198. Words of 900 px give 560 + 48 =
// 608, and on a page 400 px wide the room of 400 - 32 = 368 holds it further.
void PlayerPage::fitErrorBox() {
    QLayout* column = _errorBox->layout();
    const QMargins margins = column->contentsMargins();
    int words = 0;
    for (const QLabel* label : _errorBox->findChildren<QLabel*>()) words = std::max(words, label->fontMetrics().horizontalAdvance(label->text()) + 2);
    for (const QWidget* button : _errorBox->findChildren<QPushButton*>()) words = std::max(words, button->sizeHint().width());
    const int room = std::max(0, width() - 2 * kPageMargin);
    const int boxWidth = std::min(std::min(words, kMeasure) + margins.left() + margins.right(), room);
    // The message has just changed; the layout works its sizes out anew before its height is asked
    // for.
    column->activate();
    const int tall = column->hasHeightForWidth() ? column->totalHeightForWidth(boxWidth) : column->totalSizeHint().height();
    _errorBox->setFixedSize(boxWidth, tall);
}

// Brings the whole page in line with the state and the flags; it may be called at any time after
// build(). Callers change their flags first and then call it, and it starts no playback and no
// timer. An error hides everything but its own layer and the picture beneath.
void PlayerPage::refresh() {
    const bool wide = wideLayout();
    const bool failed = _state->error().has_value();
    const bool bars = !failed && _controlsVisible && !_locked;

    // The layer must exist before the message is set below.
    if (failed && !_errorLayer) buildErrorLayer();
    if (_errorLayer) _errorLayer->setVisible(failed);
    if (failed) {
        _errorText->setText(*_state->error());
        // Follows setText(), because the box is measured from the message.
        fitErrorBox();
    }
    // An error wins over preparing, so the two full layers do not show together.
    const bool preparing = !failed && _state->preparing();
    if (preparing && !_preparing) buildPreparingLayer();
    if (_preparing) {
        _preparing->setVisible(preparing);
        _preparingHint->setText(nas::tr(QStringLiteral("player.preparingHint"), {{QStringLiteral("reason"), _state->reasonText()}}));
        // On a page 400 px wide the hint gets at most 368 px, on a page 1000 px wide at most 560.
        fitWrapped(_preparingHint, std::min(kMeasure, width() - 2 * kPageMargin));
    }
    // Left out while the preparing layer is up, which has a spinner of its own.
    _frameCover->setVisible(!failed && !preparing && _state->awaitingFrame());
    const bool status = !failed && !_state->preparing() && (_state->jumping() || _state->switching());
    _statusCard->setVisible(status);
    if (status) {
        // When a jump and a switch run together, the jump is the one named.
        _statusText->setText(t(_state->jumping() ? "player.seekingTarget" : "player.switching"));
        // The new text may be longer or shorter, and the place at the right edge depends on the
        // width.
        _statusCard->adjustSize();
        // Below the top bar while it shows, clear of its buttons.
        _statusCard->move(width() - _statusCard->width() - 16, (bars ? _topBar->sizeHint().height() : 0) + 16);
    }
    _topBar->setVisible(bars);
    _bottomBar->setVisible(bars);
    // The large centre buttons belong to the narrow layout and come and go with the bars.
    _centerControls->setVisible(bars && !wide);
    _topExtras->setVisible(wide);
    _unlock->setVisible(!failed && _locked);
    _boostBadge->setVisible(!failed && _state->speedBoost());
    // isVisible() is also false while the page itself is hidden, so the badge is placed by a
    // refresh that finds the page on screen.
    if (_boostBadge->isVisible()) {
        _boostBadge->adjustSize();
        _boostBadge->move((width() - _boostBadge->width()) / 2, 16);
    }
    // The preview of a drag takes the place of a flash that is still running.
    const QString centre = _dragging ? seekPreviewText() : _flashText.value_or(QString());
    _centerBox->setVisible(!failed && (_dragging || _flashText));
    if (_centerBox->isVisible()) {
        _centerBox->setText(centre);
        _centerBox->adjustSize();
        _centerBox->move((width() - _centerBox->width()) / 2, (height() - _centerBox->height()) / 2);
    }

    const bool playing = !_state->player()->isPaused();
    // The glyph and the tool tip name what a click will do, not what is going on: a pause sign
    // while playing.
    _play->setGlyph(playing ? NasIcon::pause : NasIcon::playArrow);
    ui::setPlainToolTip(_play, t(playing ? "player.pause" : "player.play"));
    _centerPlay->setGlyph(playing ? NasIcon::pauseCircleOutline : NasIcon::playCircleOutline);
    _prev->setVisible(wide && _state->hasPlaylist());
    _next->setVisible(wide && _state->hasPlaylist());
    _loop->setGlyph(loopIcon());
    _rateButton->setText(formatDoubleText(_state->rate()) + QLatin1Char('x'));
    const auto preset = playQualityPresetOf(_state->preset());
    // A preset that is not in the table is shown by its raw name.
    ui::setPlainToolTip(_quality, t("player.quality") + QStringLiteral(" · ") + (preset ? preset->labelFor(_state->codec()) : _state->preset()));
    _subtitleButton->setGlyph(_state->subtitleName() ? NasIcon::subtitles : NasIcon::subtitlesOff);
    // In the narrow layout these give way to the single "more" button below.
    for (QWidget* w : std::initializer_list<QWidget*>{_subtitleButton, _audio, _volume, _info, _settings}) w->setVisible(wide);
    _playlistButton->setVisible(wide && _state->hasPlaylist());
    _more->setVisible(!wide);
    _volume->setGlyph(volumeIcon());
    _fullscreen->setGlyph(_immersive ? NasIcon::fullscreenExit : NasIcon::fullscreen);
    _fullscreen->setActive(_immersive);
    ui::setPlainToolTip(_fullscreen, t(_immersive ? "player.fullscreenExit" : "player.fullscreen"));
    // Comes after the bars are settled, since the subtitle's height over the lower edge depends on
    // whether they show.
    refreshProgress();

    // Stacking, bottom first: picture, gestures, subtitles, status, bars, unlock, badge, centre box, error.
    for (QWidget* w : std::initializer_list<QWidget*>{_gestures, _subtitle, _preparing, _statusCard, _topBar, _centerControls, _bottomBar,
                                                      _unlock, _boostBadge, _centerBox, _errorLayer})
        if (w) w->raise();
}

void PlayerPage::refreshProgress() {
    const qint64 duration = _state->timelineDurationMs();
    const qint64 position = _state->absPositionMs();
    std::optional<qint64> loaded;
    // Without a transcode or a known length the value stays empty and the bar draws no loaded
    // range.
    if (_state->transcoding() && duration >= 1) loaded = _state->loadedEndMs();
    _progress->setTimeline(position, duration, loaded);
    // The position is held within the length: 605000 of 600000 reads "10:00". While the length is
    // unknown it reads "00:00".
    _positionText->setText(formatPlayerTime(duration >= 1 ? std::clamp<qint64>(position, 0, duration) : 0));
    _durationText->setText(formatPlayerTime(duration));

    // No words are shown over an error.
    const QString cue = _state->error() ? QString() : _state->activeCueText();
    _subtitle->setVisible(!cue.isEmpty());
    if (cue.isEmpty()) return;
    // This runs on every position tick, and setting equal text again would only cause needless
    // layout work.
    if (_subtitle->text() != cue) _subtitle->setText(cue);
    // The higher place keeps the words clear of the bottom bar while that shows.
    const int side = 32, bottom = _controlsVisible && !_locked ? 140 : 48;
    fitWrapped(_subtitle, width() - 2 * side);
    // The lower edge is the fixed one, so a cue with more lines grows upwards.
    _subtitle->move((width() - _subtitle->width()) / 2, height() - bottom - _subtitle->height());
}

// Gives the words that are on screen; a cue whose label is hidden, or whose page is, gives an
// empty string.
QString PlayerPage::activeSubtitleShown() const { return _subtitle->isVisible() ? _subtitle->text() : QString(); }

void PlayerPage::togglePlay() { _state->togglePlay(); }

// start() on a running timer begins its interval again.
void PlayerPage::resetHideTimer() { _hideTimer.start(); }

// Called for each hover move as well as for clicks, so the timer is restarted at most once per
// pokeSpacing. With a spacing of 500 ms, pokes at 1000, 1200 and 1600 restart it at 1000 and 1600.
void PlayerPage::poke() {
    const bool wasHidden = !_controlsVisible;
    if (wasHidden) {
        _controlsVisible = true;
        refresh();
    }
    const qint64 now = _env.clockMs ? _env.clockMs() : 0;
    // Controls that were hidden need the restart whatever the spacing: the timer has run out or
    // been stopped, and they would stay up without it.
    if (wasHidden || !_lastPoke || now - *_lastPoke >= _env.timings.pokeSpacing.count()) {
        _lastPoke = now;
        resetHideTimer();
    }
}

void PlayerPage::toggleControls() {
    // A locked page answers no tap; the unlock button is the way out.
    if (_locked) return;
    if (_controlsVisible) {
        // The controls are hidden by hand, so the pending run has nothing left to do.
        _hideTimer.stop();
        _controlsVisible = false;
    } else {
        _controlsVisible = true;
        resetHideTimer();
    }
    refresh();
}

void PlayerPage::setLocked(bool locked) {
    _locked = locked;
    refresh();
    // After unlocking, poke() shows the controls if they had been hidden in the meantime.
    if (!locked) poke();
}

void PlayerPage::doubleTap(QPointF position) {
    if (_locked) return;
    const double w = width();
    if (w > 0) {
        // On a page 1000 px wide, x = 600 or more goes forward 10 s and x = 400 or less goes back
        // 10 s. The part between toggles playback.
        const double r = position.x() / w;
        if (r >= 0.6) return seekByHinted(10);
        if (r <= 0.4) return seekByHinted(-10);
    }
    togglePlay();
    poke();
}

void PlayerPage::seekByHinted(int seconds) {
    runDetached(_state->seekBy(seconds));
    poke();
    // The sign picks the phrase, and the number in it is positive: -10 gives the "back" text with
    // 10.
    flash(seconds > 0 ? nas::tr(QStringLiteral("player.seekForward"), {{QStringLiteral("n"), QString::number(seconds)}})
                      : nas::tr(QStringLiteral("player.seekBack"), {{QStringLiteral("n"), QString::number(-seconds)}}));
}

void PlayerPage::flash(const QString& text) {
    _flashText = text;
    // A second flash during the first replaces the text and gets the full time.
    _flashTimer.start();
    refresh();
}

void PlayerPage::seekDragStart() {
    const qint64 duration = _state->timelineDurationMs();
    // When this returns early `_dragging` stays false, and the update and end of the same gesture
    // then do nothing.
    if (_locked || duration <= 0) return;
    // The start is kept so that playback running on during the drag does not shift the target.
    _dragStartMs = _state->absPositionMs();
    _dragDeltaMs = 0;
    _dragging = true;
    refresh();
}

void PlayerPage::seekDragUpdate(double dx) {
    const double duration = double(_state->timelineDurationMs());
    if (!_dragging || width() <= 0 || duration <= 0) return;
    // A full width of drag covers a quarter of the video, but at least one minute and at most
    // five. For two hours the quarter is 1800000 ms and is cut to 300000, so 100 px on a page 1000
    // px wide move by 30000 ms.
    const double range = std::clamp(duration / 4, 60000.0, 300000.0);
    // `dx` is a step, so the steps are added up. The sum may run past either end of the video; the
    // target is clamped where it is read.
    _dragDeltaMs += dx / width() * range;
    refresh();
}

void PlayerPage::seekDragEnd() {
    if (!_dragging) return;
    const double duration = double(_state->timelineDurationMs());
    // Read before the fields are reset below, because the target and the one-second test both need
    // it.
    const double start = double(_dragStartMs.value_or(0));
    const double target = std::clamp(start + _dragDeltaMs, 0.0, std::max(0.0, duration));
    _dragging = false;
    _dragStartMs.reset();
    _dragDeltaMs = 0;
    // With `_dragging` cleared, this takes the preview off the screen before the seek begins.
    refresh();
    // A drag that ends within a second of its start does not seek: 800 ms forward leaves playback
    // as it is.
    if (std::abs(target - start) < 1000) return;
    runDetached(_state->seekTo(std::llround(target)));
    poke();
}

QString PlayerPage::seekPreviewText() const {
    const double duration = double(_state->timelineDurationMs());
    // The target is clamped but the offset is not. From 5000 ms a drag of -30000 ms reads "00:00
    // -00:30".
    const double target = std::clamp(double(_dragStartMs.value_or(0)) + _dragDeltaMs, 0.0, std::max(0.0, duration));
    // The sign is written apart because formatPlayerTime() gives "--:--" for a negative time.
    const QString sign = _dragDeltaMs >= 0 ? QStringLiteral("+") : QStringLiteral("-");
    return formatPlayerTime(std::llround(target)) + QStringLiteral("  ") + sign + formatPlayerTime(std::llround(std::abs(_dragDeltaMs)));
}

void PlayerPage::toggleImmersive() {
    // Flipped first, since refresh() picks the button's glyph, shade and tool tip from it.
    _immersive = !_immersive;
    poke();
    const QSize video = _state->player()->videoSize();
    // The height goes in before the width, the reverse of the order in QSize.
    if (_immersive) enterPlayerFullscreen(window(), video.height(), video.width());
    else exitPlayerFullscreen(window(), true);
    refresh();
}

void PlayerPage::keyPressEvent(QKeyEvent* event) {
    // A held key counts once, so holding an arrow does not pile up seeks and holding Space does
    // not flicker between play and pause.
    if (event->isAutoRepeat()) return event->ignore();
    switch (event->key()) {
    case Qt::Key_Space:
        togglePlay();
        poke();
        break;
    case Qt::Key_Left: runDetached(_state->seekBy(-10)); break;
    case Qt::Key_Right: runDetached(_state->seekBy(30)); break;
    case Qt::Key_F: toggleImmersive(); break;
    // Any volume above 0 goes to 0, and 0 goes to 100. The earlier volume is not kept: 80 becomes
    // 0 and then 100.
    case Qt::Key_M: runDetached(_state->setVolume(_state->volume() > 0 ? 0 : 100)); break;
    case Qt::Key_Escape:
        if (!_immersive) return event->ignore();  // the route closes the page
        // In full screen the first Escape leaves it; the next one is passed on.
        toggleImmersive();
        break;
    default: return event->ignore();
    }
    event->accept();
}

void PlayerPage::replaceWith(const PlayerPageArgs& args) {
    // Looked up while this page is still in its route.
    FullWindowRoute* route = FullWindowRoute::of(this);
    // This engine pauses now and is gone before the next page opens its own.
    _state->close();
    auto* next = new PlayerPage(args, _env);
    // Set before the new page is shown, because its showEvent() looks at it to decide when to
    // start.
    next->_startAfter = this;
    if (route) route->replacePage(next);
    else {
        // Without a route the new page takes this one's parent and place by itself.
        next->setParent(parentWidget());
        next->setGeometry(geometry());
        next->show();
        // Deleted later and not here: the call comes from a signal of `_state`, a child of this
        // page, which must outlive its own signal.
        deleteLater();
    }
}

// Shows the rows as a popup at `anchor`, or as an action sheet over the page when there is no
// anchor or it is hidden. `title` is used by the sheet alone.
void PlayerPage::openMenu(std::vector<PlayerMenuRow> rows, const QString& title, QWidget* anchor) {
    std::vector<ui::NasMenuEntry> entries;
    for (auto& row : rows) {
        if (row.divider) {
            entries.push_back(ui::NasMenuEntry::divider());
            continue;
        }
        // A row's own icon comes before the check mark, so a checked row with an icon shows the
        // icon.
        const NasIcon icon = row.icon != NasIcon::none ? row.icon : row.checked ? NasIcon::check : NasIcon::none;
        entries.push_back({row.label, icon, row.run});
    }
    if (!anchor || !anchor->isVisible()) {
        ui::NasActionSheet::openOver(std::move(entries), this, title);
        return;
    }
    // A control bar's menu opens at its button: above it, its right edge at the button's, inside the page.
    auto* menu = new ui::NasMenuPopup(entries, this);
    menu->setObjectName(QStringLiteral("playerMenu"));
    menu->adjustSize();
    const QRect page(mapToGlobal(QPoint(0, 0)), size());
    const QPoint buttonTop = anchor->mapToGlobal(QPoint(anchor->width(), 0));
    // All in global coordinates. A button whose right edge is at 900 and a menu 200 px wide give x
    // = 700. right() of a QRect is one less than its left plus its width, hence the + 1. The inner
    // max keeps the upper bound from falling below the lower one when the menu is wider than the
    // page.
    const int x = std::clamp(buttonTop.x() - menu->width(), page.left(), std::max(page.left(), page.right() + 1 - menu->width()));
    // A menu taller than the space above the button starts at the page's top edge and may then
    // cover the button.
    const int y = std::max(page.top(), buttonTop.y() - menu->height());
    menu->popupAt(QPoint(x, y));
}

ui::NasIcon PlayerPage::loopIcon() const {
    // Repeating one video is tested first, so its icon shows even with shuffle on.
    if (_state->loopMode() == PlayerLoopMode::single) return NasIcon::repeatOne;
    if (_state->loopMode() == PlayerLoopMode::loop || _state->shuffle()) return NasIcon::repeat;
    return NasIcon::formatListNumbered;
}

ui::NasIcon PlayerPage::volumeIcon() const {
    const double v = _state->volume();
    // 0 is off, 49 is low and 50 is already the full sign.
    return v <= 0 ? NasIcon::volumeOff : v < 50 ? NasIcon::volumeDown : NasIcon::volumeUp;
}

std::vector<PlayerMenuRow> PlayerPage::qualityMenu() {
    const auto current = playQualityPresetOf(_state->preset());
    const QString label = current ? current->labelFor(_state->codec()) : _state->preset();
    // The first row names the current quality and has an empty action.
    std::vector<PlayerMenuRow> rows{{nas::tr(QStringLiteral("player.qualityHint"), {{QStringLiteral("preset"), label}}), false, {}}};
    // The actions are kept by the menu and may run when the page is gone; the guarded pointer is
    // then null and they do nothing. The other menus below do the same.
    QPointer<PlayerPage> self(this);
    for (const auto& preset : presetsForSource(_state->sourceHeight())) {
        // The action needs a copy of its own, as the loop's reference ends with the loop.
        const QString id = preset.id;
        rows.push_back({preset.labelFor(_state->codec()), id == _state->preset(), [self, id] {
                            if (self) runDetached(self->_state->switchQuality(id));
                        }});
    }
    // The fourth field marks a divider, here between the presets and the codecs.
    rows.push_back({{}, false, {}, true});
    for (const auto& codec : playCodecs()) {
        const QString id = codec.id;
        rows.push_back({codec.label, id == _state->codec(), [self, id] {
                            // Keeps the preset in force at the moment of the click and changes the
                            // codec alone.
                            if (self) runDetached(self->_state->switchQuality(self->_state->preset(), id));
                        }});
    }
    return rows;
}

std::vector<PlayerMenuRow> PlayerPage::subtitleMenu() {
    QPointer<PlayerPage> self(this);
    // Makes the action for one value: "off", "auto" or the name of a file.
    auto choose = [self](QString value) {
        return [self, value] {
            if (!self) return;
            runDetached(self->_state->chooseSubtitleValue(value));
            self->poke();
        };
    };
    const auto& files = _state->subtitles();
    std::vector<PlayerMenuRow> rows{{t("ui.video.023"), !_state->subtitleName(), choose(QStringLiteral("off"))}};
    // Offered from two files on, where there is a choice to make; its row carries no check mark.
    if (files.size() >= 2) rows.push_back({t("ui.video.024"), false, choose(QStringLiteral("auto"))});
    // With no subtitle chosen the name is empty as an optional and equals no file, so the "off"
    // row is the checked one.
    for (const auto& file : files) rows.push_back({PlayerPageState::subLabel(file), file.name == _state->subtitleName(), choose(file.name)});
    if (files.empty()) rows.push_back({t("player.noSubtitles"), false, {}});
    rows.push_back({{}, false, {}, true});
    rows.push_back({t("player.subtitleSearch"), false, [self] {
                        if (!self) return;
                        self->showSubtitleSearch();
                        self->poke();
                    },
                    false, NasIcon::search});
    return rows;
}

std::vector<PlayerMenuRow> PlayerPage::audioMenu() {
    QPointer<PlayerPage> self(this);
    auto choose = [self](qint64 value) {
        return [self, value] {
            if (!self) return;
            runDetached(self->_state->chooseAudio(value));
            self->poke();
        };
    };
    std::vector<PlayerMenuRow> rows;
    // The state's own list comes first; the engine's tracks are asked for when it is empty. The
    // value passed on differs: the track's own index here, its place among the audio tracks below.
    if (!_state->audioTracks().empty()) {
        for (const auto& track : _state->audioTracks()) {
            const std::optional<int> channels = track.channels ? std::optional<int>(int(*track.channels)) : std::nullopt;
            rows.push_back({audioTrackLabel(int(track.index), track.language, track.title.value_or(QString()), track.codec.value_or(QString()), channels,
                                            track.channelLayout),
                            track.index == _state->audioIndex(), choose(track.index)});
        }
        return rows;
    }
    // Counts audio tracks alone: of video, audio, audio the last two get 0 and 1. A track with
    // neither title nor language is labelled from 1, so the first reads "1".
    qint64 position = 0;
    for (const MpvTrack& track : _state->player()->tracks()) {
        if (track.type != QLatin1String("audio")) continue;
        const QString label = !track.title.isEmpty() ? track.title : !track.language.isEmpty() ? track.language : QString::number(position + 1);
        rows.push_back({label, track.selected, choose(position)});
        ++position;
    }
    if (rows.empty()) rows.push_back({t("player.noAudioTracks"), false, {}});
    return rows;
}

std::vector<PlayerMenuRow> PlayerPage::rateMenu() {
    QPointer<PlayerPage> self(this);
    std::vector<PlayerMenuRow> rows;
    for (double rate : {0.5, 0.75, 1.0, 1.25, 1.5, 2.0})
        rows.push_back({formatDoubleText(rate) + QLatin1Char('x'), rate == _state->rate(), [self, rate] {
                            if (self) runDetached(self->_state->setRate(rate));
                        }});
    return rows;
}

// Each row sets mode and shuffle together, so a choice leaves nothing over from the one before.
// Shuffle is stored as the loop mode with the flag on, and for that reason the "all" row is
// checked only while the flag is off.
std::vector<PlayerMenuRow> PlayerPage::loopMenu() {
    QPointer<PlayerPage> self(this);
    auto set = [self](PlayerLoopMode mode, bool shuffle) {
        return [self, mode, shuffle] {
            if (!self) return;
            runDetached(self->_state->setLoop(mode, shuffle));
            self->poke();
        };
    };
    const PlayerLoopMode mode = _state->loopMode();
    const bool shuffle = _state->shuffle();
    return {{t("player.loopSequence"), mode == PlayerLoopMode::none && !shuffle, set(PlayerLoopMode::none, false)},
            {t("player.loopSingle"), mode == PlayerLoopMode::single, set(PlayerLoopMode::single, false)},
            {t("player.loopAll"), mode == PlayerLoopMode::loop && !shuffle, set(PlayerLoopMode::loop, false)},
            {t("player.loopShuffle"), shuffle, set(PlayerLoopMode::loop, true)}};
}

}  // namespace nas

#include "moc_player_page.cpp"
