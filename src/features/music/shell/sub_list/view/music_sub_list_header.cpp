/*
 * Builds the head of a track list in a wide and a phone form, with its round buttons and
 * hover-driven sort menu. The base constructor makes the widgets, then calls sync(), which copies
 * the controller's state into them and has to run again whenever that state changes; here only a
 * language change triggers it. Actions go the other way, from the buttons to the controller
 * through guarded pointers. The sort button feeds its own pointer events, and those it filters
 * from its popup, into one gate that opens and closes the popup.
 */
#include "features/music/shell/sub_list/view/music_sub_list_header.h"

#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/sort_menu_items.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::music {

namespace {

QString musicText(const char* key) { return MusicCompatTr::tr(QString::fromLatin1(key)); }

using Choice = SortMenuChoice<MusicSubListSortBy, MusicSubListSortOrder>;

// Built once, on the first call, and shared by every sort menu; it holds text keys rather than
// texts, so it doesn't go stale when the language changes. Names and titles list ascending first,
// times and durations descending first.
const std::vector<Choice>& sortChoices() {
    using By = MusicSubListSortBy;
    using Order = MusicSubListSortOrder;
    static const std::vector<Choice> choices = {
        {By::favoriteTime, Order::desc, "music_list_sort_favorite_time_desc", false, false},
        {By::favoriteTime, Order::asc, "music_list_sort_favorite_time_asc", false, false},
        {By::filename, Order::asc, "music_list_sort_filename_asc", true},
        {By::filename, Order::desc, "music_list_sort_filename_desc"},
        {By::title, Order::asc, "music_list_sort_title_asc", true},
        {By::title, Order::desc, "music_list_sort_title_desc"},
        {By::duration, Order::desc, "music_list_sort_duration_desc", true},
        {By::duration, Order::asc, "music_list_sort_duration_asc"},
        {By::ctime, Order::desc, "create_time_desc", true},
        {By::ctime, Order::asc, "create_time_asc"},
    };
    return choices;
}

// Used twice: as the limit of the content widget and in resizeEvent(), which works out the line
// width from it. Both need the same value.
constexpr int kMaxContentWidth = 1080;

}  // namespace

// Half the box as radius makes the button round: a box of 40 gets a radius of 20.
MusicCircleButton::MusicCircleButton(ui::NasIcon icon, int box, int iconSize, Kind kind, const char* tooltipKey, std::function<void()> onPressed,
                                     QWidget* parent)
    : ui::NasIconButton(icon, {.box = box, .iconSize = iconSize, .radius = box / 2.0, .iconColor = std::nullopt}, QString(), std::move(onPressed),
                        parent),
      _kind(kind) {
    ui::keepToolTip(this, textOf(tooltipKey));
}

// Paints the ring or fill first and leaves the icon to the base class, so the icon ends up on top.
// A plain button goes straight to the base class.
void MusicCircleButton::paintEvent(QPaintEvent* event) {
    if (_kind != Kind::plain) {
        const ui::NasTheme& theme = ui::nasTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (_kind == Kind::filled) {
            painter.setPen(Qt::NoPen);
            // A disabled button swaps the primary colour for a faint 12 % of the surface's text
            // colour.
            painter.setBrush(isEnabled() ? theme.colors.primary : ui::withOpacity(theme.colors.onSurface, 0.12));
            setIconColor(theme.colors.onPrimary.isValid() ? theme.colors.onPrimary : QColor(Qt::white));
        } else {
            painter.setPen(QPen(theme.dividerColor, 1));
            painter.setBrush(Qt::NoBrush);
        }
        // The pen is 1 wide and centred on the outline, so half a pixel of inset keeps the ring
        // inside the widget: a box of 40 is drawn from 0.5 to 39.5.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The painter above has ended with its block by now; Qt allows only one active painter on a
    // widget at a time.
    ui::NasIconButton::paintEvent(event);
}

// The base class gets no press action, because the toggle needs this object's own members; it is
// set in the body instead. The gate's callbacks hold a bare `this`, which is fine as the gate is
// owned here and goes with the button.
MusicSubListSortMenu::MusicSubListSortMenu(MusicSubListController& controller, QWidget* parent)
    : MusicCircleButton(ui::NasIcon::sortByAlpha, 40, 20, Kind::ringed, "sort", {}, parent), _controller(controller),
      _gate(std::make_unique<MusicHoverMenuGate>([this] { open(); }, [this] { closeMenu(); })) {
    setObjectName(QStringLiteral("musicSubListSortMenu"));
    setOnPressed([this] {
        // The QPointer turns null by itself once the popup is destroyed, so it tells whether there
        // is a menu to close.
        if (_menu)
            closeMenu();
        else
            open();
    });
}

// Both calls belong in the destructor body, while the members still exist: closing the popup can
// send its Close event through eventFilter(), which uses the gate.
MusicSubListSortMenu::~MusicSubListSortMenu() {
    _gate->cancel();
    closeMenu();
}

void MusicSubListSortMenu::enterEvent(QEnterEvent* event) {
    MusicCircleButton::enterEvent(event);
    _gate->enterButton();
}

void MusicSubListSortMenu::leaveEvent(QEvent* event) {
    MusicCircleButton::leaveEvent(event);
    _gate->leaveButton();
}

void MusicSubListSortMenu::closeMenu() {
    if (_menu) _menu->close();
}

// Watches the open popup and reports to the gate where the pointer is. Other watched objects go to
// the base class.
bool MusicSubListSortMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _menu) return MusicCircleButton::eventFilter(watched, event);
    // Passes on changes only. Without the comparison, each move outside the menu would call
    // leaveMenu() and start the close timer afresh, so the menu could not close while the pointer
    // keeps moving.
    const auto pointerInMenu = [this](bool inside) {
        if (inside == _pointerInMenu) return;
        _pointerInMenu = inside;
        if (inside)
            _gate->enterMenu();
        else
            _gate->leaveMenu();
    };
    switch (event->type()) {
    case QEvent::Enter:
        pointerInMenu(true);
        break;
    case QEvent::Leave:
        pointerInMenu(false);
        break;
    case QEvent::MouseMove: {
        // The open menu takes every pointer move, also those over the button below it.
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The menu's own rectangle is tested, since a popup also gets moves that lie outside it.
        pointerInMenu(_menu->rect().contains(_menu->mapFromGlobal(global)));
        const bool overButton = rect().contains(mapFromGlobal(global));
        // The gate's flag filters repeats in the same way. enterButton() also calls open(), which
        // answers the existing popup, so coming back to the button makes no second one.
        if (overButton && !_gate->overButton()) _gate->enterButton();
        if (!overButton && _gate->overButton()) _gate->leaveButton();
        break;
    }
    // A menu that closes under the pointer may send no Leave first, so the state is reset here;
    // otherwise the next popup would start out as already entered.
    case QEvent::Close:
        _pointerInMenu = false;
        _gate->menuClosed();
        break;
    default:
        break;
    }
    // The filter only observes: the popup still handles each of these events itself.
    return false;
}

std::vector<ui::NasMenuEntry> MusicSubListSortMenu::entries() const {
    // The entries live in the popup and may be chosen later, so they hold a guarded pointer and do
    // nothing once the controller is gone.
    QPointer<MusicSubListController> controller(&_controller);
    return buildSortMenuItems<MusicSubListSortBy, MusicSubListSortOrder>(
        sortChoices(), _controller.sortBy(), _controller.sortOrder(), [controller](MusicSubListSortBy field, MusicSubListSortOrder order) {
            if (controller) controller->setSort(field, order);
        });
}

ui::NasMenuPopup* MusicSubListSortMenu::open() {
    if (_menu) return _menu;
    auto* menu = new ui::NasMenuPopup(entries(), this);
    menu->setObjectName(QStringLiteral("musicSubListSortPopup"));
    // Without tracking, Qt sends moves only while a mouse button is held, and eventFilter() could
    // not follow a hovering pointer.
    menu->setMouseTracking(true);
    menu->installEventFilter(this);
    menu->popupAt(mapToGlobal(QPoint(0, height() + 6)));
    // Set after popupAt(), so events that reach the popup during that call don't match `_menu` in
    // eventFilter() and go to the base class.
    _menu = menu;
    return menu;
}

// Widgets that a form or list lacks keep their null pointer: no back or sort button for the
// history, no multi-select or labelled play button on the phone. Code using `_back`, `_sort`,
// `_multi` or `_playLabelled` has to check for null.
MusicSubListHeaderBase::MusicSubListHeaderBase(MusicSubListController& controller, std::function<void()> onBack, Sizes sizes, QWidget* parent)
    : QWidget(parent), _controller(controller), _sizes(sizes) {
    setObjectName(sizes.phone ? QStringLiteral("musicSubListMobileHeader") : QStringLiteral("musicSubListHeader"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    auto* content = new QWidget;
    content->setMaximumWidth(kMaxContentWidth);
    outer->addWidget(content, 1);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    _cover = new MusicCoverImage(QString(), sizes.coverRadius);
    _cover->setFixedSize(sizes.cover, sizes.cover);
    row->addWidget(_cover, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(sizes.phone ? 6 : 12);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    if (!controller.isHistory()) {
        auto* back = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::arrowBack,
                                           {.box = 32, .iconSize = sizes.phone ? 18 : 20, .radius = 16, .iconColor = std::nullopt},
                                           QString(), std::move(onBack)), textOf("back"));
        back->setObjectName(QStringLiteral("back"));
        _back = back;
        titleLine->addWidget(back);
    }
    _title = ui::makeLabel(controller.listName(), 18, QFont::Bold, ui::NasTextColor::onSurface());
    // The history page's title is the area's own text (other lists are named by their data): it follows the language.
    if (controller.isHistory() && controller.listName() == text("music_menu_library_history"))
        ui::keepText(_title, textOf("music_menu_library_history"));
    titleLine->addWidget(_title, 1);
    auto* titleBox = new QWidget;
    // The fixed height keeps the title line equally tall with and without the back button.
    titleBox->setFixedHeight(sizes.titleLine);
    titleBox->setLayout(titleLine);
    titleLine->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleBox);

    auto* actionsLine = new QHBoxLayout;
    actionsLine->setSpacing(8);
    _actions = new QWidget;
    auto* actions = new QHBoxLayout(_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    // The button and search callbacks share this guarded pointer, so a press after the
    // controller's end does nothing.
    QPointer<MusicSubListController> self(&controller);
    const auto playAll = [self] {
        // The check for rows matters for the wide button, which sync() never disables.
        if (self && !self->rows().empty()) runDetached(self->playAll());
    };
    if (sizes.phone) {
        _play = new MusicCircleButton(ui::NasIcon::playArrow, 36, 20, MusicCircleButton::Kind::filled, "play", playAll);
    } else {
        _playLabelled = new ui::NasButton(QString(), ui::NasButton::Variant::filled, playAll);
        _playLabelled->setLeadingIcon(ui::NasIcon::playArrow, 18);
        _playLabelled->setFixedHeight(35);
        // `_play` points to whichever play button was made, so the name, the layout and
        // playButton() need no case for the form.
        _play = _playLabelled;
    }
    _play->setObjectName(QStringLiteral("musicSubListPlay"));
    actions->addWidget(_play);
    if (!controller.isHistory()) {
        _sort = new MusicSubListSortMenu(controller);
        actions->addWidget(_sort);
    }
    if (!sizes.phone) {
        auto* multi = new MusicCircleButton(ui::NasIcon::selectAll, 40, 20, MusicCircleButton::Kind::ringed, "multi_select", [self] {
            if (self) self->toggleMultiSelectMode();
        });
        multi->setObjectName(QStringLiteral("multi_select"));
        _multi = multi;
        actions->addWidget(multi);
    }
    actionsLine->addWidget(_actions);
    actionsLine->addStretch(1);
    // Typed text equal to the controller's search text is dropped, so text that sync() put into
    // the field would not start the same search again.
    CustomExpandableSearchBar::Callbacks callbacks{[self](const QString& typed) {
                                                       if (self && typed != self->searchText()) self->onSearchChanged(typed);
                                                   },
                                                   [self] {
                                                       if (self) self->clearSearch();
                                                   },
                                                   {}};
    _search = new MusicSearchField(textOf("music_list_search_hint"), std::move(callbacks), 32, sizes.phone);
    _search->setMaximumWidth(sizes.phone ? 190 : 200);
    actionsLine->addWidget(_search);
    column->addLayout(actionsLine);
    column->addStretch(1);
    row->addLayout(column, 1);
    ui::onLanguageChange(this, [this] { sync(); });
    // Comes last because sync() uses the cover, play button and search field without checking that
    // they exist.
    sync();
}

// Safe to repeat: it only reads the controller and sets the widgets.
void MusicSubListHeaderBase::sync() {
    const bool hasRows = !_controller.rows().empty();
    _cover->setUrl(_controller.headerCoverUrl());
    if (_playLabelled) {
        // The wide play button stays enabled without rows; it then does nothing.
        _playLabelled->setText(musicText("play") + u'(' + QString::number(std::max<qint64>(0, _controller.total())) + u')');
        // The label grows with the total, so the fixed width is taken anew from the size hint
        // after each change of text.
        _playLabelled->setFixedWidth(_playLabelled->sizeHint().width());
    } else {
        _play->setEnabled(hasRows);
    }
    if (_multi) _multi->setEnabled(hasRows);
    _search->showText(_controller.searchText());
}

// Gives the wide header's search field a third of the line beside the cover; the phone form keeps
// the maximum set in the constructor.
void MusicSubListHeaderBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_sizes.phone) return;
    // Takes off the outer margins (16 on each side), the cover and the 16 gap after it. At a width
    // of 500 with a cover of 100 the line is 468 - 100 - 16 = 352, and the field gets 116; at 400
    // the result of 83 is raised to 110, at 1000 the 281 is cut to 200.
    const int line = std::min(width() - 32, kMaxContentWidth) - _sizes.cover - 16;
    _search->setFixedWidth(std::clamp(int(line * 0.33), 110, 200));
}

void MusicSubListHeaderBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(ui::nasTheme(this).dividerColor, 1));
    // Half a pixel up from the bottom is the middle of the last pixel row: a height of 124 draws
    // at 123.5.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

// The sizes are given by position: cover, cover radius, title line height, phone form.
MusicSubListHeader::MusicSubListHeader(MusicSubListController& controller, std::function<void()> onBack, QWidget* parent)
    : MusicSubListHeaderBase(controller, std::move(onBack), {100, 14, 40, false}, parent) {}

MusicSubListMobileHeader::MusicSubListMobileHeader(MusicSubListController& controller, std::function<void()> onBack, QWidget* parent)
    : MusicSubListHeaderBase(controller, std::move(onBack), {80, 12, 38, true}, parent) {}

}  // namespace nas::music
