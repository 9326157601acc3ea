#pragma once

#include "nas_ui/paint/icons.h"

#include "nas_ui/scope/kept_text.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace nas::ui {
class NasIconButton;
}

namespace nas::music {

class MusicSlider;

// The volume and its neighbours in the player bars: optional loop, add-to-playlist and now-playing buttons, the
// volume icon, and either an inline slider (the icon mutes) or a pop-up slider that the icon opens.
class MusicPlayCtrlBottomVolumeControl : public QWidget {
    Q_OBJECT
public:
    struct Button {
        bool shown = false;
        ui::NasIcon icon = ui::NasIcon::none;
        ui::TextSource tooltip;       // kept in the language of the moment; none: the owner sets it
        std::function<void()> onTap;  // disabled without one
    };
    struct Params {
        bool inlineSlider = false;
        std::function<void()> onMute;
        std::function<void(double)> onVolume;
        Button loop, add, nowPlaying;
    };
    static constexpr QSize kPopupSize{58, 216};

    explicit MusicPlayCtrlBottomVolumeControl(Params params, QWidget* parent = nullptr);
    ~MusicPlayCtrlBottomVolumeControl() override;

    void setVolume(double volume);
    double volume() const { return _volume; }
    void setLoop(ui::NasIcon icon, const QString& tooltip);
    void setAddEnabled(bool enabled);
    ui::NasIconButton* volumeButton() const { return _volumeButton; }
    ui::NasIconButton* loopButton() const { return _loopButton; }
    ui::NasIconButton* addButton() const { return _addButton; }
    MusicSlider* inlineSlider() const { return _slider; }
    QWidget* popup() const { return _popup; }
    // Where the pop-up's top-left corner goes for an icon at `icon` (its box, in window coordinates) in a window
    // of `window` size: centred 10 px over the icon, 8 px clear of every edge.
    static QPoint popupPosition(const QRect& icon, const QSize& window);

    void showVolumeOverlay();
    void hideVolumeOverlay();

private:
    ui::NasIconButton* _tiny(const Button& button);

    Params _params;
    double _volume = 1;
    ui::NasIconButton* _loopButton = nullptr;
    ui::NasIconButton* _addButton = nullptr;
    ui::NasIconButton* _volumeButton = nullptr;
    MusicSlider* _slider = nullptr;
    QPointer<QWidget> _popup;
    QPointer<QWidget> _popupShield;
};

}  // namespace nas::music
