/*
 * Lays out the small buttons beside the volume icon and offers the volume either on an inline
 * slider or in a pop-up over the window. Levels run from 0 to 1 and are clamped on the way in and
 * on the way out of the pop-up. The owner pushes the player's state in through setVolume, setLoop
 * and setAddEnabled, and user input goes out through the functions in _params. The pop-up and the
 * shield beneath it are children of the window, so the control opens and removes them as a pair.
 */
#include "features/music/player_views/dock/volume_control.h"

#include "features/music/player_views/dock/dock_icon_colour.h"
#include "features/music/player_views/dock/music_slider.h"
#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas::music {
namespace {

// 0.01 itself still counts as off.
ui::NasIcon volumeIcon(double v) { return v > 0.01 ? ui::NasIcon::volumeUp : ui::NasIcon::volumeOff; }

// A transparent layer over the window: a press anywhere outside the pop-up closes it.
class PopupShield : public QWidget {
public:
    PopupShield(QWidget* window, std::function<void()> onPress) : QWidget(window), _onPress(std::move(onPress)) {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setGeometry(window->rect());
        // The filter lets the shield follow the window's size, so that it goes on covering the
        // whole window while the pop-up is open.
        window->installEventFilter(this);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        // Calls a copy, so the function outlives the shield should the call destroy it. The press
        // ends here and does not reach the widget underneath, the volume icon included.
        const auto close = _onPress;
        if (close) close();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return false;
    }

private:
    std::function<void()> _onPress;
};

// Keeps its own level in _v, which starts at the control's volume and then follows the slider.
class VolumePopup : public QWidget {
public:
    VolumePopup(double initial, std::function<void()> onMute, std::function<void(double)> onChange, QWidget* parent)
        : QWidget(parent), _v(std::clamp(initial, 0.0, 1.0)) {
        setObjectName(QStringLiteral("musicVolumePopup"));
        // popupPosition reckons with the same constant. Of the 216 px, the margins take 16, the
        // slider 148 and the gaps 6, which leaves 46 for the label and the mute button.
        setFixedSize(MusicPlayCtrlBottomVolumeControl::kPopupSize);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(0);
        auto* slider = new MusicSlider(Qt::Vertical);
        slider->setObjectName(QStringLiteral("musicVolumePopupSlider"));
        slider->setLook({3, 6, 10});
        slider->setFixedSize(38, 148);
        slider->setRange(1);
        slider->setValue(_v);
        _label = new QLabel;
        _label->setObjectName(QStringLiteral("musicVolumePopupLabel"));
        _label->setAlignment(Qt::AlignCenter);
        ui::followPaletteColor(_label, QPalette::WindowText, [](const ui::NasTheme& theme) { return ui::withOpacity(theme.colors.onSurface, 0.7); });
        QFont small = _label->font();
        small.setPixelSize(12);
        _label->setFont(small);
        _icon = followOnSurfaceIcon(new ui::NasIconButton(volumeIcon(_v), {26, 18, 6, std::nullopt}, QString(), std::move(onMute)), 0.7);
        _icon->setObjectName(QStringLiteral("musicVolumePopupMute"));
        // Set once _label and _icon exist, because sync() uses both.
        slider->setCallbacks({}, [this, onChange](double v) {
            _v = std::clamp(v, 0.0, 1.0);
            sync();
            if (onChange) onChange(_v);
        }, {});
        column->addWidget(slider, 0, Qt::AlignHCenter);
        column->addSpacing(4);
        column->addWidget(_label);
        column->addSpacing(2);
        column->addWidget(_icon, 0, Qt::AlignHCenter);
        sync();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ui::withOpacity(Qt::black, 0.12), 1));
        painter.setBrush(ui::nasTheme(this).colors.surface);
        // The half-pixel inset puts the 1 px pen on pixel centres and keeps the border inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    void sync() {
        // 0.376 shows as 38%.
        _label->setText(QStringLiteral("%1%").arg(std::lround(_v * 100)));
        _icon->setIcon(volumeIcon(_v));
    }

    double _v;
    QLabel* _label;
    ui::NasIconButton* _icon;
};

}  // namespace

MusicPlayCtrlBottomVolumeControl::MusicPlayCtrlBottomVolumeControl(Params params, QWidget* parent) : QWidget(parent), _params(std::move(params)) {
    setObjectName(QStringLiteral("musicVolumeControl"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    if (_params.loop.shown) row->addWidget(_loopButton = _tiny(_params.loop));
    // Add and now-playing have fixed icons; the icon in their Button is not read, unlike that of
    // the loop button.
    if (_params.add.shown) row->addWidget(_addButton = _tiny({true, ui::NasIcon::playlistAdd, _params.add.tooltip, _params.add.onTap}));
    if (_params.nowPlaying.shown) row->addWidget(_tiny({true, ui::NasIcon::queueMusic, _params.nowPlaying.tooltip, _params.nowPlaying.onTap}));
    // Where a tap opens the pop-up, muting moves to a long press, provided there is an onMute.
    const auto onVolumeTap = _params.inlineSlider ? _params.onMute : std::function<void()>([this] { showVolumeOverlay(); });
    _volumeButton = followOnSurfaceIcon(new ui::NasIconButton(volumeIcon(_volume), {30, 18, 6, std::nullopt}, QString(), onVolumeTap), 0.7);
    _volumeButton->setObjectName(QStringLiteral("musicVolumeButton"));
    if (!_params.inlineSlider && _params.onMute) new ui::NasLongPress(_volumeButton, _params.onMute);
    row->addWidget(_volumeButton);
    if (_params.inlineSlider) {
        row->addSpacing(6);
        _slider = new MusicSlider;
        _slider->setObjectName(QStringLiteral("musicVolumeSlider"));
        _slider->setLook({3, 6, 10});
        _slider->setFixedWidth(80);
        _slider->setRange(1);
        _slider->setCallbacks({}, _params.onVolume, {});
        row->addWidget(_slider);
    }
    setVolume(1);
}

// The pop-up and its shield belong to the window and would outlive the control, with callbacks
// that still point to it.
MusicPlayCtrlBottomVolumeControl::~MusicPlayCtrlBottomVolumeControl() { hideVolumeOverlay(); }

ui::NasIconButton* MusicPlayCtrlBottomVolumeControl::_tiny(const Button& button) {
    auto* tiny = followOnSurfaceIcon(new ui::NasIconButton(button.icon, {30, 18, 6, std::nullopt}, QString(), button.onTap), 0.7);
    if (button.tooltip) ui::keepToolTip(tiny, button.tooltip);
    tiny->setObjectName(QStringLiteral("musicTinyButton"));
    return tiny;
}

void MusicPlayCtrlBottomVolumeControl::setVolume(double volume) {
    _volume = std::clamp(volume, 0.0, 1.0);
    _volumeButton->setIcon(volumeIcon(_volume));
    // A held slider keeps the user's value; the icon and _volume change all the same.
    if (_slider && !_slider->held()) _slider->setValue(_volume);
}

void MusicPlayCtrlBottomVolumeControl::setLoop(ui::NasIcon icon, const QString& tooltip) {
    if (!_loopButton) return;
    _loopButton->setIcon(icon);
    _loopButton->setToolTip(tooltip);
}

void MusicPlayCtrlBottomVolumeControl::setAddEnabled(bool enabled) {
    if (_addButton) _addButton->setEnabled(enabled);
}

QPoint MusicPlayCtrlBottomVolumeControl::popupPosition(const QRect& icon, const QSize& window) {
    const int w = kPopupSize.width(), h = kPopupSize.height();
    // An icon of 30 by 30 at (770, 560) in a window of 800 by 600 asks for left 756, cut to 734,
    // and top 334. The inner max() keeps the upper bound from falling below 8 in a small window,
    // which std::clamp does not allow.
    const int left = std::clamp(icon.x() + icon.width() / 2 - w / 2, 8, std::max(8, window.width() - w - 8));
    const int top = std::clamp(icon.y() - h - 10, 8, std::max(8, window.height() - h - 8));
    return {left, top};
}

void MusicPlayCtrlBottomVolumeControl::showVolumeOverlay() {
    if (_popup) return hideVolumeOverlay();
    QWidget* root = window();
    if (!root || !_volumeButton->isVisible()) return;
    const QRect icon(_volumeButton->mapTo(root, QPoint(0, 0)), _volumeButton->size());
    // The shield is raised first and the pop-up after it, so presses on the pop-up reach its
    // slider and those elsewhere close it.
    _popupShield = new PopupShield(root, [this] { hideVolumeOverlay(); });
    _popupShield->show();
    _popupShield->raise();
    auto onChange = [this](double v) {
        if (_params.onVolume) _params.onVolume(std::clamp(v, 0.0, 1.0));
    };
    _popup = new VolumePopup(_volume, _params.onMute, onChange, root);
    _popup->move(popupPosition(icon, root->size()));
    _popup->show();
    _popup->raise();
}

// Can be called from the shield's own press handler, so both widgets are hidden at once but
// deleted later, from the event loop. Clearing the pointers here lets the next showVolumeOverlay
// open a new pop-up without waiting for that deletion.
void MusicPlayCtrlBottomVolumeControl::hideVolumeOverlay() {
    if (_popupShield) {
        _popupShield->hide();
        _popupShield->deleteLater();
    }
    if (_popup) {
        _popup->hide();
        _popup->deleteLater();
    }
    _popupShield = nullptr;
    _popup = nullptr;
}

}  // namespace nas::music

#include "moc_volume_control.cpp"
