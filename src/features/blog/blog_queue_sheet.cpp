/*
 * Builds a panel of rows from the player's queue and source, and turns taps on them into calls on
 * the player. The widgets are not updated one by one: the player's `changed` signal throws the
 * content away and builds it again from the player's present state. Size and position follow from
 * the new content, so placing comes after building, and it waits until the sheet is visible. Work
 * on the player runs as detached coroutines, which may still be going when the sheet has closed.
 */
#include "features/blog/blog_queue_sheet.h"

#include "features/blog/blog_player.h"
#include "features/blog/blog_player_views.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace nas::blog {
namespace {

// Puts `content` into a frameless scroll area, which takes ownership of it. The content is
// resizable, so it follows the width of the area and long titles are shortened instead of scrolled
// sideways. Without `maxHeight` the area has no limit of its own.
QScrollArea* scrolling(QWidget* content, int maxHeight = QWIDGETSIZE_MAX) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->setMaximumHeight(maxHeight);
    return scroll;
}

// One dense row: leading part, title with optional subtitle, trailing part; tapping runs `onTap`.
class QueueRow : public ui::NasPressable {
public:
    // `subtitle` and `trailing` may be null and then take no room; `leading` and `title` must be
    // given. The text column has stretch 1, so it gets the spare width and the trailing part stays
    // at the right edge.
    QueueRow(QWidget* leading, ui::NasElidedLabel* title, ui::NasElidedLabel* subtitle, QWidget* trailing, std::function<void()> onTap)
        : ui::NasPressable(std::move(onTap)) {
        // A row gives way to its room down to its content's least width, not only to its size hint as a button does: a
        // long name in it ends in an ellipsis instead of pushing what stands beside it past the window.
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 4, 4, 4);
        row->setSpacing(12);
        row->addWidget(leading);
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(title);
        if (subtitle) text->addWidget(subtitle);
        row->addLayout(text, 1);
        if (trailing) row->addWidget(trailing);
        // The title is also the row's own text; it is not drawn twice, because paintEvent is
        // empty.
        setText(title->text());
    }
    // The children decide the size, so the hint comes from the layout and not from the row's text.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // The row draws nothing itself; what is seen are its child widgets.
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

BlogQueueSheet::BlogQueueSheet(BlogPlayer& player, QWidget* parent) : ui::NasDialogFrame(parent, ui::translated("blog.queue.title")), _player(player) {
    setObjectName(QStringLiteral("blogQueueSheet"));
    keepOwnPlacement();
    // Closing also deletes the sheet, so a callback that closes it must not count on its members
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(16, 12, 16, 8);
    // With the sheet as context object the connection ends when the sheet is destroyed, although
    // the player lives on. The signal reports changes alone, hence the direct call below for the
    // first content.
    connect(&player, &BlogPlayer::changed, this, &BlogQueueSheet::rebuild);
    rebuild();
}

// The constructor's rebuild skips the placing because the sheet is not visible yet; this makes up
// for it.
void BlogQueueSheet::showEvent(QShowEvent* event) {
    ui::NasDialogFrame::showEvent(event);
    place();
}

// Centres the sheet on the window's foot. For a window of 1000 by 810 the width is 720, the left
// edge stands 140 in, and the height may reach 631 (810 * 0.78, cut to an int); a sheet 400 high
// then starts 410 below the window's top. Without a parent there is no window to go by, and the
// geometry stays as it is.
void BlogQueueSheet::place() {
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) return;
    const QRect area = window->geometry();
    const int width = std::min(area.width(), 720);
    // Set before the resize, which reads it back as the upper bound for the height the content
    // asks for.
    setMaximumHeight(int(area.height() * 0.78));
    resize(width, std::min(sizeHint().height(), maximumHeight()));
    // Placed by its own area, as the window's is read: a move places the frame, which then stands past the window's.
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + area.height() - height(), width, height());
}

QCoro::Task<void> BlogQueueSheet::addAll() {
    // The player outlives the sheet; a copy, because queueing changes what the sheet shows.
    BlogPlayer& player = _player;
    const auto candidates = player.source();
    // Awaiting one add before starting the next keeps the source's order. The loop touches nothing
    // but locals, so closing the sheet halfway does not pull anything from under it.
    for (const auto& e : candidates) co_await player.enqueue(e);
}

// Replaces the whole content: header, queue, divider, then the episodes to add. `_content` is
// still null on the first call.
void BlogQueueSheet::rebuild() {
    ui::discardWidget(_content);
    _content = new QWidget;
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const auto& c = ui::nasTheme(this).colors;

    auto* header = new QHBoxLayout;
    header->addWidget(ui::kept(ui::makeLabel(QString(), 16, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("blog.queue.title")), 1);
    auto* count = ui::makeLabel(QString::number(_player.queue().size()), 12, QFont::Normal, ui::NasTextColor::secondary());
    count->setObjectName(QStringLiteral("blogQueueCount"));
    header->addWidget(count);
    auto* clear = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { runDetached(_player.clearQueue()); }), ui::translated("blog.queue.clear"));
    clear->setObjectName(QStringLiteral("blogQueueClear"));
    clear->setEnabled(!_player.queue().empty());
    header->addWidget(clear);
    column->addLayout(header);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (_player.queue().empty()) {
        auto* empty = ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("blog.queue.empty"));
        empty->setObjectName(QStringLiteral("blogQueueEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        rows->addWidget(empty);
    }
    // The callbacks hold the row's position, not its episode. That works because `changed`
    // rebuilds the rows with new positions; a queue that shifted without the signal would leave
    // them pointing at the wrong entry. Positions count from 0 in the object names and from 1 on
    // screen, so the row showing 2 is blogQueueRow1.
    for (int i = 0; i < int(_player.queue().size()); ++i) {
        const auto& e = _player.queue()[std::size_t(i)];
        const bool current = i == _player.index();
        QWidget* leading;
        if (current) {
            leading = new ui::NasIconView(ui::NasIcon::volumeUp, 20, ui::NasTextColor::primary());
        } else {
            auto* number = ui::makeLabel(QString::number(i + 1), 12, QFont::Normal, ui::NasTextColor::secondary());
            number->setAlignment(Qt::AlignCenter);
            // As wide as the icon of the current row, so the titles line up.
            number->setFixedWidth(20);
            leading = number;
        }
        auto* title = ui::makeLabel(e.title, 14, current ? QFont::DemiBold : QFont::Normal,
                                    current ? ui::NasTextColor(c.primary) : ui::NasTextColor::onSurface());
        // Seconds may carry a fraction: 125.5 becomes 125500 ms.
        auto* length = ui::makeLabel(ui::formatDurationMs(std::llround(e.durationSec * 1000)), 12, QFont::Normal, ui::NasTextColor::secondary());
        auto* remove = new ui::NasIconButton(ui::NasIcon::close, {.box = 28, .iconSize = 18, .radius = 14}, nas::tr("blog.queue.remove"),
                                             [this, i] { runDetached(_player.removeAt(i)); });
        remove->setObjectName(QStringLiteral("blogQueueRemove%1").arg(i));
        auto* row = new QueueRow(leading, title, length, remove, [this, i] {
            // Taken before closing, so that the jump goes through the player and not through a
            // sheet that is about to be deleted.
            BlogPlayer& player = _player;
            close();
            runDetached(player.jumpTo(i));
        });
        row->setObjectName(QStringLiteral("blogQueueRow%1").arg(i));
        rows->addWidget(row);
    }
    // Keeps a short list at the top of its area.
    rows->addStretch(1);
    // Stretch 1 gives the queue the height left over, while the list of episodes to add below is
    // capped at 190.
    column->addWidget(scrolling(list), 1);
    column->addWidget(new ui::NasDivider);

    // The source without what is already queued, in the source's order: with episodes 1, 2, 3 and
    // 2 in the queue, 1 and 3 remain.
    std::vector<BlogEpisodeItem> candidates;
    for (const auto& e : _player.source())
        if (!_player.inQueue(e.id)) candidates.push_back(e);
    auto* addHeader = new QHBoxLayout;
    addHeader->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("blog.queue.add")), 1);
    auto* addAllButton = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { runDetached(addAll()); }), ui::translated("blog.queue.addAll"));
    addAllButton->setObjectName(QStringLiteral("blogQueueAddAll"));
    addAllButton->setEnabled(!candidates.empty());
    addHeader->addWidget(addAllButton);
    column->addLayout(addHeader);
    if (candidates.empty()) {
        auto* none = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("blog.queue.noMore"));
        none->setObjectName(QStringLiteral("blogQueueNoMore"));
        none->setContentsMargins(16, 0, 16, 0);
        column->addWidget(none);
    } else {
        auto* addList = new QWidget;
        auto* addRows = new QVBoxLayout(addList);
        addRows->setContentsMargins(0, 0, 0, 0);
        addRows->setSpacing(0);
        for (const auto& e : candidates) {
            auto* icon = new ui::NasIconView(ui::NasIcon::add, 18, ui::NasTextColor::secondary());
            // The callback captures a copy of the episode, since `candidates` is gone when this
            // method returns.
            auto* row = new QueueRow(icon, ui::makeLabel(e.title, 14, QFont::Normal, ui::NasTextColor::onSurface()), nullptr, nullptr,
                                     [this, e] { runDetached(_player.enqueue(e)); });
            row->setObjectName(QStringLiteral("blogQueueCandidate_") + e.id);
            addRows->addWidget(row);
        }
        column->addWidget(scrolling(addList, 190));
    }
    column->addSpacing(8);
    _column->addWidget(_content);
    // Shown now, not at the next turn of the loop: the sheet is placed by the height of what it will show (placed by
    // the old content's, it would grow past the window's foot).
    _content->show();
    if (isVisible()) place();
}

// The sheet deletes itself on closing, so nothing here frees it and nothing may use the pointer
// after the await.
QCoro::Task<void> showBlogQueueSheet(QWidget* context, BlogPlayer& player) {
    auto* sheet = new BlogQueueSheet(player, context);
    co_await ui::awaitNasDialog(sheet);
}

}  // namespace nas::blog

#include "moc_blog_queue_sheet.cpp"
