/*
 * Builds the track list overlay: a header, swapped when the width crosses the phone limit, above a
 * body with failure line, list and batch bar. The scaffold answers the controller's changed signal
 * by having header and body read the controller anew, so the signal needs to carry no details. The
 * controller is started at the end of construction and closed in the destructor.
 */
#include "features/music/shell/sub_list/view/music_sub_list_scaffold.h"

#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/list/view/music_list_multi_select_bar.h"
#include "features/music/shell/music_main_controller.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "features/music/shell/sub_list/view/music_sub_list_header.h"
#include "features/music/shell/sub_list/view/music_sub_list_table.h"
#include "nas_core/detached_task.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace nas::music {

MusicSubListOverlayBody::MusicSubListOverlayBody(MusicSubListController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("musicSubListBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _failureLine = makeMusicFailureLine([this] { runDetached(_controller.refreshList()); });
    column->addWidget(_failureLine);
    _table = new MusicSubListTable(controller);
    _body = new MusicListBody(_table, [this] { runDetached(_controller.refreshList()); });
    column->addWidget(_body, 1);
    _bar = new MusicListMultiSelectBottomBar(controller);
    column->addWidget(_bar);
    sync();
}

// Gives the player bar back if the overlay goes while multi-select mode still hides it.
MusicSubListOverlayBody::~MusicSubListOverlayBody() {
    if (_barShown) MusicMainController::hidePlayerBarOfShell(false);
}

QWidget* MusicSubListOverlayBody::current() const { return _body->current(); }

void MusicSubListOverlayBody::sync() {
    const bool empty = _controller.rows().empty();
    _body->sync(empty, _controller.loading(), _controller.loadFailed());
    // The line is for a failure above rows still shown; with an empty list the failure is left to
    // the list body.
    _failureLine->setVisible(_controller.loadFailed() && !empty);
    _table->sync();
    const bool multi = _controller.multiSelect();
    _bar->setVisible(multi);
    if (multi) _bar->sync();
    // The shell is told on a change alone, so repeated syncs don't touch the player bar.
    if (multi != _barShown) {
        _barShown = multi;
        MusicMainController::hidePlayerBarOfShell(multi);
    }
}

MusicSubListScaffold::MusicSubListScaffold(std::shared_ptr<MusicSubListController> controller, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), _controller(std::move(controller)), _onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("musicSubListScaffold"));
    // Promises that paintEvent fills the whole widget; a gap there would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _body = new MusicSubListOverlayBody(*_controller);
    column->addWidget(_body, 1);
    // sync uses the header unchecked, so one must stand before the signal is connected; a resize
    // swaps it if the width asks for the phone form.
    placeHeader(false);
    connect(_controller.get(), &MusicSubListController::changed, this, &MusicSubListScaffold::sync);
    _controller->onInit();
}

MusicSubListScaffold::~MusicSubListScaffold() {
    // Cut first, so that a change sent while closing can't reach a scaffold being destroyed.
    _controller->disconnect(this);
    _controller->onClose();
}

void MusicSubListScaffold::placeHeader(bool phone) {
    if (_header && phone == _phone) return;
    _phone = phone;
    if (_header) ui::discardWidget(_header);
    const auto back = [this] {
        if (_onClose) QTimer::singleShot(0, this, _onClose);  // after this press has been handled
    };
    if (phone)
        _header = new MusicSubListMobileHeader(*_controller, back);
    else
        _header = new MusicSubListHeader(*_controller, back);
    // Index 0 keeps the header above the body, which is already in the column.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, _header);
}

void MusicSubListScaffold::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeHeader(event->size().width() < kPhoneBelow);
}

void MusicSubListScaffold::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    painter.fillRect(rect(), colors.surfaceContainerLow.isValid() ? colors.surfaceContainerLow : colors.surface);
}

void MusicSubListScaffold::sync() {
    _header->sync();
    _body->sync();
}

}  // namespace nas::music
