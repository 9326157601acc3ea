/*
 * Shows one of three stacked pages depending on the controller's loading flag and page count: a
 * spinner, the page controls or an empty widget. The controller holds all the state; its changed
 * signal and a language change both lead to sync(), which reads everything afresh. The buttons ask
 * the controller for another page and leave the display to the signal that follows.
 */
#include "features/music/shell/list/view/music_list_footer.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

namespace nas::music {

MusicListFooter::MusicListFooter(MusicListController& controller, QWidget* parent) : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("musicListFooter"));
    ToastUtil::keepClear(this);
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 8, 0, 8);
    _progress = new QWidget;
    auto* progressRow = new QHBoxLayout(_progress);
    progressRow->addWidget(new ui::NasSpinner(22, 2), 0, Qt::AlignCenter);
    _controls = new QWidget;
    auto* row = new QHBoxLayout(_controls);
    row->setSpacing(12);
    _prev = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined,
                              [this] { runDetached(_controller.prevPage()); }), textOf("music_list_prev_page"));
    _prev->setLeadingIcon(ui::NasIcon::chevronLeft, 18);
    _next = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined,
                              [this] { runDetached(_controller.nextPage()); }), textOf("music_list_next_page"));
    _next->setLeadingIcon(ui::NasIcon::chevronRight, 18);
    _page = ui::makeLabel(QString(), 14, QFont::Medium, ui::NasTextColor::onSurface());
    row->addStretch();
    row->addWidget(_prev);
    row->addWidget(_page);
    row->addWidget(_next);
    row->addStretch();
    _stack->addWidget(_progress);
    _stack->addWidget(_controls);
    // The empty page must be added third, because sync() selects it by index 2.
    _stack->addWidget(new QWidget);
    connect(&controller, &MusicListController::changed, this, &MusicListFooter::sync);
    // The page text is put together from a template and numbers in sync(), so a new language needs
    // another run.
    ui::onLanguageChange(this, [this] { sync(); });
    // The first state has to be read here, as the signal reports later changes only.
    sync();
}

// Asks the stack itself, so the answer cannot differ from what sync() last selected.
bool MusicListFooter::showsProgress() const { return _stack->currentWidget() == _progress; }

void MusicListFooter::sync() {
    // Loading comes first, so the spinner also shows while the page count is still 0 or 1.
    if (_controller.loading()) {
        _stack->setCurrentWidget(_progress);
        return;
    }
    if (_controller.totalPages() <= 1) {
        _stack->setCurrentIndex(2);
        return;
    }
    // On page 1 of 3 just "next" is visible, on page 2 both buttons, on page 3 just "previous".
    _prev->setVisible(_controller.currentPage() > 1);
    _next->setVisible(_controller.currentPage() < _controller.totalPages());
    _page->setText(CompatTrParams::trParams(QStringLiteral("music_list_page_of"), {{QStringLiteral("page"), QString::number(_controller.currentPage())},
                                                                                    {QStringLiteral("total"), QString::number(_controller.totalPages())}}));
    _stack->setCurrentWidget(_controls);
}

}  // namespace nas::music
