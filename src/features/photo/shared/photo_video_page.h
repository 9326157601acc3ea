#pragma once

#include "core/player/mpv_types.h"
#include "features/photo/shared/photo_context.h"

#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace nas {

class MpvPlayer;
class PhotoVideoSlider;

namespace ui {
class NasSpinner;
class NasIconButton;
class NasElidedLabel;
}  // namespace ui

// Plays one server video or the motion clip of one live photo, full screen, with its own controls: play and
// pause, a seek bar, ten seconds back, the times, title and subtitle, and close. The session's authorisation goes
// to the player only for addresses of the session's server. It leaves the audio focus alone: music or a podcast
// that plays meanwhile plays on.
class PhotoVideoPage : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString url;
        QString title;
        std::optional<QString> subtitle;
    };
    struct Options {
        // libmpv draws into the page's video surface; the default audio output.
        MpvPlayerOptions player = [] {
            MpvPlayerOptions o;
            o.videoOutput = QStringLiteral("libmpv");
            return o;
        }();
        bool surface = true;  // false: no picture (tests with null outputs)
    };
    // What pages open when they are given no options (tests switch to null outputs).
    static Options& defaultOptions();

    PhotoVideoPage(PhotoContext context, Params params, QWidget* parent = nullptr);
    PhotoVideoPage(PhotoContext context, Params params, Options options, QWidget* parent = nullptr);
    ~PhotoVideoPage() override;

    MpvPlayer* player() const { return _player.get(); }
    bool playing() const { return _playing; }
    bool buffering() const { return _buffering; }
    double position() const { return _position; }
    double duration() const { return _duration; }
    const std::optional<QString>& error() const { return _error; }
    bool controlsVisible() const { return _controlsVisible; }
    // The two times as shown.
    QString positionText() const;
    QString durationText() const;

    void toggle();
    void replayTenSeconds();
    // Seeks to a share (0..1) of the length; nothing while the length is unknown.
    void seekToShare(double share);
    void toggleControls();
    void closePage();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onError(const QString& message);
    void refresh();
    void layoutLayers();
    void keepSubtitlesAboveTheBar();
    void buildOverlay();

    PhotoContext _context;
    Params _params;
    Options _options;
    std::unique_ptr<MpvPlayer> _player;
    QPointer<QWidget> _surface;
    bool _playing = false;
    double _position = 0;
    double _duration = 0;
    bool _buffering = true;
    std::optional<QString> _error;  // the engine's text
    std::function<QString()> _errorWords;  // what the error view says of it, in the language on screen
    bool _controlsVisible = true;

    QWidget* _errorView = nullptr;
    ui::NasSpinner* _spinner = nullptr;
    QWidget* _bigPlay = nullptr;
    QWidget* _overlay = nullptr;
    QVariantAnimation _fade;
    ui::NasIconButton* _toggleButton = nullptr;
    ui::NasElidedLabel* _positionLabel = nullptr;
    ui::NasElidedLabel* _durationLabel = nullptr;
    PhotoVideoSlider* _slider = nullptr;
};

// A clock for the video page: m:ss with two-digit minutes (03:07), or h:mm:ss from one hour (1:02:09).
QString photoVideoClock(double seconds);

}  // namespace nas
