/*
 * Shows one library item at a time on black and pages through the list by key, wheel, drag or a
 * click near a side. _index is the item on show; _go() changes it, starts the slide and calls
 * settle(), which makes _pictures hold just that item and its neighbours. A held picture arrives
 * in two stages: the loader delivers a screen-sized decode, then preparePictures() scales it in
 * the background to the exact size on the page. paintPage() draws the best stage available. Delete
 * and download run as coroutines that can outlast the page, so they check a QPointer after
 * waiting.
 */
#include "features/video/folders/video_media_viewer_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_download_io.h"
#include "features/video/cards/video_card_facts.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/api/background_work.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_series.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/images/cover_tile.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/plain_text.h"
#include "shell/full_window_route.h"

#include <QEasingCurve>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

// Shares of the page width: at 1000 px a click left of 160 or right of 840 turns the page, and a
// drag must exceed 150 px to do so.
constexpr double kSideZone = 0.16;
constexpr double kSideButton = 52;
constexpr double kSwipeShare = 0.15;
// Qt gives wheel angles in eighths of a degree, so the usual 15 degree notch reads as 120.
constexpr int kWheelNotch = 120;

using nas::t;



QString fileDownloadUrl(const QString& base, const QString& path) { return base + QStringLiteral("/api/v1/files/download?path=") + videoQueryEncoded(path); }

// Scales to the largest size that fits and centres it: 4000 x 3000 in a 1600 x 900 box becomes
// 1200 x 900 with 200 px free on either side. An empty size has no ratio to keep and gives a null
// rectangle.
QRectF fittedInside(QSizeF size, const QRectF& box) {
    if (size.isEmpty()) return {};
    const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

// The button is made without a parent; adding it to the bar's layout hands it to the bar.
ui::NasIconButton* barButton(ui::NasIcon icon, const QString& tooltip, const char* name, std::function<void()> onPressed) {
    auto* button = new ui::NasIconButton(icon, {.box = 40, .iconSize = 22, .radius = 20, .iconColor = QColor(Qt::white)}, tooltip,
                                         std::move(onPressed));
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

// The order matters towards the end: syncTopBar() writes to both labels, and settle() starts
// loading at once, so the labels and _loader must be set by then.
VideoMediaViewerPage::VideoMediaViewerPage(ApiSession& session, std::vector<VideoItem> items, int index, QWidget* parent,
                                           ui::NasImageLoader* loader, Mode mode)
    : QWidget(parent), _session(session), _items(std::move(items)), _mode(mode) {
    setObjectName(QStringLiteral("videoMediaViewer"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background for this widget, so paintEvent() has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    grabGesture(Qt::PinchGesture);
    // The empty list is handled apart because std::clamp must not be given an upper bound of -1.
    _index = _items.empty() ? 0 : std::clamp(index, 0, int(_items.size()) - 1);
    if (!loader) {
        // Its own loader keeps no cache: the pictures held here are the only full-size decodes.
        ui::NasImageLoader::Options options;
        options.cacheBytes = 1;
        options.maxConcurrent = 3;
        ApiSession* s = &_session;
        // The address and the headers are read from the session on each call of this function, not
        // frozen when the viewer opens.
        _ownLoader = std::make_unique<ui::NasImageLoader>(
            [s] { return ui::NasImageLoader::Session{QUrl(s->baseUrl()), s->authHeaders()}; }, options);
        loader = _ownLoader.get();
    }
    _loader = loader;

    _topBar = new QWidget(this);
    _topBar->setObjectName(QStringLiteral("videoMediaViewerBar"));
    auto* row = new QHBoxLayout(_topBar);
    row->setContentsMargins(12, 8, 8, 20);
    row->setSpacing(10);
    _position = new QLabel;
    _position->setObjectName(QStringLiteral("videoMediaViewerPosition"));
    _title = new QLabel;
    _title->setObjectName(QStringLiteral("videoMediaViewerTitle"));
    ui::usePlainText(_title);
    // With the horizontal size hint ignored, a long title is cut off instead of forcing the bar
    // and its buttons wider than the page.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (QLabel* label : {_position, _title}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
    }
    QFont strong = _position->font();
    strong.setWeight(QFont::DemiBold);
    _position->setFont(strong);
    row->addWidget(_position);
    row->addWidget(_title, 1);
    QPointer<VideoMediaViewerPage> self(this);
    if (_mode == Mode::list) {
        row->addWidget(barButton(ui::NasIcon::download, t("video.media.download"), "videoMediaViewerDownload", [self] {
            if (self) runDetached(self->_download());
        }));
        row->addWidget(barButton(ui::NasIcon::deleteIcon, t("video.media.delete"), "videoMediaViewerDelete", [self] {
            if (self) runDetached(self->_delete());
        }));
    } else {
        // The label is hidden but still exists, since syncTopBar() sets its text in both modes.
        _position->hide();
    }
    row->addWidget(barButton(ui::NasIcon::close, t("video.media.close"), "videoMediaViewerClose", [self] {
        if (self) self->closeViewer();
    }));
    _topBar->setVisible(!_items.empty());

    _hint = new QLabel(t("video.media.viewerHint"), this);
    _hint->setObjectName(QStringLiteral("videoMediaViewerHint"));
    _hint->setAlignment(Qt::AlignCenter);
    // Clicks and drags that start on the hint have to reach the page beneath it.
    _hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette hp = _hint->palette();
    hp.setColor(QPalette::WindowText, QColor(255, 255, 255, 140));
    _hint->setPalette(hp);
    QFont small = _hint->font();
    small.setPixelSize(12);
    _hint->setFont(small);
    _hint->setVisible(!_items.empty() && _mode == Mode::list);

    _slide.setDuration(kStepMs);
    _slide.setEasingCurve(QEasingCurve::OutCubic);
    _slide.setStartValue(0.0);
    _slide.setEndValue(1.0);
    connect(&_slide, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Runs only when a slide reaches its end; stop() halfway does not emit finished, so a slide
    // that _go() restarts keeps the values just set for it.
    connect(&_slide, &QVariantAnimation::finished, this, [this] {
        _slideFrom = -1;
        _slideDirection = 0;
        update();
    });
    syncTopBar();
    settle();
}

// The pictures and their load tickets go while the loader and the other members still exist,
// whatever the order in which members are destroyed.
VideoMediaViewerPage::~VideoMediaViewerPage() {
    _slide.stop();
    _pictures.clear();
}

// The remainder keeps the sign of its left side in C++, hence the second step: for 5 items, -1
// gives -1 + 5 = 4, and 5 gives 0. An empty list gives 0 instead of dividing by zero.
int VideoMediaViewerPage::wrap(int index) const {
    const int n = count();
    return n == 0 ? 0 : ((index % n) + n) % n;
}

QString VideoMediaViewerPage::positionText() const {
    if (_items.empty()) return QStringLiteral("—");
    return QString::number(_index + 1) + QStringLiteral(" / ") + QString::number(count());
}

// Points into _items; code that waits before using the item takes a copy.
const VideoItem* VideoMediaViewerPage::current() const { return _items.empty() ? nullptr : &_items[size_t(_index)]; }

// Needs both stages, the decode and a prepared tile. The tile may still be of an earlier size;
// paintPage() compares sizes for itself.
bool VideoMediaViewerPage::pictureReady(int index) const {
    const auto it = _pictures.find(index);
    return it != _pictures.end() && !it->second.image.isNull() && !it->second.prepared.isNull();
}

bool VideoMediaViewerPage::currentShown() const { return pictureReady(_index); }

// Measured by the screen rather than the window, so that enlarging the window needs no second
// load. A 1920 x 1080 screen at ratio 1.5 gives 2880 x 1620; without a screen the same area is
// assumed at ratio 1.
QSize VideoMediaViewerPage::decodeSize() const {
    const QScreen* display = screen();
    const double ratio = display ? display->devicePixelRatio() : 1.0;
    const QSize area = display ? display->geometry().size() : QSize(1920, 1080);
    return QSize(int(std::lround(std::max(area.width(), width()) * ratio)), int(std::lround(std::max(area.height(), height()) * ratio)));
}

// A picture is fetched as the file itself, a video only as a still image, which is why the two are
// painted differently.
QString VideoMediaViewerPage::pictureUrl(const VideoItem& item) const {
    if (isPicture(item))
        return _session.baseUrl() + QStringLiteral("/api/v1/files/download?path=") + videoQueryEncoded(item.path) + QStringLiteral("&inline=1");
    return videoPosterUrl(_session.baseUrl(), item, QStringLiteral("fanart"));
}

// Has to follow every change of _index; otherwise the new page may have no picture held or
// requested.
void VideoMediaViewerPage::settle() {
    holdNeighbours();
    update();
}

void VideoMediaViewerPage::holdNeighbours() {
    if (_items.empty()) {
        _pictures.clear();
        return;
    }
    // The current item first, then the next and the previous one; everything else is let go.
    std::vector<int> wanted{_index};
    // Short lists make the neighbours coincide: with two items both steps lead to the same one,
    // with a single item both lead back to the current one. The search keeps each index once.
    for (const int step : {1, -1})
        if (const int other = wrap(_index + step); std::find(wanted.begin(), wanted.end(), other) == wanted.end()) wanted.push_back(other);
    for (auto it = _pictures.begin(); it != _pictures.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->first) == wanted.end()) it = _pictures.erase(it);
        else ++it;
    }
    const int decodeWidth = decodeSize().width();
    const QMap<QString, QString> headers = videoArtHeaders(_session.token());
    for (const int index : wanted) {
        // An entry that is still held is left alone, whether loading, loaded or failed. A failed
        // picture is therefore asked for again only after paging has dropped it.
        if (_pictures.count(index)) continue;
        Picture& picture = _pictures[index];
        // The address is stored before the load starts because the callback compares it with its
        // own copy.
        picture.url = pictureUrl(_items[size_t(index)]);
        const QString url = picture.url;
        picture.ticket = _loader->load(QUrl(url), headers, decodeWidth, [this, index, url](const QImage& image) {
            // By the time the image arrives the user may have paged on, so the entry is looked up
            // again instead of being kept by reference; an answer for a dropped entry is ignored.
            const auto it = _pictures.find(index);
            if (it == _pictures.end() || it->second.url != url) return;
            it->second.image = image;
            // A null image is how the loader reports a failure.
            it->second.failed = image.isNull();
            preparePictures();
            update();
            if (index == _index && !image.isNull()) emit pictureShown(index);
        });
    }
}

// Scaling a large decode on each repaint would be slow, so it is done once per size on a worker
// thread. Called when an image arrives and when the page is resized.
void VideoMediaViewerPage::preparePictures() {
    const double ratio = devicePixelRatioF();
    for (auto& [index, picture] : _pictures) {
        if (picture.image.isNull()) continue;
        // Measured at zoom 1 without pan or shift, in device pixels: a 1200 x 900 box at ratio 2
        // needs 2400 x 1800. A zoomed picture therefore does not match and is drawn from the full
        // decode.
        const QSize pixels = (pictureRect(&picture, _items[size_t(index)], 0, 1, QPointF()).size() * ratio).toSize();
        if (pixels.isEmpty() || picture.preparedFor == pixels) continue;
        // Set when the work starts, not when it ends, so that a second call for the same size does
        // not start it again.
        picture.preparedFor = pixels;
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url = picture.url, pixels] {
            watcher->deleteLater();
            // The entry may have been dropped or resized meanwhile. Matching both address and size
            // discards a late result for an older size.
            for (auto& [i, held] : _pictures)
                if (held.url == url && held.preparedFor == pixels) held.prepared = watcher->result();
            update();
        });
        // The future is set after connecting, so the finished signal cannot be missed. The worker
        // gets its own reference to the image data, which stays alive even if the entry is
        // dropped.
        watcher->setFuture(QtConcurrent::run(nas::backgroundWork(), ui::coverTile, picture.image, pixels, 0.0, ratio));
    }
}

void VideoMediaViewerPage::syncTopBar() {
    _position->setText(positionText());
    const VideoItem* item = current();
    _title->setText(item ? item->title : QString());
}

// Does nothing for an empty list or in single mode, so the input handlers can call it without
// checking the mode.
void VideoMediaViewerPage::_go(int delta) {
    if (_items.empty() || delta == 0 || _mode == Mode::single) return;
    const int from = _index;
    _index = wrap(_index + delta);
    // Zoom and pan belong to the page being left; the new one starts fitted.
    _zoom = 1;
    _pan = {};
    _slideFrom = from;
    // Taken from the sign of delta, not from the two indexes, so going from the last item to the
    // first still slides forward.
    _slideDirection = delta > 0 ? 1 : -1;
    // start() has no effect on a running animation, so quick paging needs the stop to begin again
    // from 0.
    _slide.stop();
    _slide.start();
    syncTopBar();
    settle();
    // A neighbour that is already loaded and prepared gets no further load callback, so it is
    // announced here.
    if (currentShown()) emit pictureShown(_index);
}

// The anchor is in widget coordinates. Single mode has an upper limit of its own.
void VideoMediaViewerPage::setZoom(double zoom, QPointF anchor) {
    const double next = std::clamp(zoom, kMinZoom, _mode == Mode::single ? kSingleMaxZoom : kMaxZoom);
    if (next == _zoom) return;
    // The point under the anchor stays where it is.
    const QPointF centre = rect().center();
    // With the centre at x = 500, the anchor at 700 and no pan, going from 1 to 2 gives 200 - 200
    // * 2 = -200. The point 200 px right of the centre moves out to 400, and the pan brings it
    // back to 200.
    _pan = anchor - centre - (anchor - centre - _pan) * (next / _zoom);
    _zoom = next;
    // At fitted size or smaller the picture is centred again, and dragging then pages instead of
    // panning.
    if (_zoom <= 1) _pan = {};
    update();
}

// Zoom and pan apply to pictures only; a video's still keeps its fitted box. A picture that has
// not loaded has no known size and gives a null rectangle, whereas a video has its box at once
// from the stored sides or 16:9.
QRectF VideoMediaViewerPage::pictureRect(const Picture* picture, const VideoItem& item, double shift, double zoom, QPointF pan) const {
    const QRectF screen = QRectF(rect()).translated(shift, 0);
    if (isPicture(item)) {
        if (!picture || picture->image.isNull()) return {};
        QRectF fitted = fittedInside(picture->image.size(), screen);
        const QPointF centre = fitted.center();
        fitted.setSize(fitted.size() * zoom);
        // setSize() keeps the top left corner, so the rectangle has to be centred again before the
        // pan counts.
        fitted.moveCenter(centre + pan);
        return fitted;
    }
    const qint64 w = item.width.value_or(0), h = item.height.value_or(0);
    const double aspect = w >= 1 && h >= 1 ? double(w) / double(h) : 16.0 / 9.0;
    // Only the ratio matters here; the 1000 is scaled away.
    return fittedInside(QSizeF(aspect * 1000, 1000), screen);
}

void VideoMediaViewerPage::paintPage(QPainter& painter, int index, double shift) const {
    const VideoItem& item = _items[size_t(index)];
    const auto it = _pictures.find(index);
    const Picture* picture = it == _pictures.end() ? nullptr : &it->second;
    // Only the current page carries the zoom.
    const bool zoomed = index == _index;
    const QRectF box = pictureRect(picture, item, shift, zoomed ? _zoom : 1, zoomed ? _pan : QPointF());
    const QRectF screen = QRectF(rect()).translated(shift, 0);
    // The tile is drawn unscaled, so it is used only when it has exactly the box's pixel size.
    // After a resize or while zoomed the decode is drawn instead.
    const bool prepared = picture && !picture->prepared.isNull() && picture->prepared.size() == (box.size() * devicePixelRatioF()).toSize();
    if (isPicture(item)) {
        // A picture still on its way paints nothing and leaves the page black; the broken icon
        // appears only after a failed load.
        if (prepared)
            painter.drawImage(box.topLeft(), picture->prepared);
        else if (picture && !picture->image.isNull())
            painter.drawImage(box, picture->image);
        else if (picture && picture->failed)
            ui::paintIcon(painter, ui::NasIcon::brokenImage, QRectF(screen.center() - QPointF(40, 40), QSizeF(80, 80)), QColor(255, 255, 255, 128));
        return;
    }
    if (prepared) {
        painter.drawImage(box.topLeft(), picture->prepared);
    } else if (picture && !picture->image.isNull()) {
        painter.save();
        painter.setClipRect(box);
        // Fills the box and lets the clip cut the excess: a 1000 x 1000 still in a 1600 x 900 box
        // grows to 1600 x 1600 and loses 350 px at the top and at the bottom.
        const QSizeF covered = QSizeF(picture->image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(box.center() - QPointF(covered.width() / 2, covered.height() / 2), covered), picture->image);
        painter.restore();
    } else {
        ui::paintIcon(painter, ui::NasIcon::movie, QRectF(box.center() - QPointF(40, 40), QSizeF(80, 80)), QColor(255, 255, 255, 128));
    }
    const QRectF disc(box.center() - QPointF(36, 36), QSizeF(72, 72));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 115));
    painter.drawEllipse(disc);
    ui::paintIcon(painter, ui::NasIcon::playArrow, disc.adjusted(14, 14, -14, -14), Qt::white);
}

void VideoMediaViewerPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    if (_items.empty()) {
        painter.setPen(Qt::white);
        QFont f = font();
        f.setPixelSize(28);
        painter.setFont(f);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("—"));
        return;
    }
    const double w = width();
    // Both pages move together, one width apart. Going forward at 1000 px with v = 0.25, the old
    // page is at -250 and the new one at 750.
    if (_slide.state() == QAbstractAnimation::Running && _slideFrom >= 0) {
        const double v = _slide.currentValue().toDouble();
        paintPage(painter, _slideFrom, -_slideDirection * v * w);
        paintPage(painter, _index, _slideDirection * (1 - v) * w);
    } else {
        // While dragging, the neighbour on the uncovered side is painted one width away: a drag of
        // 100 px on a 1000 px page puts the previous item at -900.
        paintPage(painter, _index, _dragX);
        if (_dragX > 0) paintPage(painter, wrap(_index - 1), _dragX - w);
        if (_dragX < 0) paintPage(painter, wrap(_index + 1), _dragX + w);
    }
    // The shade under the top bar.
    QLinearGradient shade(0, 0, 0, _topBar->height());
    shade.setColorAt(0, QColor(0, 0, 0, 153));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(0, 0, w, _topBar->height()), shade);
    // The side buttons.
    if (_mode == Mode::single) return;
    // These discs are only painted. Clicks are judged by kSideZone in mouseReleaseEvent(), not by
    // the outline drawn here.
    for (const int side : {-1, 1}) {
        const double x = side < 0 ? 12 : w - 12 - kSideButton;
        const QRectF disc(x, height() / 2.0 - kSideButton / 2, kSideButton, kSideButton);
        painter.setPen(QPen(QColor(255, 255, 255, 46), 1));
        painter.setBrush(QColor(0, 0, 0, 107));
        painter.drawEllipse(disc);
        ui::paintIcon(painter, side < 0 ? ui::NasIcon::chevronLeft : ui::NasIcon::chevronRight, disc.adjusted(12, 12, -12, -12), Qt::white);
    }
}

void VideoMediaViewerPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
    // The fitted sizes have changed, so new tiles are needed; the decodes are kept and not loaded
    // again.
    preparePictures();
}

void VideoMediaViewerPage::placeOverlays() {
    _topBar->setGeometry(0, 0, width(), _topBar->sizeHint().height());
    _topBar->raise();
    const int hintHeight = _hint->sizeHint().height();
    _hint->setGeometry(12, height() - 18 - hintHeight, std::max(0, width() - 24), hintHeight);
}

void VideoMediaViewerPage::keyPressEvent(QKeyEvent* event) {
    // A held key turns one page instead of racing through the list and starting a load for each
    // item passed.
    if (event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: _go(-1); break;
    case Qt::Key_Right: _go(1); break;
    case Qt::Key_Escape: closeViewer(); break;
    // Returns before accept(), so the base class decides what happens to keys not used here.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void VideoMediaViewerPage::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (_items.empty()) return;
    const QPoint delta = event->angleDelta();
    // The larger axis counts, so a sideways wheel or swipe pages too.
    const int amount = std::abs(delta.y()) >= std::abs(delta.x()) ? delta.y() : delta.x();
    if (event->modifiers() & Qt::ControlModifier) {
        // An exponent makes equal turns multiply equally: one notch is about 1.2 times, and a
        // notch back undoes it unless a limit was hit.
        setZoom(_zoom * std::pow(1.0015, amount), event->position());
        return;
    }
    // Each notch pages once; a touchpad's small steps add up to a notch.
    _wheelRest += amount;
    // Turning down is negative and means the next item. A sum of -250 pages forward twice and
    // leaves -10 for the next event.
    while (std::abs(_wheelRest) >= kWheelNotch) {
        const int step = _wheelRest < 0 ? 1 : -1;
        _wheelRest += step * kWheelNotch;
        _go(step);
    }
}

// A pinch can come as a native touchpad gesture or as a Qt pinch gesture. Both report the change
// since the last step, so each is multiplied onto the current zoom. The pinch centre is mapped
// from global to widget coordinates, which setZoom() expects.
bool VideoMediaViewerPage::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            setZoom(_zoom * (1 + gesture->value()), gesture->position());
            return true;
        }
    }
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                setZoom(_zoom * pinch->scaleFactor(), mapFromGlobal(pinch->centerPoint().toPoint()));
            gestures->accept(pinch);
            return true;
        }
    }
    return QWidget::event(event);
}

void VideoMediaViewerPage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    _pressed = true;
    _dragging = false;
    _pressPos = _lastPos = event->position();
}

void VideoMediaViewerPage::mouseMoveEvent(QMouseEvent* event) {
    if (!_pressed || _items.empty()) return;
    const QPointF step = event->position() - _lastPos;
    _lastPos = event->position();
    // Up to 8 px of movement still counts as a click. Once passed, the drag lasts until release,
    // even if the pointer returns to its start.
    if (!_dragging && (event->position() - _pressPos).manhattanLength() > 8) _dragging = true;
    if (!_dragging) return;
    // A zoomed picture follows the pointer in both directions; a fitted one only moves sideways,
    // towards a page turn.
    if (_zoom > 1) {
        _pan += step;
    } else {
        _dragX += step.x();
    }
    update();
}

void VideoMediaViewerPage::mouseReleaseEvent(QMouseEvent* event) {
    if (!_pressed || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    _pressed = false;
    if (_dragging) {
        // The offset is cleared before _go() starts the slide. While zoomed it was never changed,
        // so letting go after a pan does not turn the page; a swipe that is too short just returns
        // to its place.
        const double dragged = _dragX;
        _dragX = 0;
        _dragging = false;
        if (std::abs(dragged) > width() * kSwipeShare) _go(dragged < 0 ? 1 : -1);
        update();
        return;
    }
    // Only a press without a drag gets here: the sides turn the page, and the middle opens the
    // detail page of a video but does nothing on a picture.
    if (_items.empty() || _mode == Mode::single) return;
    const double x = event->position().x();
    if (x < width() * kSideZone) return _go(-1);
    if (x > width() * (1 - kSideZone)) return _go(1);
    const VideoItem item = *current();
    if (!isPicture(item)) runDetached(openVideoDetail(this, detailEnvironment(_session), item));
}

void VideoMediaViewerPage::closeViewer() {
    if (!FullWindowRoute::closeRouteOf(this)) close();
}

// Asks first, then deletes on the server, and closes only when the server lists the item as done.
// The item is copied at the start, so paging meanwhile cannot change which one is deleted.
QCoro::Task<void> VideoMediaViewerPage::_delete() {
    QPointer<VideoMediaViewerPage> self(this);
    if (_items.empty()) co_return;
    const VideoItem item = *current();
    const ui::NasConfirmDialog::Texts texts{t("video.media.delete"), item.title, t("common.delete"), t("common.cancel")};
    QCoro::Task<bool> asking = ui::NasConfirmDialog::show(this, texts);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) co_return;
    // The shared pointer keeps the client alive for the whole request.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    VideoDeleteItemsBody body;
    body.ids = {item.id};
    const QStringList asked(item.id);
    VideoDeleteOutcome outcome;
    try {
        QCoro::Task<VideoDeleteItemsResponse> deleting = client->videoItemsDelete(body);
        outcome = videoDeleteOutcome(co_await std::move(deleting), asked);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure), true);
        co_return;
    }
    // The page may have been destroyed during the wait, so no member is touched before this check.
    if (!self) co_return;
    if (!outcome.done.contains(item.id)) {
        // The server kept the item: the viewer stays on it and says why.
        ui::NasSnack::show(this, [outcome] { return videoDeleteFailureText(outcome); }, true);
        co_return;
    }
    _deleted << item.id;
    // Emitted before closing, so that openMediaViewer() has the id in its list when its wait ends.
    emit itemDeleted(item.id);
    closeViewer();
}

QCoro::Task<void> VideoMediaViewerPage::_download() {
    QPointer<VideoMediaViewerPage> self(this);
    if (_items.empty()) co_return;
    const VideoItem item = *current();
    // The file's own title is preferred as the name to save under; the item's title stands in when
    // it is empty.
    const QString name = item.fileTitle.isEmpty() ? item.title : item.fileTitle;
    const QUrl url(fileDownloadUrl(_session.baseUrl(), item.path));
    try {
        QCoro::Task<std::optional<QString>> saving = PhotoDownload::save(this, _session, name, url);
        // Only a thrown failure is reported here; the value that save() returns is not looked at.
        co_await std::move(saving);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure), true);
    }
}

QCoro::Task<QStringList> openMediaViewer(QWidget* opener, ApiSession& session, int index, std::vector<VideoItem> items) {
    auto* viewer = new VideoMediaViewerPage(session, std::move(items), index);
    // The list is shared with the signal handler, so it can still be read after the viewer has
    // been destroyed. It stays empty when nothing was deleted.
    auto deleted = std::make_shared<QStringList>();
    QObject::connect(viewer, &VideoMediaViewerPage::itemDeleted, viewer, [deleted](const QString& id) { deleted->append(id); });
    QCoro::Task<void> shown = pushFullWindowPage(opener, viewer);
    co_await std::move(shown);
    const QStringList result = *deleted;
    co_return result;
}

}  // namespace nas

#include "moc_video_media_viewer_page.cpp"
