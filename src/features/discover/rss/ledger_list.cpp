/*
 * Paints the ledger as a single column of cards and handles clicks on their delete icons. The
 * cards are drawings, not widgets, so the painter and the mouse handler both take the icon's place
 * from LedgerCard::deleteRect and must go on sharing it. Rows flow one way: the controller's
 * ledger signal refills the model, and the delegate reads each row from there. Deleting only asks
 * the controller; the list itself changes when the ledger does.
 */
#include "features/discover/rss/ledger_list.h"

#include "features/discover/core/discover_format.h"
#include "features/discover/discover_grid.h"
#include "features/discover/discover_images.h"
#include "nas_core/detached_task.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace nas::discover {

namespace {

constexpr int kTimeLength = 16;  // "yyyy-mm-dd hh:mm"

}  // namespace

// "2024-03-05T14:07:33" becomes "2024-03-05 14:07". A text of 16 characters or fewer keeps its
// length.
QString LedgerCard::shownTime(const QString& createTime) {
    QString time = createTime;
    time.replace(QLatin1Char('T'), QLatin1Char(' '));
    return time.size() > kTimeLength ? time.left(kTimeLength) : time;
}

// A row without a task id shows "#-". The object check comes first because value() works only on
// objects.
QString LedgerCard::detailLine(const Json& row) {
    const QString task = rowText(row, "download_task_id");
    return _fmtSize(row.is_object() ? row.value("size_bytes", Json()) : Json()) + QStringLiteral(" · #") + (task.isEmpty() ? QStringLiteral("-") : task) +
           QStringLiteral(" · ") + shownTime(rowText(row, "create_time"));
}

// A square of 32 pixels, centred vertically. For a cell spanning x 12 to 311 it covers 271 to 302.
QRect LedgerCard::deleteRect(const QRect& cell) { return QRect(cell.right() - 40, cell.top() + (cell.height() - 32) / 2, 32, 32); }

void LedgerCard::paint(QPainter& p, const QModelIndex& index, const ui::NasTileCell& tile) const {
    const auto* model = qobject_cast<const DiscoverGridModel*>(index.model());
    if (!model) return;
    const Json& row = model->rowAt(index.row());
    const auto& c = ui::nasTheme(_view).colors;
    const QRect cell = tile.rect.toRect();
    p.setRenderHint(QPainter::Antialiasing);
    ui::paintRoundedBox(p, cell, 10, c.surfaceContainerHighestOrSurface(), ui::withOpacity(c.onSurface, 0.08));
    // The right margin of 52 keeps the text clear of the delete square: in a cell ending at x 311
    // the text stops at 259 and the square starts at 271.
    const QRect text = cell.adjusted(14, 8, -52, -8);
    QFont titleFont = _view->font();
    const QFontMetrics titleMetrics(titleFont);
    p.setFont(titleFont);
    p.setPen(c.onSurface);
    // Elided to two lines' width less three average characters, because wrapping can leave the end
    // of the first line unused. At 200 pixels and 8 per character that is 376.
    const QString title = titleMetrics.elidedText(rowText(row, "title"), Qt::ElideRight, text.width() * 2 - titleMetrics.averageCharWidth() * 3);
    // A title that fits one line takes only one, and the lines below move up.
    const int titleHeight = titleMetrics.lineSpacing() * (titleMetrics.horizontalAdvance(title) > text.width() ? 2 : 1);
    p.drawText(QRect(text.left(), text.top(), text.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, title);
    QFont small = _view->font();
    small.setPointSizeF(8.5);
    p.setFont(small);
    p.setPen(c.onSurfaceVariantOrOnSurface());
    const QFontMetrics smallMetrics(small);
    int y = text.top() + titleHeight + 2;
    p.drawText(QRect(text.left(), y, text.width(), smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               smallMetrics.elidedText(detailLine(row), Qt::ElideRight, text.width()));
    if (const QString hash = rowText(row, "info_hash"); !hash.isEmpty()) {
        y += smallMetrics.height();
        small.setPointSizeF(8);
        p.setFont(small);
        p.drawText(QRect(text.left(), y, text.width(), smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(small).elidedText(hash, Qt::ElideRight, text.width()));
    }
    const QRect remove = deleteRect(cell);
    ui::paintIcon(p, ui::NasIcon::deleteIcon, QRectF(remove.center() - QPointF(10, 10), QSizeF(20, 20)), c.onSurfaceVariantOrOnSurface());
}

LedgerList::LedgerList(DiscoverController& controller, QWidget* parent)
    : ui::NasTileGrid(*discoverImageSource().loader, parent), _controller(&controller) {
    setObjectName("ledgerList");
    _model = new DiscoverGridModel(controller, this);
    setModel(_model);
    setDelegate(std::make_shared<LedgerCard>(this));
    setMetrics([](int width) {
        ui::NasTileMetrics m;
        m.padding = QMargins(12, 4, 12, 24);
        m.columns = 1;
        // Kept at 1 or more, so a very narrow list never yields a zero or negative width. A width
        // of 300 gives cells of 276.
        m.cellWidth = std::max(1, width - m.padding.left() - m.padding.right());
        m.cellHeight = kCardHeight;
        m.spacing = 8;
        return m;
    });
    connect(controller.ledger.signal(), &ChangeSignal::changed, this, [this] {
        if (_controller) _model->setRows(_controller->ledger());
    });
    // The signal reports later changes only, so the rows already loaded are set here.
    _model->setRows(controller.ledger());
}

// Turns the grid's content position into a viewport position, the one mouse events use: a card at
// y 500 with the list scrolled by 120 is at 380.
QRect LedgerList::cardRect(int row) const { return cellRect(row).translated(0, -verticalScrollBar()->value()).toRect(); }

// A row out of range or without an id is ignored.
void LedgerList::deleteRow(int row) {
    if (!_controller || row < 0 || row >= _model->rowCount()) return;
    if (const auto id = rowId(_model->rowAt(row))) runDetached(_controller->deleteLedgerItem(*id));
}

void LedgerList::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = event->button() == Qt::LeftButton ? rowAt(at) : -1;
    if (row >= 0 && LedgerCard::deleteRect(cardRect(row)).contains(at)) deleteRow(row);
    // Goes straight to QAbstractScrollArea, so release handling in NasTileGrid does not run for
    // this list.
    QAbstractScrollArea::mouseReleaseEvent(event);
}

}  // namespace nas::discover

#include "moc_ledger_list.cpp"
