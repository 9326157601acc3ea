#include "core/player/surface/mpv_video_surface.h"

#include "core/player/mpv_player.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

namespace nas {

namespace {

void* procAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

}  // namespace

MpvVideoSurface::MpvVideoSurface(MpvPlayer* player, QWidget* parent) : QOpenGLWidget(parent), _player(player) {
    // Files wait for the render context, made once the surface is first shown.
    if (player) _hold = player->holdCommands();
    // The context must go before the player's handle does.
    if (player) connect(player, &MpvPlayer::closing, this, &MpvVideoSurface::releaseContext, Qt::DirectConnection);
}

MpvVideoSurface::~MpvVideoSurface() { releaseContext(); }

void MpvVideoSurface::initializeGL() {
    if (!_player || _context) return;
    if (_player->isStarting()) {
        connect(_player, &MpvPlayer::engineStartFinished, this, [this] {
            makeCurrent();
            initializeGL();
            doneCurrent();
            update();
        }, Qt::SingleShotConnection);
        return;
    }
    mpv_opengl_init_params gl{&procAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const bool made = _player->createRenderContext(&_context, params) >= 0;
    _hold.reset();
    if (!made) {
        _context = nullptr;
        emit unavailable();
        return;
    }
    mpv_render_context_set_update_callback(_context, &MpvVideoSurface::onUpdate, this);
}

void MpvVideoSurface::onUpdate(void* self) {
    // Called on libmpv's threads: queue one repaint on the widget's thread.
    auto* surface = static_cast<MpvVideoSurface*>(self);
    if (surface->_updateQueued.exchange(true)) return;
    QMetaObject::invokeMethod(surface, [surface] {
        surface->_updateQueued = false;
        surface->update();
    }, Qt::QueuedConnection);
}

void MpvVideoSurface::paintGL() {
    if (!_context) {
        // No picture (no engine, or one without a picture output): black, never what the buffer held before.
        if (QOpenGLContext* gl = QOpenGLContext::currentContext()) {
            gl->functions()->glClearColor(0, 0, 0, 1);
            gl->functions()->glClear(GL_COLOR_BUFFER_BIT);
        }
        return;
    }
    const bool newFrame = (mpv_render_context_update(_context) & MPV_RENDER_UPDATE_FRAME) != 0;
    const qreal ratio = devicePixelRatioF();
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
    int flipY = 1;
    // Drawn at once: the engine's own thread already waits for each frame's time, and waiting here would hold the
    // UI thread for up to a frame's interval on every frame.
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(_context, params);
    if (!newFrame) return;
    ++_framesDrawn;
    emit frameDrawn();
}

void MpvVideoSurface::releaseContext() {
    if (!_context) return;
    // The callback is cleared first, so that libmpv does not call into a widget that is going away.
    mpv_render_context_set_update_callback(_context, nullptr, nullptr);
    makeCurrent();
    mpv_render_context_free(_context);
    _context = nullptr;
    doneCurrent();
}

}  // namespace nas

#include "moc_mpv_video_surface.cpp"
