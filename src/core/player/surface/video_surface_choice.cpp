#include "core/player/surface/video_surface_choice.h"

#include "core/player/surface/mpv_threaded_video_surface.h"
#include "core/player/surface/mpv_video_surface.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace nas {

namespace {

bool probeSoftwareOpenGl() {
    QOpenGLContext context;
    if (!context.create()) return true;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) return true;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(name ? name : "").toLower();
    context.doneCurrent();
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr"})
        if (renderer.contains(software)) return true;
    return renderer.isEmpty();
}

}  // namespace

bool openGlIsSoftware() {
    static const bool software = probeSoftwareOpenGl();
    return software;
}

QWidget* makeVideoSurface(MpvPlayer* player, QWidget* parent) {
    if (openGlIsSoftware()) return new MpvThreadedVideoSurface(player, parent);
    return new MpvVideoSurface(player, parent);
}

QWidget* findVideoSurface(const QWidget* page) {
    if (auto* gl = page->findChild<MpvVideoSurface*>()) return gl;
    return page->findChild<MpvThreadedVideoSurface*>();
}

int framesDrawnBy(const QWidget* surface) {
    if (auto* gl = qobject_cast<const MpvVideoSurface*>(surface)) return gl->framesDrawn();
    if (auto* threaded = qobject_cast<const MpvThreadedVideoSurface*>(surface)) return threaded->framesDrawn();
    return 0;
}

}  // namespace nas
