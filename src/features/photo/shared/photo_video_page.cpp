/*
 * Plays one video on a full page with controls laid over the picture. Player signals update a few
 * members (position, duration, playing, buffering, error) and each then calls refresh, which
 * derives the state of the widgets from them. User input goes the other way, straight to the
 * player, and comes back as signals. The page stacks its layers by hand, so layoutLayers must run
 * whenever the size changes or a layer is added. The player must outlive the surface that draws
 * from it.
 */
#include "features/photo/shared/photo_video_page.h"

#include "core/api_session.h"
#include "core/player/mpv_player.h"
#include "core/player/playback_error_text.h"
#include "core/player/surface/video_surface_choice.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "shell/full_window_route.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas {

// The thin seek bar: the played share of the length, dragged or clicked to seek.
class PhotoVideoSlider : public QWidget {
public:
    // `onSeek` must hold a callable, since seekAt calls it without a check.
    explicit PhotoVideoSlider(std::function<void(double)> onSeek) : _onSeek(std::move(onSeek)) {
        setObjectName(QStringLiteral("videoSlider"));
        setFixedHeight(24);
        setCursor(Qt::PointingHandCursor);
    }
    // Moves the knob without calling _onSeek, so playback progress can be shown without causing a
    // seek.
    void setValue(double value) {
        _value = std::clamp(value, 0.0, 1.0);
        update();
    }
    double value() const { return _value; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset of 6 on both sides equals the knob's radius, so the knob is not cut off at
        // either end.
        const QRectF track(6, height() / 2.0 - 1.5, width() - 12, 3);
        painter.fillRect(track, QColor(255, 255, 255, 70));
        // Without a usable length only the empty track is drawn, with no played part and no knob.
        if (!isEnabled()) return;
        QRectF played = track;
        played.setWidth(track.width() * _value);
        painter.fillRect(played, Qt::white);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(played.right(), track.center().y()), 6, 6);
    }
    void mousePressEvent(QMouseEvent* event) override { seekAt(event->position().x()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        // A move event carries no single button, so the held buttons are tested.
        if (event->buttons() & Qt::LeftButton) seekAt(event->position().x());
    }

private:
    void seekAt(double x) {
        if (!isEnabled()) return;
        // Reverses the mapping used for painting: at a width of 212 the track is 200 long, and x =
        // 56 gives 50 / 200 = 0.25. The max avoids a division by zero on a very narrow bar.
        // setValue clamps, so a drag past either end reports exactly 0 or 1.
        setValue((x - 6) / std::max(1.0, width() - 12.0));
        _onSeek(_value);
    }
    std::function<void(double)> _onSeek;
    double _value = 0;
};

namespace {

// The control layer: a gradient that darkens the top and the bottom behind the two rows of controls.
class ControlsLayer : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient shade(0, 0, 0, height());
        // The shade fades out over the top fifth and returns over the bottom quarter, leaving the
        // middle of the picture untouched.
        shade.setColorAt(0, QColor(0, 0, 0, 150));
        shade.setColorAt(0.2, QColor(0, 0, 0, 0));
        shade.setColorAt(0.75, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 170));
        painter.fillRect(rect(), shade);
    }
    // A click on the layer itself (not on a control) hides the controls.
    void mousePressEvent(QMouseEvent* event) override { event->ignore(); }
};

ui::NasIconButton* whiteButton(ui::NasIcon icon, int box, const QString& tooltip, const char* name, std::function<void()> onPressed) {
    // The radius is half the box, which makes the button round; a box of 40 gets an icon of 26 and
    // a radius of 20.
    auto* button = new ui::NasIconButton(icon, {.box = box, .iconSize = box * 2 / 3, .radius = box / 2.0, .iconColor = QColor(Qt::white)},
                                         tooltip, std::move(onPressed));
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

QString photoVideoClock(double seconds) {
    // A length or position that is not finite, or is zero or negative, reads as "00:00".
    const qint64 total = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    // 3725 s gives h = 1, m = 62 - 60 = 2 and s = 3725 - 3720 = 5, shown as "1:02:05". Below an
    // hour the hour part is left out, so 65 s is "01:05".
    const qint64 h = total / 3600, m = total / 60 - 60 * h, s = total - 60 * (total / 60);
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    return h == 0 ? mm + u':' + ss : QString::number(h) + u':' + mm + u':' + ss;
}

// One shared instance. Each page takes a copy when it is built, so a change affects only pages
// created afterwards.
PhotoVideoPage::Options& PhotoVideoPage::defaultOptions() {
    static Options options;
    return options;
}

PhotoVideoPage::PhotoVideoPage(PhotoContext context, Params params, QWidget* parent)
    : PhotoVideoPage(context, std::move(params), defaultOptions(), parent) {}

PhotoVideoPage::PhotoVideoPage(PhotoContext context, Params params, Options options, QWidget* parent)
    : QWidget(parent), _context(context), _params(std::move(params)), _options(std::move(options)) {
    setObjectName(QStringLiteral("photoVideoPage"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then does not clear the background before painting, so paintEvent has to cover the whole
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _player = std::make_unique<MpvPlayer>(_options.player);
    // The bearer header goes with addresses of the session's own server only.
    _player->setSessionHeaders(QUrl(_context.session->baseUrl()), _context.authHeaders());

    if (_options.surface) {
        QWidget* surface = makeVideoSurface(_player.get(), this);
        // Clicks on the picture pass through to the page, which toggles the controls.
        surface->setAttribute(Qt::WA_TransparentForMouseEvents);
        _surface = surface;
    }
    _spinner = new ui::NasSpinner(40, 3, this);
    // Must come before the signal handlers and refresh, which use the overlay's labels, buttons
    // and slider unchecked.
    buildOverlay();
    _bigPlay = whiteButton(ui::NasIcon::playCircle, 88, nas::tr(QStringLiteral("photo.video.play")), "videoBigPlay", [this] { toggle(); });
    // A child of the page and not of the overlay, so it does not fade with the controls and can
    // still be clicked while they are hidden.
    _bigPlay->setParent(this);

    MpvPlayer* p = _player.get();
    // Playing is computed from three player states at once, because a change in one of them does
    // not settle it: an unpaused player may have no file yet or may stand at the end.
    const auto playingNow = [p] { return p->isLoaded() && !p->isPaused() && !p->isEofReached(); };
    // Every update lands on this page only while it exists: the player goes with it.
    connect(p, &MpvPlayer::pausedChanged, this, [this, playingNow] { _playing = playingNow(); refresh(); });
    connect(p, &MpvPlayer::eofReachedChanged, this, [this, playingNow] { _playing = playingNow(); refresh(); });
    connect(p, &MpvPlayer::fileLoaded, this, [this, playingNow] { _playing = playingNow(); refresh(); });
    connect(p, &MpvPlayer::positionChanged, this, [this](double s) { _position = s; refresh(); });
    connect(p, &MpvPlayer::durationChanged, this, [this](double s) { _duration = s; refresh(); });
    // Playback that has restarted clears the buffering flag, which also takes the spinner away.
    connect(p, &MpvPlayer::playbackRestarted, this, [this] { _buffering = false; refresh(); });
    connect(p, &MpvPlayer::bufferingChanged, this, [this](bool b) { _buffering = b; refresh(); });
    connect(p, &MpvPlayer::errorOccurred, this, &PhotoVideoPage::onError);
    // The picture plays on without sound: the user is told why it is silent.
    connect(p, &MpvPlayer::audioOutputMissing, this, [this] { ui::NasSnack::show(this, ui::translated(QStringLiteral("player.noAudioOutput"))); });

    _fade.setDuration(150);
    connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // The cast relies on buildOverlay having given the overlay exactly this kind of effect.
        static_cast<QGraphicsOpacityEffect*>(_overlay->graphicsEffect())->setOpacity(v.toDouble());
    });
    refresh();
    // Opens once the page has been drawn.
    QTimer::singleShot(0, this, [this] { _player->open(_params.url); });
}

PhotoVideoPage::~PhotoVideoPage() {
    // The surface was built on the player, so it goes first. Left to QWidget's own child cleanup
    // it would be deleted after the members, with the player already gone.
    delete _surface.data();
    _player.reset();
}

void PhotoVideoPage::buildOverlay() {
    _overlay = new ControlsLayer(this);
    _overlay->setObjectName(QStringLiteral("videoControls"));
    auto* effect = new QGraphicsOpacityEffect(_overlay);
    effect->setOpacity(1);
    _overlay->setGraphicsEffect(effect);
    auto* column = new QVBoxLayout(_overlay);
    column->setContentsMargins(12, 10, 12, 12);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(whiteButton(ui::NasIcon::close, 40, nas::tr(QStringLiteral("common.close")), "videoClose", [this] { closePage(); }));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    // The title is read once here, so _params must be filled before the overlay is built.
    ui::NasElidedLabel* title = ui::makeLabel(_params.title, 15, QFont::DemiBold, QColor(Qt::white));
    title->setObjectName(QStringLiteral("videoTitle"));
    titles->addWidget(title);
    if (_params.subtitle) {
        ui::NasElidedLabel* subtitle = ui::makeLabel(*_params.subtitle, 12, QFont::Normal, QColor(255, 255, 255, 190));
        subtitle->setObjectName(QStringLiteral("videoSubtitle"));
        titles->addWidget(subtitle);
    }
    top->addLayout(titles, 1);
    column->addLayout(top);
    column->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    _toggleButton = whiteButton(ui::NasIcon::playArrow, 40, nas::tr(QStringLiteral("photo.video.play")), "videoToggle", [this] { toggle(); });
    bottom->addWidget(_toggleButton);
    _positionLabel = ui::makeLabel(photoVideoClock(0), 12, QFont::Normal, QColor(Qt::white));
    _positionLabel->setObjectName(QStringLiteral("videoPosition"));
    bottom->addWidget(_positionLabel);
    // The slider knows only a share from 0 to 1; the page turns it into a time.
    _slider = new PhotoVideoSlider([this](double share) { seekToShare(share); });
    bottom->addWidget(_slider, 1);
    _durationLabel = ui::makeLabel(photoVideoClock(0), 12, QFont::Normal, QColor(Qt::white));
    _durationLabel->setObjectName(QStringLiteral("videoDuration"));
    bottom->addWidget(_durationLabel);
    bottom->addWidget(whiteButton(ui::NasIcon::replay10, 40, nas::tr(QStringLiteral("photo.video.back10")), "videoBack10", [this] { replayTenSeconds(); }));
    column->addLayout(bottom);
}

void PhotoVideoPage::onError(const QString& message) {
    // Audio output trouble leaves the picture playing.
    if (message.isEmpty() || message.contains(QLatin1String("audio"))) return;
    // The words are stored before refresh runs, because refresh copies them into the error view.
    // That view is built once, so the first failure stays on screen even if another message
    // follows.
    _error = message;
    _errorWords = playbackFailure(message);
    refresh();
}

QString PhotoVideoPage::positionText() const { return photoVideoClock(_position); }
QString PhotoVideoPage::durationText() const { return photoVideoClock(_duration); }

void PhotoVideoPage::toggle() {
    // Asks the player itself and not _playing, which changes only when a signal arrives.
    if (_player->isLoaded() && !_player->isPaused() && !_player->isEofReached()) {
        _player->pause();
        return;
    }
    // At the end the engine holds the last frame paused: playing on from there would end again at once.
    if (_player->isEofReached()) _player->seek(0);
    _player->play();
}

// From 25 s this goes to 15 s, and from 4 s to the start.
void PhotoVideoPage::replayTenSeconds() { _player->seek(std::max(0.0, _position - 10)); }

void PhotoVideoPage::seekToShare(double share) {
    // Until a length of at least one millisecond is known a share has no meaning, and the request
    // is ignored.
    const qint64 durationMs = qint64(_duration * 1000);
    if (durationMs <= 0) return;
    // Rounds to whole milliseconds: a share of 0.25 of 90.5 s is 22625 ms, so the seek goes to
    // 22.625 s.
    _player->seek(double(std::llround(std::clamp(share, 0.0, 1.0) * double(durationMs))) / 1000.0);
}

void PhotoVideoPage::toggleControls() {
    _controlsVisible = !_controlsVisible;
    // The overlay is faded and not hidden, so at opacity 0 it would still catch clicks. With this
    // attribute they reach the page, whose press handler brings the controls back.
    _overlay->setAttribute(Qt::WA_TransparentForMouseEvents, !_controlsVisible);
    for (QWidget* child : _overlay->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents, !_controlsVisible);
    _fade.stop();
    // Starts from the current opacity, so a second click in mid-fade turns the fade round without
    // a jump.
    _fade.setStartValue(static_cast<QGraphicsOpacityEffect*>(_overlay->graphicsEffect())->opacity());
    _fade.setEndValue(_controlsVisible ? 1.0 : 0.0);
    _fade.start();
    keepSubtitlesAboveTheBar();
}

void PhotoVideoPage::keepSubtitlesAboveTheBar() {
    // The engine draws a film's own subtitles at the foot of the surface, which the play bar covers while it shows.
    if (!_controlsVisible || height() <= 0) {
        _player->setSubtitleMargin(MpvPlayer::kDefaultSubtitleMargin);
        return;
    }
    // The button's position is read next. Activating the layout applies a new overlay size at
    // once, where a pending layout would leave the old position.
    _overlay->layout()->activate();
    constexpr int kGap = 8;
    const int barTop = _toggleButton->mapTo(this, QPoint()).y();
    const int room = height() - barTop + kGap;
    // The margin is scaled from the page's height to a height of 720. On a page 1080 high with the
    // bar's top at 1020, room is 60 + 8 = 68, and 68 * 720 / 1080 = 45.3 is rounded up to 46. The
    // default stays the lower limit.
    _player->setSubtitleMargin(std::max(MpvPlayer::kDefaultSubtitleMargin, int(std::ceil(room * 720.0 / height()))));
}

void PhotoVideoPage::closePage() {
    // When no route reports closing the page, the page closes itself as a plain widget.
    if (!FullWindowRoute::closeRouteOf(this)) close();
}

// Brings the widgets in line with the members and can be called at any time after construction of
// the overlay, as often as needed. The error view is the one thing it creates, on the first call
// after a failure.
void PhotoVideoPage::refresh() {
    const bool failed = _error.has_value();
    if (failed && !_errorView) {
        if (_surface) _surface->hide();
        _errorView = new QWidget(this);
        _errorView->setObjectName(QStringLiteral("videoError"));
        // The view covers the page, so it lets clicks through to the layers and the page beneath.
        _errorView->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* column = new QVBoxLayout(_errorView);
        column->addStretch(1);
        column->addWidget(new PhotoIcon(ui::NasIcon::errorOutline, 48, QColor(255, 255, 255, 200)), 0, Qt::AlignHCenter);
        ui::NasElidedLabel* text = ui::makeLabel({}, 14, QFont::Normal, QColor(Qt::white));
        // The lambda keeps its own copy of the words and translates when called, so the sentence
        // can be built again later.
        ui::keepText(text, [words = _errorWords] { return nas::tr(QStringLiteral("photo.video.failed"), {{QStringLiteral("error"), words()}}); });
        text->setObjectName(QStringLiteral("videoErrorText"));
        text->setAlignment(Qt::AlignHCenter);
        text->setWrapping(true);
        column->addWidget(text);
        column->addStretch(1);
        // A child added to a page that is already visible stays hidden until it is shown.
        // layoutLayers then gives it a size and its place in the stack.
        _errorView->show();
        layoutLayers();
    }
    // At most one of the spinner, the big play button and the error view shows at a time: failure
    // beats buffering, and buffering beats the paused state.
    _spinner->setVisible(_buffering && !failed);
    _bigPlay->setVisible(!_playing && !_buffering && !failed);
    _toggleButton->setIcon(_playing ? ui::NasIcon::pause : ui::NasIcon::playArrow);
    _toggleButton->setToolTip(nas::tr(_playing ? QStringLiteral("photo.video.pause") : QStringLiteral("photo.video.play")));
    _positionLabel->setText(positionText());
    _durationLabel->setText(durationText());
    // Below one millisecond the slider is disabled, which also keeps the division below away from
    // zero. A position of 30 s in 120 s gives 0.25.
    const qint64 durationMs = qint64(_duration * 1000);
    _slider->setEnabled(durationMs > 0);
    _slider->setValue(durationMs > 0 ? double(qint64(_position * 1000)) / double(durationMs) : 0);
}

void PhotoVideoPage::layoutLayers() {
    const QRect all = rect();
    if (_surface) _surface->setGeometry(all);
    if (_errorView) _errorView->setGeometry(all);
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
    _overlay->setGeometry(all);
    // Runs after the overlay has its new size, since the subtitle margin is measured from the
    // bar's position in it.
    keepSubtitlesAboveTheBar();
    _bigPlay->move((width() - _bigPlay->width()) / 2, (height() - _bigPlay->height()) / 2);
    // The raises run from bottom to top. The overlay lies above the error view, so the close
    // button works after a failure, and the big play button comes last so that the overlay does
    // not take its clicks.
    if (_errorView) _errorView->raise();
    _spinner->raise();
    _overlay->raise();
    _bigPlay->raise();
}

void PhotoVideoPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutLayers();
}

void PhotoVideoPage::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

void PhotoVideoPage::mousePressEvent(QMouseEvent* event) {
    // Presses arrive here from the bare picture, from the control layer, which ignores them, and
    // through the layers that are transparent to the mouse.
    if (event->button() == Qt::LeftButton) toggleControls();
}

void PhotoVideoPage::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Space and Escape end here; other keys go to the base class, which lets them travel on to the
    // parent.
    case Qt::Key_Space: toggle(); return;
    case Qt::Key_Escape: closePage(); return;
    default: QWidget::keyPressEvent(event);
    }
}

}  // namespace nas

#include "moc_photo_video_page.cpp"
