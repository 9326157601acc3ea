#include "nas_ui/navigation/nas_side_nav.h"

#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas::ui {

namespace {

constexpr double kIndicatorWidth = 2.5;
// From a tile's left edge to its label: the indicator, a gap, the icon and a gap (the indicator width is always
// reserved so content does not shift on selection).
constexpr double kTileTextInset = kIndicatorWidth + 8 + 20 + 8;
constexpr double kTileTextEnd = 8;
// The column's own margins around the tiles.
constexpr int kColumnMargin = 4;
// Above and below the footer.
constexpr int kFooterGap = 8;
// Above a group's title, and an entry row's height (its icon and 8 px above and below); less in a column too short for
// every entry, so that the last entries stay in view: the gaps first, then the rows.
constexpr int kTitleGap = 16;
constexpr int kTightTitleGap = 8;
constexpr int kRowHeight = 20 + 16;
constexpr int kTightRowHeight = 20 + 8;
// A nav that fits its labels grows no wider than this; longer labels are elided.
constexpr double kMaxFittedWidth = 240;

QFont labelFont(QFont font, bool selected) {
    font.setPixelSize(14);
    font.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    return font;
}

// Width that shows every label whole (measured in the heavier, selected weight, with the whole-pixel metrics that
// the tiles elide with: their advances run a few pixels wider than the fractional ones on a long label).
double widthForLabels(const std::vector<NasNavGroup>& groups, const QFont& base) {
    const QFontMetrics metrics(labelFont(base, true));
    int widest = 0;
    for (const auto& group : groups) {
        for (const auto& entry : group.entries) widest = std::max(widest, metrics.horizontalAdvance(entry.label));
    }
    // One pixel more: the tile truncates its fractional label width.
    return std::ceil(kTileTextInset + widest + kTileTextEnd) + 1 + 2 * kColumnMargin;
}

// One entry row; selected rows get a tinted fill and a primary line along the left edge.
class NavTile : public QWidget {
public:
    NavTile(const NasNavEntry& entry, bool selected, bool collapsed, std::function<void()> onTap)
        : entry_(entry), selected_(selected), collapsed_(collapsed), onTap_(std::move(onTap)) {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(kRowHeight);
        if (collapsed) setPlainToolTip(this, entry.label);
        setAccessibleName(entry.label);
        setProperty("selected", selected);
    }
    QColor textColor() const {
        const QColor on = nasTheme(this).colors.onSurface;
        return selected_ ? on : withOpacity(on, 0.78);
    }
    QColor iconColor() const { return selected_ ? nasTheme(this).colors.primary : textColor(); }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) {
        if (selected == selected_) return;
        selected_ = selected;
        setProperty("selected", selected);
        update();
    }
    QRectF labelRect() const { return QRectF(kTileTextInset, 0, width() - kTileTextInset - kTileTextEnd, height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        const NasColorScheme& c = nasTheme(this).colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(box, 4, 4);
        if (selected_) painter.fillPath(shape, withOpacity(c.primary, 0.10));
        else if (underMouse()) painter.fillPath(shape, withOpacity(c.onSurface, 0.05));
        if (hasFocus()) {
            painter.setPen(QPen(c.primary, 2));
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
        }
        if (selected_) {
            // Inside the focus ring, apart from it: the ring's left side shows on the fill, not on a bar of its colour.
            const double left = hasFocus() ? 4 : 0;
            painter.save();
            painter.setClipPath(shape);
            painter.fillRect(QRectF(left, 0, kIndicatorWidth, height()), c.primary);
            painter.restore();
        }
        const double iconX = collapsed_ ? (width() + kIndicatorWidth - 20) / 2.0 : kTileTextInset - 28;
        paintIcon(painter, entry_.icon, QRectF(iconX, (height() - 20) / 2.0, 20, 20), iconColor());
        if (collapsed_) return;
        painter.setFont(labelFont(font(), selected_));
        painter.setPen(textColor());
        painter.drawText(labelRect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownLabel());
    }

public:
    // The label as painted at the current width: elided when it does not fit; empty on the icon rail.
    QString shownLabel() const {
        if (collapsed_) return {};
        return elidedToWidth(QFontMetrics(labelFont(font(), selected_)), entry_.label, int(labelRect().width()));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap_();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            onTap_();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    NasNavEntry entry_;
    bool selected_;
    bool collapsed_;
    std::function<void()> onTap_;
};

}  // namespace

NasSideNav::NasSideNav(Params params, QWidget* parent) : QScrollArea(parent), params_(std::move(params)) {
    fitWidth();
    // The entries scroll by the wheel, the keyboard and by selecting; no bar takes the labels' room. Tab stops at the
    // entries (the column scrolls to the one reached, and arrow keys pressed on it reach the column); the column
    // itself would hold the focus unseen.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kColumnMargin, 8, kColumnMargin, 8);
    column->setSpacing(0);
    buildHeader(column);
    if (params_.header) column->addWidget(params_.header);
    for (const auto& group : params_.groups) {
        if (!params_.collapsed && !group.title.isEmpty()) {
            QLabel* title = makeLabel(group.title.toUpper(), 11, QFont::DemiBold, NasTextColor::secondary());
            QFont f = title->font();
            f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
            title->setFont(f);
            title->setContentsMargins(8, kTitleGap, 8, 4);
            column->addWidget(title);
            titleLabels_ << title;
            groupTitles_ << title->text();
        } else {
            column->addSpacing(8);
            groupTitles_ << QString();
        }
        for (const auto& entry : group.entries) {
            const bool selected = params_.selectedId && *params_.selectedId == entry.id;
            auto* tile = new NavTile(entry, selected, params_.collapsed, [this, id = entry.id] {
                auto callback = params_.onSelect;
                if (callback) callback(id);
            });
            tile->setObjectName(rowName(entry.id));
            rows_ << tile;
            column->addSpacing(1);
            column->addWidget(tile);
            column->addSpacing(1);
        }
    }
    column->addStretch(1);
    makeTransparentScroll(this, content);
    if (params_.footer) {
        // Outside the scrolled column, below the viewport: the entries scroll above it.
        params_.footer->setParent(this);
        params_.footer->installEventFilter(this);
        params_.footer->show();
        placeFooter();
    }
}

void NasSideNav::placeFooter() {
    QWidget* footer = params_.footer;
    if (footer) {
        const int width = viewport()->width() - 2 * kColumnMargin;
        const int height = footer->hasHeightForWidth() ? footer->heightForWidth(width) : footer->sizeHint().height();
        setViewportMargins(0, 0, 0, height + 2 * kFooterGap);
        footer->setGeometry(kColumnMargin, this->height() - height - kFooterGap, width, height);
    }
    fitToHeight();
}

void NasSideNav::fitToHeight() {
    if (!widget()) return;
    // Measured with the full gaps and rows, so that the choice does not swing back once they are smaller.
    const int titleGap = titleLabels_.isEmpty() ? kTitleGap : titleLabels_.first()->contentsMargins().top();
    const int rowHeight = rows_.isEmpty() ? kRowHeight : rows_.first()->height();
    const int fullHeight = widget()->minimumSizeHint().height() + int(titleLabels_.size()) * (kTitleGap - titleGap) +
                           int(rows_.size()) * (kRowHeight - rowHeight);
    const int room = viewport()->height();
    const int gap = fullHeight > room ? kTightTitleGap : kTitleGap;
    const int withTightGaps = fullHeight - int(titleLabels_.size()) * (kTitleGap - kTightTitleGap);
    const int height = withTightGaps > room ? kTightRowHeight : kRowHeight;
    if (gap != titleGap)
        for (QLabel* title : titleLabels_) title->setContentsMargins(8, gap, 8, 4);
    if (height != rowHeight)
        for (QWidget* row : rows_) row->setFixedHeight(height);
}

// Measured with the font the rows paint with: the column's own, which changes when it is placed in a window with
// another font (the font the user chose).
void NasSideNav::fitWidth() {
    double width = params_.width;
    if (params_.fitLabels && !params_.collapsed) {
        width = std::clamp(widthForLabels(params_.groups, font()), width, std::max(width, kMaxFittedWidth));
    }
    setFixedWidth(int(std::ceil(width)));
}

void NasSideNav::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeFooter();
}

bool NasSideNav::eventFilter(QObject* watched, QEvent* event) {
    if (watched == params_.footer && event->type() == QEvent::LayoutRequest) placeFooter();
    return QScrollArea::eventFilter(watched, event);
}

void NasSideNav::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitWidth();
}

void NasSideNav::buildHeader(QVBoxLayout* column) {
    const bool hasTitle = params_.title && !params_.title->isEmpty();
    if (!params_.onToggleCollapsed || (!hasTitle && !params_.collapsed)) return;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 8, 4, 4);
    row->setSpacing(0);
    if (!params_.collapsed && hasTitle) {
        row->addWidget(makeLabel(*params_.title, 13, QFont::DemiBold, NasTextColor::onSurface()), 1);
    }
    const QString tooltip = (params_.collapsed ? params_.expandTooltip : params_.collapseTooltip).value_or(QString());
    toggle_ = new NasIconButton(params_.collapsed ? NasIcon::doubleArrowRight : NasIcon::doubleArrowLeft,
                                {.box = 32, .iconSize = 18, .radius = 8, .iconColor = std::nullopt}, tooltip,
                                params_.onToggleCollapsed);
    if (params_.collapsed) row->addStretch(1);
    row->addWidget(toggle_);
    if (params_.collapsed) row->addStretch(1);
    column->addLayout(row);
}

QString NasSideNav::rowName(const QString& entryId) const { return QStringLiteral("nav:%1/%2").arg(params_.keyScope, entryId); }

void NasSideNav::select(const QString& entryId) {
    params_.selectedId = entryId;
    const QString chosen = rowName(entryId);
    for (QWidget* row : widget()->findChildren<QWidget*>()) {
        if (auto* tile = dynamic_cast<NavTile*>(row)) tile->setSelected(row->objectName() == chosen);
    }
    if (QWidget* row = rowFor(entryId); row && isVisible()) ensureWidgetVisible(row, 0, 8);
}

QWidget* NasSideNav::rowFor(const QString& entryId) const {
    return widget()->findChild<QWidget*>(rowName(entryId));
}

QString NasSideNav::shownLabel(const QString& entryId) const {
    const auto* tile = dynamic_cast<const NavTile*>(rowFor(entryId));
    return tile ? tile->shownLabel() : QString();
}

}  // namespace nas::ui

#include "moc_nas_side_nav.cpp"
