#pragma once

#include <QOpenGLWidget>
#include <QPointer>

#include <atomic>
#include <memory>

struct mpv_render_context;

namespace nas {

class MpvCommandHold;
class MpvPlayer;

// Shows the video of an MpvPlayer made with videoOutput "libmpv": libmpv draws each frame into this widget's
// OpenGL framebuffer, and asks for a repaint whenever a new frame is due.
class MpvVideoSurface : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit MpvVideoSurface(MpvPlayer* player, QWidget* parent = nullptr);
    ~MpvVideoSurface() override;

    // Frames drawn so far (a frame of video, not a repaint of the same one).
    int framesDrawn() const { return _framesDrawn; }

signals:
    void frameDrawn();
    // The render context could not be made (no OpenGL, or a player without the "libmpv" output).
    void unavailable();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    static void onUpdate(void* self);
    void releaseContext();

    QPointer<MpvPlayer> _player;
    std::unique_ptr<MpvCommandHold> _hold;  // until the engine has the render context
    mpv_render_context* _context = nullptr;
    std::atomic<bool> _updateQueued{false};
    int _framesDrawn = 0;
};

}  // namespace nas
