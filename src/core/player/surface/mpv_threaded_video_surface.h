#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace nas {

class MpvCommandHold;
class MpvPlayer;
struct ThreadedPictureRenderer;

// Shows the video of an MpvPlayer made with videoOutput "libmpv" without OpenGL: libmpv's software renderer draws
// each frame into an image on a thread of its own, and the widget only paints the finished image. Scaling and
// colour conversion never run on the UI thread, and the window stays a plain raster window.
class MpvThreadedVideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit MpvThreadedVideoSurface(MpvPlayer* player, QWidget* parent = nullptr);
    ~MpvThreadedVideoSurface() override;

    // Frames painted so far (a new frame of video, not a repaint of the same one).
    int framesDrawn() const { return _framesDrawn; }

signals:
    void frameDrawn();
    // The render context could not be made (a player without the "libmpv" output).
    void unavailable();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void takeFrame();
    void releaseRenderer();

    QPointer<MpvPlayer> _player;
    std::unique_ptr<MpvCommandHold> _hold;  // until the engine has the render context
    std::shared_ptr<ThreadedPictureRenderer> _renderer;
    QImage _shown;
    bool _started = false;
    int _framesDrawn = 0;
};

}  // namespace nas
