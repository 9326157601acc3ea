/*
 * Shows the batch bar while the track list is in multi-select mode and keeps the player's dock
 * hidden for that time. Each change of the controller runs sync(), which tells the shell about a
 * new mode and then shows or hides the bar; the destructor brings the dock back.
 */
#include "features/music/shell/detail/view/music_detail_selection_bar.h"

#include "features/music/shell/list/view/music_list_multi_select_bar.h"
#include "features/music/shell/music_main_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace nas::music {

namespace {

// After the current frame: the dock follows the bar.
void setDockHiddenLater(bool hide) {
    // Captures only the flag, so the call can still run after the bar that asked for it is
    // destroyed.
    QTimer::singleShot(0, [hide] { MusicMainController::hidePlayerBarOfShell(hide); });
}

}  // namespace

MusicDetailSelectionBar::MusicDetailSelectionBar(MusicSubListController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("musicDetailSelectionBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _bar = new MusicListMultiSelectBottomBar(controller);
    column->addWidget(_bar);
    connect(&controller, &MusicSubListController::changed, this, &MusicDetailSelectionBar::sync);
    sync();
}

MusicDetailSelectionBar::~MusicDetailSelectionBar() {
    // Nothing to undo if the last value sent was false or none was sent.
    if (_lastShown.value_or(false)) setDockHiddenLater(false);
}

void MusicDetailSelectionBar::sync() {
    const bool shown = _controller.multiSelect();
    _syncPlayerBar(shown);
    setVisible(shown);
    if (shown) _bar->sync();
}

void MusicDetailSelectionBar::_syncPlayerBar(bool shown) {
    // An empty optional equals neither true nor false, so the first sync() passes its value on
    // even when it is false; repeats are dropped.
    if (_lastShown == shown) return;
    _lastShown = shown;
    setDockHiddenLater(shown);
}

void MusicDetailSelectionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    painter.fillRect(rect(), colors.surfaceContainerLow.isValid() ? colors.surfaceContainerLow : colors.surface);
}

}  // namespace nas::music
