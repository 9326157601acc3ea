/*
 * Shows the playback queue in a sheet and turns clicks and drags on its rows into calls on the
 * playback service. Rows are painted straight from the service's queue, while the model keeps just
 * a row count and a revision, which tell it when to reset the view. A gesture leaves the model
 * alone: it starts a service task, and the service's changed signal brings the result back through
 * refresh(), which either resets the model or repaints the marks. Painting, clicks and tooltips
 * share removeRect(), while drop positions and the insertion line share kRowHeight and the scroll
 * value, so these must change together.
 */
#include "features/music/standalone/music_queue_sheet.h"

#include "features/music/standalone/music_playback_service.h"
#include "features/music/standalone/music_track_actions.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::music {
namespace {

constexpr int kLeading = 26;
// The clickable square is larger than the 18 pixel cross painted in its middle.
constexpr int kRemoveBox = 32;

// Paints one row from the service's queue instead of the model's data, so the current mark and the
// play state need no model update. The list passed in is also its QObject parent and so deletes
// it.
class QueueRowDelegate final : public QStyledItemDelegate {
public:
    QueueRowDelegate(MusicQueueList& list, const MusicPlaybackService& service) : QStyledItemDelegate(&list), _list(list), _service(service) {}

    // The height must stay kRowHeight, because dropTarget() and the insertion line compute row
    // edges from that constant instead of asking the view.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, MusicQueueList::kRowHeight}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        // The model's row count can lag behind the queue until the next sync(), so the row is
        // checked against the live queue before it is used as an index.
        if (row < 0 || row >= int(_service.queue().size())) return;
        const MusicTrack& track = _service.queue()[std::size_t(row)];
        const auto& colors = ui::nasTheme(&_list).colors;
        const bool current = row == _service.index();
        const QColor quiet = colors.onSurfaceVariantOrOnSurface();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver) {
            QColor wash = colors.onSurface;
            wash.setAlphaF(0.05F);
            painter->fillRect(option.rect, wash);
        }
        // The hover wash above fills the full row, while the content keeps 8 pixels clear at both
        // sides.
        const QRect r = option.rect.adjusted(8, 0, -8, 0);
        const QRect lead(r.left(), r.top(), kLeading, r.height());
        if (current) {
            const QRectF glyph(lead.center().x() - 9 + 0.5, lead.center().y() - 9 + 0.5, 18, 18);
            ui::paintIcon(*painter, _service.playing() ? ui::NasIcon::equalizer : ui::NasIcon::pauseCircleOutline, glyph, colors.primary);
        } else {
            QFont small(_list.font());
            small.setPixelSize(12);
            painter->setFont(small);
            painter->setPen(quiet);
            painter->drawText(lead, Qt::AlignCenter, QString::number(row + 1));
        }
        // The text starts 12 pixels after the leading column, and the 16 taken off the width leave
        // about 4 before the close box. In a row 400 wide at x 0, the leading column ends at 33
        // and the box starts at 359, so the text starts at 45 and is 310 wide.
        const QRect text(lead.right() + 12, r.top(), _list.removeRect(row).left() - lead.right() - 16, r.height());
        QFont title(_list.font());
        title.setPixelSize(14);
        title.setWeight(current ? QFont::Bold : QFont::Normal);
        QFont sub(_list.font());
        sub.setPixelSize(12);
        const QFontMetrics titleMetrics(title), subMetrics(sub);
        const QString subtitle = musicTrackSubtitle(track);
        // Title and subtitle are centred as one block; with no subtitle the title alone is
        // centred.
        const int block = titleMetrics.height() + (subtitle.isEmpty() ? 0 : subMetrics.height());
        int top = text.top() + (text.height() - block) / 2;
        painter->setFont(title);
        painter->setPen(current ? colors.primary : colors.onSurface);
        painter->drawText(QRect(text.left(), top, text.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(track.title, Qt::ElideRight, text.width()));
        if (!subtitle.isEmpty()) {
            top += titleMetrics.height();
            painter->setFont(sub);
            painter->setPen(quiet);
            painter->drawText(QRect(text.left(), top, text.width(), subMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              subMetrics.elidedText(subtitle, Qt::ElideRight, text.width()));
        }
        const QRect remove = _list.removeRect(row);
        ui::paintIcon(*painter, ui::NasIcon::close, QRectF(remove.center().x() - 9 + 0.5, remove.center().y() - 9 + 0.5, 18, 18), quiet);
        painter->restore();
    }

private:
    MusicQueueList& _list;
    const MusicPlaybackService& _service;
};

}  // namespace

MusicStandaloneQueueModel::MusicStandaloneQueueModel(const MusicPlaybackService& service, QObject* parent) : QAbstractListModel(parent), _service(service) {
    sync();
}

// Returns the count taken at the last sync(), not the live queue size, so the view sees the count
// change only inside a model reset. A valid parent gives 0 because a list has no child rows.
int MusicStandaloneQueueModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : _rows; }

QVariant MusicStandaloneQueueModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (role != Qt::DisplayRole || row < 0 || row >= int(_service.queue().size())) return {};
    return _service.queue()[std::size_t(row)].title;
}

bool MusicStandaloneQueueModel::sync() {
    // The revision catches a replaced queue of equal length, which the size alone would miss.
    if (_revision == _service.queueRevision() && _rows == int(_service.queue().size())) return false;
    // Both fields change between the begin and end calls, as Qt requires, so that views drop their
    // old indexes before the new count applies.
    beginResetModel();
    _revision = _service.queueRevision();
    _rows = int(_service.queue().size());
    endResetModel();
    return true;
}

MusicQueueList::MusicQueueList(MusicPlaybackService& service, QWidget* parent)
    : QListView(parent), _service(service), _model(new MusicStandaloneQueueModel(service, this)) {
    setObjectName(QStringLiteral("musicQueueList"));
    setModel(_model);
    setItemDelegate(new QueueRowDelegate(*this, service));
    // Lets the view measure one row and reuse the size, which keeps layout cheap for long queues.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Makes the scroll bar count in pixels; dropTarget() and paintEvent() add its value to a pixel
    // position and would be wrong with per-item scrolling.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

QRect MusicQueueList::removeRect(int row) const {
    const QRect rect = visualRect(_model->index(row));
    // Centres the box vertically: in a 48 pixel row it starts 8 below the row's top. visualRect()
    // already includes scrolling, so the result can be compared with mouse positions directly.
    return {rect.right() - 8 - kRemoveBox, rect.top() + (rect.height() - kRemoveBox) / 2, kRemoveBox, kRemoveBox};
}

int MusicQueueList::dropTarget(int from, int y) const {
    const int content = y + verticalScrollBar()->value();
    // Adding half a row picks the nearest gap between rows, where gap 0 is above the first row and
    // gap rowCount is below the last. The clamp covers drops outside the rows. With no scrolling,
    // y 100 gives 124 / 48, so gap 2.
    const int gap = std::clamp((content + kRowHeight / 2) / kRowHeight, 0, _model->rowCount());
    // Taking the row out shifts the later gaps up by one. For gap 2, row 0 lands at 1 and row 3 at
    // 2. Row 2 gets 2 from gap 2 and from gap 3, so a drop at either of its own edges moves
    // nothing.
    return gap > from ? gap - 1 : gap;
}

void MusicQueueList::refreshMarks() { viewport()->update(); }

void MusicQueueList::mousePressEvent(QMouseEvent* event) {
    // The base class is not called, so the view starts no press handling of its own. Another
    // button, or a press below the rows, leaves -1, which makes the later move and release ignore
    // the gesture.
    _pressRow = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
    _pressPos = event->position().toPoint();
    _dragging = false;
}

void MusicQueueList::mouseMoveEvent(QMouseEvent* event) {
    if (_pressRow < 0 || !(event->buttons() & Qt::LeftButton)) return QListView::mouseMoveEvent(event);
    // Small hand movement still counts as a click until the platform's drag distance is reached.
    // After that it stays a drag, even if the pointer returns to its start.
    if (!_dragging && (event->position().toPoint() - _pressPos).manhattanLength() >= QApplication::startDragDistance()) _dragging = true;
    if (_dragging) {
        _dropY = event->position().toPoint().y();
        viewport()->update();
    }
}

void MusicQueueList::mouseReleaseEvent(QMouseEvent* event) {
    // The gesture is copied and then cleared before anything else, so each way out below leaves no
    // drag state or insertion line behind.
    const int row = _pressRow;
    const bool dragged = _dragging;
    _pressRow = -1;
    _dragging = false;
    _dropY = -1;
    viewport()->update();
    if (row < 0 || event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    if (dragged) {
        const int to = dropTarget(row, pos.y());
        if (to != row) runDetached(_service.moveTo(row, to));
        return;
    }
    // A click counts only when it is released on the row where it was pressed.
    if (indexAt(pos).row() != row) return;
    // The close box lies inside the row, so it is tested before the click is taken as a jump.
    if (removeRect(row).contains(pos)) runDetached(_service.removeAt(row));
    else runDetached(_service.jumpTo(row));
}

bool MusicQueueList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = indexAt(help->pos()).row();
        if (row >= 0 && removeRect(row).contains(help->pos())) QToolTip::showText(help->globalPos(), nas::tr("music.queue.remove"), this);
        else QToolTip::hideText();
        // The event is reported as handled even off the close box, so the base class does not go
        // on to show a tooltip for the item.
        return true;
    }
    return QListView::viewportEvent(event);
}

void MusicQueueList::paintEvent(QPaintEvent* event) {
    // The rows are painted first so that the insertion line lies on top of them.
    QListView::paintEvent(event);
    if (!_dragging || _dropY < 0) return;
    QPainter painter(viewport());
    const int content = _dropY + verticalScrollBar()->value();
    // Uses the same gap as dropTarget(), but without the correction for the moved row, since that
    // row is still in place while dragging. Gap 2 with a scroll value of 30 draws the line at y
    // 66.
    const int gap = std::clamp((content + kRowHeight / 2) / kRowHeight, 0, _model->rowCount());
    const int y = gap * kRowHeight - verticalScrollBar()->value();
    painter.fillRect(QRect(8, y - 1, viewport()->width() - 16, 2), ui::nasTheme(this).colors.primary);
}

MusicQueueSheet::MusicQueueSheet(MusicPlaybackService& service, QWidget* parent)
    : ui::NasDialogFrame(parent, ui::translated("music.queue.title")), _service(service) {
    setObjectName(QStringLiteral("musicQueueSheet"));
    keepOwnPlacement();
    // Closing deletes the sheet, which is why showMusicQueueSheet() can create it with new and
    // never delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(6);
    auto* handle = new QWidget;
    handle->setFixedSize(36, 4);
    handle->setStyleSheet(QStringLiteral("background: rgba(127,127,127,0.5); border-radius: 2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(ui::kept(ui::makeLabel(QString(), 16, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("music.queue.title")));
    _count = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    _count->setObjectName(QStringLiteral("musicQueueCount"));
    header->addWidget(_count, 1);
    _clear = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] {
        // The service is taken into a local before close(), so that clearing the queue reads no
        // member of the closing sheet.
        MusicPlaybackService& player = _service;
        close();
        player.clearQueue();
    }), ui::translated("music.queue.clear"));
    _clear->setObjectName(QStringLiteral("musicQueueClear"));
    _clear->setLeadingIcon(ui::NasIcon::clearAll);
    header->addWidget(_clear);
    column->addLayout(header);
    column->addWidget(new ui::NasDivider);
    _stack = new QStackedWidget;
    auto* empty = ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("music.queue.empty"));
    empty->setObjectName(QStringLiteral("musicQueueEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    // The order of the pages matters: refresh() selects index 0 for the empty text and 1 for the
    // list.
    _stack->addWidget(empty);
    _list = new MusicQueueList(service);
    _stack->addWidget(_list);
    column->addWidget(_stack, 1);
    connect(&service, &MusicPlaybackService::changed, this, &MusicQueueSheet::refresh);
    // Runs last because refresh() uses the count label, the clear button, the stack and the list.
    refresh();
}

void MusicQueueSheet::refresh() {
    const bool replaced = _list->queueModel().sync();
    // The model has already synced in its constructor, so the first call finds nothing replaced;
    // the still empty label is what lets the count, button and page be filled in then.
    if (replaced || _count->text().isEmpty()) {  // not at every position tick
        const int count = int(_service.queue().size());
        _count->setText(countedText(QStringLiteral("music.queue.count"), count));
        _clear->setEnabled(count > 0);
        _stack->setCurrentIndex(count > 0 ? 1 : 0);
    }
    // A model reset repaints the rows anyway, so the marks need their own repaint only when the
    // rows stayed and the index or play state changed.
    if (!replaced && (_service.index() != _shownIndex || _service.playing() != _shownPlaying)) _list->refreshMarks();
    _shownIndex = _service.index();
    _shownPlaying = _service.playing();
}

void MusicQueueSheet::showEvent(QShowEvent* event) {
    ui::NasDialogFrame::showEvent(event);
    place();
    // The sheet opens at the playing track, however far down the queue it is.
    layout()->activate();
    const int current = _service.index();
    // The index may be negative or beyond the synced rows, and then the list stays where it is.
    if (current >= 0 && current < _list->queueModel().rowCount())
        _list->scrollTo(_list->queueModel().index(current), QAbstractItemView::PositionAtCenter);
}

void MusicQueueSheet::place() {
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) return;
    const QRect area = window->geometry();
    const int width = std::min(area.width(), 720);
    // The fraction is cut off. A window at (100, 50) sized 1280 by 810 gives a sheet 720 wide and
    // 502 high, placed at (380, 358), so its bottom edge meets the window's.
    const int height = int(area.height() * 0.62);
    setFixedSize(width, height);
    // Placed by its own area, as the window's is read: a move places the frame, which then stands past the window's.
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + area.height() - height, width, height);
}

QCoro::Task<void> showMusicQueueSheet(QWidget* context, MusicPlaybackService& service) {
    auto* sheet = new MusicQueueSheet(service, context);
    // Both arguments must outlive the wait, since the sheet keeps a reference to the service and
    // has the context as its parent. The sheet pointer is not used after this line because closing
    // deletes it.
    co_await ui::awaitNasDialog(sheet);
}

}  // namespace nas::music

#include "moc_music_queue_sheet.cpp"
