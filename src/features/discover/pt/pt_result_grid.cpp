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

// A small rounded label; returns its width.
int paintPill(QPainter& p, const QWidget* view, int x, int y, const QString& text, bool highlighted) {
    const auto& c = ui::nasTheme(view).colors;
    const QFont font = pointFont(view, 9, true);
    const int width = QFontMetrics(font).horizontalAdvance(text) + 16;
    const QRect box(x, y, width, 22);
    ui::paintRoundedBox(p, box, 11, highlighted ? c.primary : ui::withOpacity(c.primary, 0.06), Qt::transparent);
    p.setFont(font);
    p.setPen(highlighted ? c.onPrimary : c.onSurface);
    p.drawText(box, Qt::AlignCenter, text);
    return width;
}

}  // namespace

qint64 PtResultCard::countOf(const Json& row, const char* key) {
    if (!row.is_object()) return 0;
    const auto it = row.find(key);
    return it != row.end() && it->is_number() ? qint64(std::trunc(it->get<double>())) : 0;
}

QRect PtResultCard::downloadRect(const QRect& cell) {
    return QRect(cell.right() - kPadRight - 96, cell.bottom() - kPadBottom - kActionHeight, 96, kActionHeight);
}

QRect PtResultCard::linkRect(const QRect& cell) {
    const QRect download = downloadRect(cell);
    return QRect(download.left() - 4 - kActionHeight, download.top(), kActionHeight, kActionHeight);
}

void PtResultCard::paint(QPainter& p, const QModelIndex& index, const ui::NasTileCell& tile) const {
    const auto* model = qobject_cast<const DiscoverGridModel*>(index.model());
    if (!model) return;
    const Json& row = model->rowAt(index.row());
    const auto& c = ui::nasTheme(_view).colors;
    const QRect cell = tile.rect.toRect();
    p.setRenderHint(QPainter::Antialiasing);
    ui::paintRoundedBox(p, cell, 12, c.surfaceContainerHighestOrSurface(), ui::withOpacity(c.onSurface, 0.08));
    const QRect inner = cell.adjusted(kPadLeft, kPadTop, -kPadRight, -kPadBottom);

    // Site and resolution, and the size on the right.
    int x = inner.left();
    if (const QString site = rowText(row, "site_name"); !site.isEmpty()) x += paintPill(p, _view, x, inner.top(), site, false) + 6;
    if (const QString resolution = rowText(row, "resolution"); !resolution.isEmpty()) paintPill(p, _view, x, inner.top(), resolution, true);
    p.setFont(pointFont(_view, 10, true));
    p.setPen(c.onSurface);
    p.drawText(QRect(inner.left(), inner.top(), inner.width(), 22), Qt::AlignRight | Qt::AlignVCenter, _fmtSize(row.is_object() ? row.value("size_bytes", Json()) : Json()));

    // The title on at most two lines.
    const QFont titleFont = pointFont(_view, 10, false);
    const QFontMetrics titleMetrics(titleFont);
    const int lineHeight = int(std::ceil(titleMetrics.height() * 1.3));
    const QRect titleBox(inner.left(), inner.top() + 28, inner.width(), 2 * lineHeight);
    p.setFont(titleFont);
    QString title = rowText(row, "title");
    const int fits = titleMetrics.horizontalAdvance(title);
    if (fits > 2 * titleBox.width()) title = titleMetrics.elidedText(title, Qt::ElideRight, 2 * titleBox.width() - titleMetrics.averageCharWidth() * 2);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, title);

    // Seeders, leechers, the link and the download action.
    const QRect download = downloadRect(cell);
    const qint64 seeders = countOf(row, "seeders"), leechers = countOf(row, "leechers");
    const QColor disabled = ui::withOpacity(c.onSurface, 0.38);
    const QColor seedColor = seeders >= 1 ? QColor::fromRgba(kSeededGreen) : disabled;
    const int midY = download.center().y();
    int ax = inner.left();
    const auto countAt = [&](ui::NasIcon icon, qint64 count, const QColor& color, bool bold) {
        ui::paintIcon(p, icon, QRectF(ax, midY - 6.5, 13, 13), color);
        ax += 15;
        const QFont font = pointFont(_view, 9, bold);
        p.setFont(font);
        p.setPen(color);
        const QString text = QString::number(count);
        p.drawText(QRect(ax, midY - 10, 80, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
        ax += QFontMetrics(font).horizontalAdvance(text) + 10;
    };
    countAt(ui::NasIcon::arrowUpward, seeders, seedColor, true);
    countAt(ui::NasIcon::arrowDownward, leechers, disabled, false);
    if (!rowText(row, "detail_url").isEmpty()) {
        const QRect link = linkRect(cell);
        ui::paintIcon(p, ui::NasIcon::openInNew, QRectF(link.center() - QPointF(8.5, 8.5), QSizeF(17, 17)), c.onSurfaceVariantOrOnSurface());
    }
    const auto candidate = CandidateSubmissions::candidateOf(row);
    const bool sent = candidate && _submissions.isSubmitted(*candidate);
    const bool enabled = _submissions.canSubmit(row);
    ui::paintRoundedBox(p, download, 14, enabled ? c.primary : ui::withOpacity(c.onSurface, 0.12), Qt::transparent);
    const QColor onButton = enabled ? c.onPrimary : disabled;
    ui::paintIcon(p, sent ? ui::NasIcon::check : ui::NasIcon::download, QRectF(download.left() + 12, midY - 7.5, 15, 15), onButton);
    p.setFont(pointFont(_view, 9, true));
    p.setPen(onButton);
    p.drawText(download.adjusted(30, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, dtr("download"));
}

PtResultGrid::PtResultGrid(DiscoverController& controller, QWidget* parent) : ui::NasTileGrid(*discoverImageSource().loader, parent) {
    setObjectName("ptResultGrid");
    _model = new DiscoverGridModel(controller, this);
    _submissions = new CandidateSubmissions(controller, this);
    setModel(_model);
    setDelegate(std::make_shared<PtResultCard>(this, *_submissions));
    setMetrics([](int width) {
        ui::NasTileMetrics m;
        m.padding = QMargins(12, 4, 12, 8);
        const int usable = std::max(1, width - m.padding.left() - m.padding.right());
        m.columns = std::max(1, int(std::ceil(double(usable + kGap) / double(kMaxCardWidth + kGap))));
        m.cellWidth = std::min<double>(kMaxCardWidth, (usable - (m.columns - 1) * kGap) / double(m.columns));
        m.cellHeight = kCardHeight;
        m.spacing = kGap;
        return m;
    });
    connect(_submissions, &CandidateSubmissions::changed, viewport(), qOverload<>(&QWidget::update));
}

QRect PtResultGrid::cardRect(int row) const { return cellRect(row).translated(0, -verticalScrollBar()->value()).toRect(); }

void PtResultGrid::download(int row) {
    if (row >= 0 && row < _model->rowCount()) _submissions->submit(_model->rowAt(row));
}

bool PtResultGrid::openLink(int row) {
    return row >= 0 && row < _model->rowCount() && openDiscoverLink(rowText(_model->rowAt(row), "detail_url"));
}

void PtResultGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = event->button() == Qt::LeftButton ? rowAt(at) : -1;
    if (row >= 0) {
        const QRect card = cardRect(row);
        if (PtResultCard::downloadRect(card).contains(at)) download(row);
        else if (PtResultCard::linkRect(card).contains(at)) openLink(row);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

}  // namespace nas::discover

#include "moc_pt_result_grid.cpp"
