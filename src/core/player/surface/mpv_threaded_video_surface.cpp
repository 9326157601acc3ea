#include "core/player/surface/mpv_threaded_video_surface.h"

#include "core/player/mpv_player.h"
#include "nas_ui/paint/banded_image.h"

#include <QPainter>
#include <QResizeEvent>

#include <mpv/render.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace nas {

// The render thread and what it shares with the widget. It may outlive the widget: it is freed on a thread of its
// own, and the engine's handle waits for that.
struct ThreadedPictureRenderer {
    mpv_render_context* context = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool pending = false;
    bool stopping = false;
    QSize target;           // device pixels; guarded by `mutex`
    QImage latest;          // the last finished frame not yet taken; guarded by `mutex`
    QObject* receiver = nullptr;  // told when `latest` is ready; guarded by `mutex`
    std::function<void()> ready;

    static void onUpdate(void* self) {
        // On libmpv's threads: no libmpv call here, only a wake-up of the render thread.
        auto* r = static_cast<ThreadedPictureRenderer*>(self);
        {
            std::lock_guard lock(r->mutex);
            r->pending = true;
        }
        r->wake.notify_one();
    }

    void requestRedraw(QSize size) {
        {
            std::lock_guard lock(mutex);
            target = size;
            pending = true;
        }
        wake.notify_one();
    }

    void run() {
        QSize drawnSize;
        for (;;) {
            QSize size;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || pending; });
                if (stopping) return;
                pending = false;
                size = target;
            }
            const bool newFrame = (mpv_render_context_update(context) & MPV_RENDER_UPDATE_FRAME) != 0;
            if (size.isEmpty() || (!newFrame && size == drawnSize)) continue;
            QImage image(size, QImage::Format_RGB32);  // bytes B, G, R, X: libmpv's "bgr0"
            int dimensions[2] = {size.width(), size.height()};
            size_t stride = size_t(image.bytesPerLine());
            char format[] = "bgr0";
            int block = 0;  // the engine's own thread already waits for each frame's time
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_SW_SIZE, dimensions},
                {MPV_RENDER_PARAM_SW_FORMAT, format},
                {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            if (mpv_render_context_render(context, params) < 0) continue;
            drawnSize = size;
            std::lock_guard lock(mutex);
            latest = std::move(image);
            if (receiver) QMetaObject::invokeMethod(receiver, ready, Qt::QueuedConnection);
        }
    }

    // Any thread but the render thread; the engine's handle must still exist.
    void stopAndFree() {
        mpv_render_context_set_update_callback(context, nullptr, nullptr);
        {
            std::lock_guard lock(mutex);
            stopping = true;
            receiver = nullptr;
        }
        wake.notify_one();
        if (thread.joinable()) thread.join();
        mpv_render_context_free(context);
        context = nullptr;
    }
};

MpvThreadedVideoSurface::MpvThreadedVideoSurface(MpvPlayer* player, QWidget* parent) : QWidget(parent), _player(player) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Files wait for the render context, made once the surface is first shown.
    if (player) _hold = player->holdCommands();
    // The context must go before the player's handle does.
    if (player) connect(player, &MpvPlayer::closing, this, &MpvThreadedVideoSurface::releaseRenderer, Qt::DirectConnection);
}

MpvThreadedVideoSurface::~MpvThreadedVideoSurface() { releaseRenderer(); }

void MpvThreadedVideoSurface::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_started) start();
}

void MpvThreadedVideoSurface::start() {
    _started = true;
    if (!_player) return;
    if (_player->isStarting()) {
        connect(_player, &MpvPlayer::engineStartFinished, this, &MpvThreadedVideoSurface::start, Qt::SingleShotConnection);
        return;
    }
    auto renderer = std::make_shared<ThreadedPictureRenderer>();
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const bool made = _player->createRenderContext(&renderer->context, params) >= 0;
    _hold.reset();
    if (!made) {
        emit unavailable();
        return;
    }
    renderer->receiver = this;
    renderer->ready = [this] { takeFrame(); };
    renderer->target = size() * devicePixelRatioF();
    renderer->thread = std::thread([r = renderer.get()] { r->run(); });
    mpv_render_context_set_update_callback(renderer->context, &ThreadedPictureRenderer::onUpdate, renderer.get());
    _renderer = std::move(renderer);
}

void MpvThreadedVideoSurface::takeFrame() {
    if (!_renderer) return;
    {
        std::lock_guard lock(_renderer->mutex);
        if (_renderer->latest.isNull()) return;
        _shown = std::move(_renderer->latest);
        _shown.setDevicePixelRatio(devicePixelRatioF());  // drawn pixel for pixel
        _renderer->latest = QImage();
    }
    ++_framesDrawn;
    update();
    emit frameDrawn();
}

void MpvThreadedVideoSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_renderer) _renderer->requestRedraw(event->size() * devicePixelRatioF());
}

void MpvThreadedVideoSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (_shown.isNull()) {
        // No picture yet (or none at all): black, never what the window held before.
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QSize target = size() * devicePixelRatioF();
    if (_shown.size() == target) {
        // Copied on this thread in bands: a whole frame in one copy would wait for Qt's thread pool, which may be
        // busy decoding pictures.
        ui::drawImageInBands(painter, QPointF(0, 0), _shown);
        return;
    }
    painter.fillRect(rect(), Qt::black);  // a frame of the former size, until the next
    const QSize drawn = _shown.size().scaled(size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn), _shown);
}

void MpvThreadedVideoSurface::releaseRenderer() {
    if (!_renderer) return;
    std::shared_ptr<ThreadedPictureRenderer> renderer = std::move(_renderer);
    // The render thread ends after the frame it may be drawing and tells no one: this widget may be gone by then.
    mpv_render_context_set_update_callback(renderer->context, nullptr, nullptr);
    {
        std::lock_guard lock(renderer->mutex);
        renderer->receiver = nullptr;
        renderer->stopping = true;
    }
    renderer->wake.notify_one();
    // Freeing waits for the engine's video output to close, which can take a fifth of a second: on a thread of its
    // own, and the engine's handle is destroyed only after it.
    auto freed = std::make_shared<std::promise<void>>();
    std::shared_future<void> done = freed->get_future().share();
    std::thread([renderer, freed] {
        renderer->stopAndFree();
        freed->set_value();
    }).detach();
    if (_player) _player->releaseBeforeDestroy([done] { done.wait(); });
    else done.wait();
}

}  // namespace nas

#include "moc_mpv_threaded_video_surface.cpp"
