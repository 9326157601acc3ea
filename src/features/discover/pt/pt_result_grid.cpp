/*
 * Draws search results as a grid of cards and handles the clicks on each card's download button
 * and link. PtResultCard paints a row and works out the geometry of its bottom line in actionLine;
 * the grid calls the same function on a mouse release, so what is drawn and what can be clicked
 * agree. CandidateSubmissions holds the state of the downloads: the card reads it while painting,
 * and its changed signal repaints the viewport.
 */
#include "features/discover/pt/pt_result_grid.h"

#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/core/discover_format.h"
#include "features/discover/discover_grid.h"
#include "features/discover/discover_images.h"
#include "features/discover/discover_links.h"
#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace nas::discover {

namespace {

constexpr QRgb kSeededGreen = 0xFF43A047;
constexpr int kPadLeft = 12, kPadTop = 10, kPadRight = 10, kPadBottom = 8;
constexpr int kActionHeight = 28;

QFont pointFont(const QWidget* view, double points, bool semiBold) {
    QFont f = view->font();
    f.setPointSizeF(points);
    if (semiBold) f.setWeight(QFont::DemiBold);
    return f;
}

constexpr int kPillHeight = 22, kPillGap = 6;
// The download icon starts 12 px into the button and is 15 wide, so it ends at 27 and the label
// begins at 30.
constexpr int kButtonIconRoom = 30, kButtonEndRoom = 12, kIconOnlyButton = 40;
// A count is a 13 px icon in 15 px of room, then the number, then a gap of 10.
constexpr int kCountIconRoom = 15, kCountGap = 10;

// Used for measuring as well as for painting; a pill measured in another font would no longer fit
// its text.
QFont pillFont(const QWidget* view) { return pointFont(view, 9, true); }
QFont countFont(const QWidget* view, bool bold) { return pointFont(view, 9, bold); }

// A small rounded label of at most `maxWidth` (its text cut with an ellipsis to fit); returns its width.
int paintPill(QPainter& p, const QWidget* view, int x, int y, const QString& text, bool highlighted, int maxWidth) {
    const auto& c = ui::nasTheme(view).colors;
    const QFontMetrics metrics(pillFont(view));
    // The 16 px are the padding, 8 on each side. Text 60 wide needs 76; with a limit of 70 it is
    // cut to at most 54, so the pill stays within 70.
    const QString shown = metrics.horizontalAdvance(text) + 16 <= maxWidth ? text : metrics.elidedText(text, Qt::ElideRight, maxWidth - 16);
    const int width = metrics.horizontalAdvance(shown) + 16;
    const QRect box(x, y, width, kPillHeight);
    ui::paintRoundedBox(p, box, 11, highlighted ? c.primary : ui::withOpacity(c.primary, 0.06), Qt::transparent);
    p.setFont(pillFont(view));
    p.setPen(highlighted ? c.onPrimary : c.onSurface);
    p.drawText(box, Qt::AlignCenter, shown);
    return width;
}

// actionLine adds up these widths and paint advances by them, so both must pass the same `bold`
// for the same count: true for seeders, false for leechers. A number 20 px wide takes 45.
int countWidth(const QWidget* view, qint64 count, bool bold) {
    return kCountIconRoom + QFontMetrics(countFont(view, bold)).horizontalAdvance(QString::number(count)) + kCountGap;
}

}  // namespace

// Gives 0 for a row that is no object and for a key that is missing or not a number, so a count
// sent as a string is also 0. Fractions are dropped: 12.9 gives 12.
qint64 PtResultCard::countOf(const Json& row, const char* key) {
    if (!row.is_object()) return 0;
    const auto it = row.find(key);
    return it != row.end() && it->is_number() ? qint64(std::trunc(it->get<double>())) : 0;
}

// Fits the link and the download button into the space right of the counts, giving things up in
// steps: first the button's label, then the link. Room for the link is kept even when the row has
// no address for it, as the row is read only for its counts.
PtResultCard::ActionLine PtResultCard::actionLine(const QWidget* view, const QRect& cell, const Json& row) {
    const int countsEnd = cell.left() + kPadLeft + countWidth(view, countOf(row, "seeders"), true) + countWidth(view, countOf(row, "leechers"), false);
    const int labelWidth = QFontMetrics(pointFont(view, 9, true)).horizontalAdvance(dtr("download"));
    const int right = cell.right() - kPadRight;
    const int top = cell.bottom() - kPadBottom - kActionHeight;
    ActionLine line;
    const auto place = [&](int buttonWidth) {
        // QRect's right edge is inclusive, hence the +1: with `right` at 300 and a button 40 wide,
        // the button spans 261 to 300 and the link starts at 229, 4 px clear of it.
        line.download = QRect(right + 1 - buttonWidth, top, buttonWidth, kActionHeight);
        line.link = QRect(line.download.left() - 4 - kActionHeight, top, kActionHeight, kActionHeight);
    };
    place(kButtonIconRoom + labelWidth + kButtonEndRoom);
    // A label 50 px wide makes a button of 92, so falling back to the icon-only 40 moves the link
    // 52 px to the right.
    if (line.link.left() < countsEnd) {
        line.labelShown = false;
        place(kIconOnlyButton);
    }
    if (line.link.left() < countsEnd) line.link = QRect();  // the tracker's page stays a click away in the sheet
    return line;
}

// Paints from top to bottom: pills and size, title, then the action line. An index from another
// kind of model paints nothing.
void PtResultCard::paint(QPainter& p, const QModelIndex& index, const ui::NasTileCell& tile) const {
    const auto* model = qobject_cast<const DiscoverGridModel*>(index.model());
    if (!model) return;
    const Json& row = model->rowAt(index.row());
    const auto& c = ui::nasTheme(_view).colors;
    const QRect cell = tile.rect.toRect();
    p.setRenderHint(QPainter::Antialiasing);
    ui::paintRoundedBox(p, cell, 12, c.surfaceContainerHighestOrSurface(), ui::withOpacity(c.onSurface, 0.08));
    const QRect inner = cell.adjusted(kPadLeft, kPadTop, -kPadRight, -kPadBottom);

    // Site and resolution, and the size on the right; the pills give way to the size (the site's first).
    const QFont sizeFont = pointFont(_view, 10, true);
    const QString size = _fmtSize(row.is_object() ? row.value("size_bytes", Json()) : Json());
    const int pillsEnd = inner.right() + 1 - QFontMetrics(sizeFont).horizontalAdvance(size) - 8;
    const QString site = rowText(row, "site_name"), resolution = rowText(row, "resolution");
    // Room for the resolution pill is set aside before the site's is drawn. With x at 12, pillsEnd
    // at 200 and 70 reserved, the site may take 118; at a pillsEnd of 110 only 28 would be left,
    // under the least width of 40, so the site is dropped and the resolution gets up to 98.
    const int resolutionWidth = resolution.isEmpty() ? 0 : QFontMetrics(pillFont(_view)).horizontalAdvance(resolution) + 16 + kPillGap;
    int x = inner.left();
    if (!site.isEmpty() && pillsEnd - x - resolutionWidth >= 40)
        x += paintPill(p, _view, x, inner.top(), site, false, pillsEnd - x - resolutionWidth) + kPillGap;
    if (!resolution.isEmpty() && pillsEnd - x >= 40) paintPill(p, _view, x, inner.top(), resolution, true, pillsEnd - x);
    p.setFont(sizeFont);
    p.setPen(c.onSurface);
    p.drawText(QRect(inner.left(), inner.top(), inner.width(), kPillHeight), Qt::AlignRight | Qt::AlignVCenter, size);

    // The title on at most two lines.
    const QFont titleFont = pointFont(_view, 10, false);
    const QFontMetrics titleMetrics(titleFont);
    const int lineHeight = int(std::ceil(titleMetrics.height() * 1.3));
    const QRect titleBox(inner.left(), inner.top() + 28, inner.width(), 2 * lineHeight);
    p.setFont(titleFont);
    QString title = rowText(row, "title");
    const int fits = titleMetrics.horizontalAdvance(title);
    // Two lines hold twice the box width, but a line break wastes part of a character, so the cut
    // leaves two average characters spare. With a box of 300 and characters of 7, a title wider
    // than 600 is cut to 586. TextWrapAnywhere lets lines break inside words, which this sum
    // relies on.
    if (fits > 2 * titleBox.width()) title = titleMetrics.elidedText(title, Qt::ElideRight, 2 * titleBox.width() - titleMetrics.averageCharWidth() * 2);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, title);

    // Seeders, leechers, the link and the download action.
    const ActionLine actions = actionLine(_view, cell, row);
    const QRect download = actions.download;
    const qint64 seeders = countOf(row, "seeders"), leechers = countOf(row, "leechers");
    const QColor disabled = ui::withOpacity(c.onSurface, 0.38);
    // The counts are read, not switched off: secondary text, and a seeded count in green as dark (or light) as it
    // must be to read on the card.
    const QColor cardColor = c.surfaceContainerHighestOrSurface();
    const QColor countColor = c.onSurfaceVariantOrOnSurface();
    const QColor seedColor = seeders >= 1 ? ui::readableOn(QColor::fromRgba(kSeededGreen), cardColor) : countColor;
    // Counts, link icon and download icon share the button's middle as their centre line.
    const int midY = download.center().y();
    int ax = inner.left();
    const auto countAt = [&](ui::NasIcon icon, qint64 count, const QColor& color, bool bold) {
        ui::paintIcon(p, icon, QRectF(ax, midY - 6.5, 13, 13), color);
        p.setFont(countFont(_view, bold));
        p.setPen(color);
        const int width = countWidth(_view, count, bold);
        p.drawText(QRect(ax + kCountIconRoom, midY - 10, width - kCountIconRoom, 20), Qt::AlignLeft | Qt::AlignVCenter, QString::number(count));
        ax += width;
    };
    countAt(ui::NasIcon::arrowUpward, seeders, seedColor, true);
    countAt(ui::NasIcon::arrowDownward, leechers, countColor, false);
    // Drawn only when the row has an address and actionLine found room; an empty rectangle means
    // it did not.
    if (!rowText(row, "detail_url").isEmpty() && !actions.link.isEmpty()) {
        const QRect link = actions.link;
        ui::paintIcon(p, ui::NasIcon::openInNew, QRectF(link.center() - QPointF(8.5, 8.5), QSizeF(17, 17)), c.onSurfaceVariantOrOnSurface());
    }
    const auto candidate = CandidateSubmissions::candidateOf(row);
    // Two separate questions: `sent` picks the check mark over the download icon, while `enabled`
    // alone picks the colours.
    const bool sent = candidate && _submissions.isSubmitted(*candidate);
    const bool enabled = _submissions.canSubmit(row);
    ui::paintRoundedBox(p, download, 14, enabled ? c.primary : ui::withOpacity(c.onSurface, 0.12), Qt::transparent);
    const QColor onButton = enabled ? c.onPrimary : disabled;
    const int iconLeft = actions.labelShown ? download.left() + 12 : download.center().x() - 7;
    ui::paintIcon(p, sent ? ui::NasIcon::check : ui::NasIcon::download, QRectF(iconLeft, midY - 7.5, 15, 15), onButton);
    if (!actions.labelShown) return;
    p.setFont(pointFont(_view, 9, true));
    p.setPen(onButton);
    p.drawText(download.adjusted(kButtonIconRoom, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, dtr("download"));
}

PtResultGrid::PtResultGrid(DiscoverController& controller, QWidget* parent) : ui::NasTileGrid(*discoverImageSource().loader, parent) {
    setObjectName("ptResultGrid");
    _model = new DiscoverGridModel(controller, this);
    // Made before the delegate, which is given a reference to it and asks it about each card
    // painted.
    _submissions = new CandidateSubmissions(controller, this);
    setModel(_model);
    setDelegate(std::make_shared<PtResultCard>(this, *_submissions));
    setMetrics([](int width) {
        ui::NasTileMetrics m;
        m.padding = QMargins(12, 4, 12, 8);
        // Never below 1, even when the view is narrower than its padding.
        const int usable = std::max(1, width - m.padding.left() - m.padding.right());
        // As many columns as cards of at most the widest size need, but never cards narrower than the least size:
        // a narrower card draws its size over its chips and its link over its counts.
        const int fewest = int(std::ceil(double(usable + kGap) / double(kMaxCardWidth + kGap)));
        // n cards need n widths and n - 1 gaps, so adding one gap to the usable width lets it be
        // divided by card plus gap. Say cards run from 300 to 400 with a gap of 10: 650 px gives
        // fewest 2 and most 2, so two cards of 320; 550 gives 2 and 1, so one card, held at 400.
        // Below the least width, one narrower column remains.
        const int most = int(double(usable + kGap) / double(kMinCardWidth + kGap));
        m.columns = std::max(1, std::min(fewest, most));
        m.cellWidth = std::min<double>(kMaxCardWidth, (usable - (m.columns - 1) * kGap) / double(m.columns));
        m.cellHeight = kCardHeight;
        m.spacing = kGap;
        return m;
    });
    connect(_submissions, &CandidateSubmissions::changed, viewport(), qOverload<>(&QWidget::update));
}

// Moves the cell from the scrolled content into viewport coordinates, the ones mouse events use.
QRect PtResultGrid::cardRect(int row) const { return cellRect(row).translated(0, -verticalScrollBar()->value()).toRect(); }

void PtResultGrid::download(int row) {
    if (row >= 0 && row < _model->rowCount()) _submissions->submit(_model->rowAt(row));
}

// False for a row outside the model, else whatever openDiscoverLink reports.
bool PtResultGrid::openLink(int row) {
    return row >= 0 && row < _model->rowCount() && openDiscoverLink(rowText(_model->rowAt(row), "detail_url"), this);
}

void PtResultGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = event->button() == Qt::LeftButton ? rowAt(at) : -1;
    if (row >= 0) {
        // Computed afresh from the card's place at this moment. A link dropped for lack of room is
        // an empty rectangle, which contains no point, so it cannot be hit.
        const PtResultCard::ActionLine actions = PtResultCard::actionLine(this, cardRect(row), _model->rowAt(row));
        if (actions.download.contains(at)) download(row);
        else if (actions.link.contains(at)) openLink(row);
    }
    // Calls the scroll area's handler directly, so a release handler in NasTileGrid would not run
    // for this grid.
    QAbstractScrollArea::mouseReleaseEvent(event);
}

}  // namespace nas::discover

#include "moc_pt_result_grid.cpp"
