/*
 * Drives a detail page from its controller. A subclass calls start() once it is constructed; that
 * measures the window and lets rebuild() make the content for the state shown() reports.
 * Afterwards the controller's signals either replace the content, when the state differs from the
 * one built, or pass on to the subclass's refresh hooks. Crossing the wide limit also rebuilds.
 * _built, _builtShown and _wide record what is on screen, and these paths compare against them.
 */
#include "features/music/shell/detail/view/music_detail_page.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/controller/music_detail_controllers.h"
#include "features/music/shell/detail/view/music_detail_page_pieces.h"
#include "features/music/shell/detail/view/music_detail_selection_bar.h"
#include "features/music/shell/detail/view/music_detail_states.h"
#include "features/music/shell/detail/view/music_detail_track_table.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_backdrop_view.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::music {

MusicDetailSlot::MusicDetailSlot(QWidget* child, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    put(child);
}

// Accepts null, which leaves the slot empty. The held pointer is a QPointer, so a child destroyed
// elsewhere reads as null here and is not discarded a second time.
void MusicDetailSlot::put(QWidget* child) {
    if (_child) ui::discardWidget(_child);
    _child = child;
    if (child) layout()->addWidget(child);
}

// Builds no content: shown() and buildLayout() are pure virtual and cannot reach the subclass
// while this base is being constructed. Until start() runs, _built is false and sync() ignores the
// controller's signals.
MusicDetailPage::MusicDetailPage(MusicDetailController& controller, std::function<void()> unregister, QWidget* parent)
    : QWidget(parent), _controller(controller), _unregister(std::move(unregister)) {
    _backdrop = new ui::NasBackdropView(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(&controller, &MusicDetailController::changed, this, &MusicDetailPage::sync);
    connect(&controller, &MusicDetailController::tracksChanged, this, &MusicDetailPage::onTracksChanged);
    // Built from the controller's data, as after a change of width: the search and the lists stay in the controller.
    ui::onLanguageChange(this, [this] {
        if (_built) rebuildInPlace();
    });
}

// The order matters: the signals are cut first so that no slot runs during the teardown, and
// _unregister comes last. Left to QWidget, the children would be deleted only after this body,
// when the controller and its list may already be closed and gone from the registry.
MusicDetailPage::~MusicDetailPage() {
    _controller.disconnect(this);
    // The views go before the lists they show.
    delete _content;
    delete _bar;
    if (_unregister) _unregister();
}

// Measures the top-level window, not the page: 1024 counts as wide, 1023 as narrow. A page without
// a parent is its own window, so the answer can change once it is placed in the shell.
bool MusicDetailPage::isWideWindow(const QWidget* widget) { return widget->window()->width() >= kWideFrom; }

void MusicDetailPage::start() {
    _wide = isWideWindow(this);
    rebuild();
}

void MusicDetailPage::rebuild() {
    if (_content) ui::discardWidget(_content);
    if (_bar) ui::discardWidget(_bar);
    // Cleared before buildLayout(), which fills them again through setTable(), setToggle() and
    // wideRow(). The other states leave them null, so later code must test them.
    _table = nullptr;
    _toggle = nullptr;
    _side = nullptr;
    _builtShown = shown();
    _built = true;
    QWidget* content = nullptr;
    switch (_builtShown) {
    case Shown::skeleton: content = new MusicDetailSkeleton(_wide); break;
    case Shown::failed:
        content = new MusicDetailErrorView(MusicCompatTr::tr(QStringLiteral("music_detail_load_failed")), [this] { retry(); });
        break;
    case Shown::notFound: content = new MusicDetailErrorView(notFoundText(), [this] { retry(); }); break;
    case Shown::layout: content = buildLayout(_wide); break;
    }
    _content = content;
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addWidget(content, 1);
    content->show();
    if (_builtShown == Shown::layout && _controller.trackList()) {
        _bar = new MusicDetailSelectionBar(*_controller.trackList());
        column->addWidget(_bar);
    }
    place();
}

// A change of state, say from skeleton to layout, rebuilds everything; a change within the layout
// only calls infoChanged(), so the existing widgets and their scroll places stay.
void MusicDetailPage::sync() {
    if (!_built) return;
    if (shown() != _builtShown) return rebuild();
    if (_builtShown == Shown::layout) infoChanged();
}

void MusicDetailPage::onTracksChanged() {
    if (_builtShown != Shown::layout) return;
    if (_toggle) _toggle->sync();
    tracksChanged();
}

void MusicDetailPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = isWideWindow(this);
    if (_built && wide != _wide) {
        _wide = wide;
        // The failure views do not take _wide, so they stay as they are; the value stored above
        // still serves the next rebuild.
        if (_builtShown == Shown::layout || _builtShown == Shown::skeleton) rebuildInPlace();
    }
    if (_side && _sideFollowsWidth) _side->setFixedWidth(sideWidthFor(width()));
    place();
}

// Catches a page that was built before it had its final window, where isWideWindow() may have
// measured something else. The two readings differ here, so flipping the flag gives the current
// one.
void MusicDetailPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_built && isWideWindow(this) != _wide) {
        _wide = !_wide;
        rebuildInPlace();
    }
}

// Built again from the same data (a new language, a change between the wide and narrow frames): the track list and
// the side column stay where the person had scrolled to.
void MusicDetailPage::rebuildInPlace() {
    ui::rebuildKeepingScroll(this, [this] { rebuild(); });
}

// A page 1000 wide gives 340; 800 gives 272, raised to 300; 1200 gives 408, lowered to 380.
int MusicDetailPage::sideWidthFor(int available) { return std::clamp(int(available * 0.34), 300, 380); }

QWidget* MusicDetailPage::wideRow(QWidget* side, std::optional<int> sideWidth, QWidget* trackArea) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("musicDetailSide"));
    ui::makeTransparentScroll(scroll, side);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a given width the panel follows the page: resizeEvent() sets it again on each
    // resize. A given width stays fixed.
    _sideFollowsWidth = !sideWidth;
    scroll->setFixedWidth(sideWidth.value_or(sideWidthFor(width())));
    _side = scroll;
    layout->addWidget(scroll);
    layout->addWidget(new ui::NasDivider(Qt::Vertical));
    layout->addWidget(trackArea, 1);
    return row;
}

namespace {

// A plain strip with a line along its bottom edge (and its top edge when asked).
class BorderedBar final : public QWidget {
public:
    // Both lines are painted inside the fixed height, so asking for the upper one does not move
    // the contents.
    explicit BorderedBar(bool above) : _above(above) { setFixedHeight(52); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor line = ui::nasTheme(this).dividerColor;
        painter.fillRect(QRect(0, height() - 1, width(), 1), line);
        if (_above) painter.fillRect(QRect(0, 0, width(), 1), line);
    }

private:
    bool _above;
};

}  // namespace

QWidget* MusicDetailPage::trackBar(const std::vector<QWidget*>& leading, bool borderAbove) {
    auto* bar = new BorderedBar(borderAbove);
    bar->setObjectName(QStringLiteral("musicDetailTrackBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 12, 0);
    row->setSpacing(8);
    for (QWidget* w : leading) row->addWidget(w);
    row->addStretch(1);
    // Without a track list there is nothing to select, so the bar has no toggle and the page's
    // toggle stays null.
    if (auto* tracks = _controller.trackList()) {
        auto* toggle = new MusicMultiSelectToggle(*tracks);
        row->addWidget(toggle);
        setToggle(toggle);
    }
    return bar;
}

QWidget* MusicDetailPage::trackArea(QWidget* bar, MusicDetailTrackTable* table) {
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (bar) column->addWidget(bar);
    column->addWidget(table, 1);
    return area;
}

// The backdrop lies behind the column instead of in it, so no layout sizes it. This has to run
// after each resize, and lower() keeps it beneath the content and the bar.
void MusicDetailPage::place() {
    _backdrop->setGeometry(rect());
    _backdrop->lower();
}

}  // namespace nas::music
