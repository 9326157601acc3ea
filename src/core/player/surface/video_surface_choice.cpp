#include "core/player/surface/video_surface_choice.h"

#include "core/player/mpv_player.h"
#include "core/player/surface/mpv_threaded_video_surface.h"
#include "core/player/surface/mpv_video_surface.h"
#include "nas_core/api/background_work.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nas {

namespace {

bool isSoftwareRenderer(const QByteArray& name) {
    const QByteArray renderer = name.toLower();
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr"})
        if (renderer.contains(software)) return true;
    return renderer.isEmpty();
}

void makeSurfaceFor(QOffscreenSurface& surface, const QOpenGLContext& context) {
    surface.setFormat(context.format());
    surface.create();
}

// Whether the renderer behind a made context draws on the processor; true too where it cannot be made current.
bool drawsInSoftware(QOpenGLContext& context, QOffscreenSurface& surface) {
    if (!context.makeCurrent(&surface)) return true;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return isSoftwareRenderer(renderer);
}

// The whole probe on the calling thread.
bool probeSoftware() {
    QOpenGLContext context;
    if (!context.create()) return true;
    QOffscreenSurface surface;
    makeSurfaceFor(surface, context);
    return drawsInSoftware(context, surface);
}

// The UI thread's record of the probe. Making the first context loads the driver (tens of milliseconds) and the first
// offscreen surface can take a tenth of a second more. Where the platform's offscreen surfaces are buffers of the
// display (X11), the whole probe runs on a worker; elsewhere an offscreen surface is a hidden window, which only the
// UI thread may make, and the probe takes turns of its own there, none shared with what asked.
struct OpenGlProbe {
    std::optional<bool> software;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOffscreenSurface> surface;
    std::vector<std::pair<QPointer<QObject>, std::function<void(bool)>>> waiting;

    QPointer<QTimer> turn;  // the application's

    void start() {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) return probeOnWorker();
        if (!turn) {
            turn = new QTimer(QCoreApplication::instance());
            turn->setSingleShot(true);
            turn->setInterval(0);
            QObject::connect(turn, &QTimer::timeout, [this] { context ? query() : create(); });
        }
        turn->start();
    }

    void probeOnWorker() {
        // The pool is waited for when the application ends, so the display outlives the probe.
        backgroundWork()->start([this] {
            const bool isSoftware = probeSoftware();
            QMetaObject::invokeMethod(QCoreApplication::instance(), [this, isSoftware] { answer(isSoftware); }, Qt::QueuedConnection);
        });
    }

    void create() {
        context = std::make_unique<QOpenGLContext>();
        if (!context->create()) return answer(true);
        surface = std::make_unique<QOffscreenSurface>();
        makeSurfaceFor(*surface, *context);
        turn->start();
    }

    void query() { answer(drawsInSoftware(*context, *surface)); }

    void answer(bool isSoftware) {
        software = isSoftware;
        context.reset();
        surface.reset();
        for (auto& [receiver, told] : std::exchange(waiting, {}))
            if (receiver) told(isSoftware);
    }
};

OpenGlProbe& probe() {
    // Never destroyed: a probe still under way when the program ends holds a context of the platform that went.
    static OpenGlProbe* instance = new OpenGlProbe;
    return *instance;
}

QWidget* surfaceFor(bool software, MpvPlayer* player, QWidget* parent) {
    if (software) return new MpvThreadedVideoSurface(player, parent);
    return new MpvVideoSurface(player, parent);
}

// Black until the display's OpenGL is known, then the surface that suits it over its whole area.
class VideoSurfaceHolder : public QWidget {
public:
    static constexpr const char* kName = "videoSurfaceHolder";

    VideoSurfaceHolder(MpvPlayer* player, QWidget* parent) : QWidget(parent), _player(player) {
        setObjectName(QLatin1String(kName));
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Files wait for the surface, which holds them in turn until it has the engine's render context.
        if (player) _hold = player->holdCommands();
        whenOpenGlKnown(this, [this](bool software) {
            _surface = surfaceFor(software, _player, this);
            _surface->setGeometry(rect());
            _surface->show();
            _hold.reset();
        });
    }
    QWidget* surface() const { return _surface; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
    void resizeEvent(QResizeEvent*) override {
        if (_surface) _surface->setGeometry(rect());
    }

private:
    QPointer<MpvPlayer> _player;
    std::unique_ptr<MpvCommandHold> _hold;
    QWidget* _surface = nullptr;
};

}  // namespace

void whenOpenGlKnown(QObject* context, std::function<void(bool software)> answer) {
    OpenGlProbe& p = probe();
    if (p.software) return answer(*p.software);
    p.waiting.emplace_back(context, std::move(answer));
    if (p.waiting.size() == 1) p.start();
}

QWidget* makeVideoSurface(MpvPlayer* player, QWidget* parent) {
    if (const std::optional<bool> software = probe().software) return surfaceFor(*software, player, parent);
    return new VideoSurfaceHolder(player, parent);
}

QWidget* findVideoSurface(const QWidget* page) {
    if (auto* holder = page->findChild<QWidget*>(QLatin1String(VideoSurfaceHolder::kName))) return holder;
    if (auto* gl = page->findChild<MpvVideoSurface*>()) return gl;
    return page->findChild<MpvThreadedVideoSurface*>();
}

int framesDrawnBy(const QWidget* surface) {
    if (auto* holder = dynamic_cast<const VideoSurfaceHolder*>(surface)) return holder->surface() ? framesDrawnBy(holder->surface()) : 0;
    if (auto* gl = qobject_cast<const MpvVideoSurface*>(surface)) return gl->framesDrawn();
    if (auto* threaded = qobject_cast<const MpvThreadedVideoSurface*>(surface)) return threaded->framesDrawn();
    return 0;
}

}  // namespace nas
