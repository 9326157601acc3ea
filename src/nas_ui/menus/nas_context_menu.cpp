/*
 * Shows a pop-up list of entries on a right click and runs the one chosen by pointer or keyboard.
 * The region creates a NasMenuPopup on the press; the popup builds one widget per entry, and both
 * input paths end in activate(), which closes the menu before calling the action. Pointer and keys
 * share one current row, held by the popup and pushed to the rows for painting. entries_ and rows_
 * run in parallel, separators included, so one index serves both.
 */
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/menus/popup_placement.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace nas::ui {

namespace {
// The tint of the row the pointer or the keys are on.
constexpr double kCurrentRowTint = 0.08;
}  // namespace

QColor nasMenuLabelColor(const NasMenuEntry& entry, const NasTheme& theme) {
    if (!entry.danger) return theme.colors.onSurface;
    // The danger red as text on the popup's surface and on the current row's tint over it (#ef4444 on the light
    // surface: 3.4:1); it reads as it is on the dark one.
    const QColor surface = theme.colors.surface;
    // The inner readableOn() fits the red to the plain surface, the outer one to the surface under
    // the current-row tint, so the text keeps one colour whether or not its row is current.
    return readableOn(readableOn(theme.colors.error, surface), compositeOver(withOpacity(theme.colors.onSurface, kCurrentRowTint), surface));
}

// An error or favorite tone decides the colour alone, whatever the danger flag says; the label
// tone leaves the switch and takes the label's colour.
QColor nasMenuIconColor(const NasMenuEntry& entry, const NasTheme& theme) {
    switch (entry.iconTone) {
    case NasMenuIconTone::error: return theme.colors.error;
    case NasMenuIconTone::favorite: return QColor(0xE5, 0x39, 0x35);
    case NasMenuIconTone::label: break;
    }
    return nasMenuLabelColor(entry, theme);
}

namespace {

class MenuRow : public QWidget {
public:
    MenuRow(const NasMenuEntry& entry, std::function<void()> activate, std::function<void()> hovered)
        : entry_(entry), activate_(std::move(activate)), hovered_(std::move(hovered)) {
        setMinimumSize(180, 36);
        // The row paints its label itself: assistive tools (and tests that choose an entry) read it here.
        setAccessibleName(entry.label);
        setEnabled(static_cast<bool>(entry.onSelected));
        setAttribute(Qt::WA_Hover);
        QFont f = font();
        f.setPixelSize(14);
        setFont(f);
    }
    QSize sizeHint() const override {
        const int iconPart = entry_.icon != NasIcon::none ? 16 + 12 : 0;
        // The 32 is the 16 px padding on both sides, matching paintEvent(). With an icon, a 200 px
        // label asks for 32 + 28 + 200 = 260; a 100 px one gives 160 and is raised to 180.
        return {std::max(180, 32 + iconPart + fontMetrics().horizontalAdvance(entry_.label)), 36};
    }
    QColor contentColor(const QColor& enabled) const { return isEnabled() ? enabled : withOpacity(enabled, 0.38); }
    void setCurrent(bool current) {
        if (current == current_) return;
        current_ = current;
        update();
    }

protected:
    void enterEvent(QEnterEvent*) override {
        if (isEnabled()) hovered_();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (isEnabled() && current_) {
            painter.fillRect(rect(), withOpacity(nasTheme(this).colors.onSurface, kCurrentRowTint));
        }
        const NasTheme& theme = nasTheme(this);
        int x = 16;
        if (entry_.icon != NasIcon::none) {
            paintIcon(painter, entry_.icon, QRectF(x, (height() - 16) / 2.0, 16, 16), contentColor(nasMenuIconColor(entry_, theme)));
            x += 16 + 12;
        }
        painter.setPen(contentColor(nasMenuLabelColor(entry_, theme)));
        painter.drawText(QRect(x, 0, width() - x - 16, height()), Qt::AlignVCenter | Qt::AlignLeft, entry_.label);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acting on a release inside the row lets a press be cancelled by dragging off before
        // letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) activate_();
    }

private:
    NasMenuEntry entry_;
    std::function<void()> activate_;
    std::function<void()> hovered_;
    bool current_ = false;
};

class MenuSeparator : public QWidget {
public:
    MenuSeparator() { setFixedHeight(9); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 4, width(), 1), nasTheme(this).dividerColor);
    }
};

}  // namespace

NasMenuPopup::NasMenuPopup(const std::vector<NasMenuEntry>& entries, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), entries_(entries) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    // The 1 px side margin keeps the rows' tint off the outline drawn by paintEvent().
    column->setContentsMargins(1, 4, 1, 4);
    column->setSpacing(0);
    for (size_t i = 0; i < entries_.size(); ++i) {
        QWidget* row = entries_[i].isDivider ? static_cast<QWidget*>(new MenuSeparator)
                                             : new MenuRow(entries_[i], [this, i] { activate(i); }, [this, i] { setCurrentRow(int(i)); });
        column->addWidget(row);
        rows_.push_back(row);
    }
}

void NasMenuPopup::activate(size_t row) {
    if (row >= entries_.size() || entries_[row].isDivider || !entries_[row].onSelected) return;
    // Copied because close() gives up the popup through WA_DeleteOnClose, and the action must not
    // rely on entries_ still existing.
    auto callback = entries_[row].onSelected;
    close();
    callback();
}

void NasMenuPopup::setCurrentRow(int row) {
    if (row == current_) return;
    current_ = row;
    // A row of -1 matches no index, so it clears the highlight everywhere; the cast skips
    // separators.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (auto* menuRow = dynamic_cast<MenuRow*>(rows_[i])) menuRow->setCurrent(int(i) == row);
}

// Tries at most count rows, so it ends when nothing can be chosen, and the last step can come back
// to `from` itself. Adding count before the second % corrects a negative remainder: with 3
// entries, from 0 and step -1, -1 % 3 is -1, which becomes 2. With no entries the loop body, and
// its division by count, is not reached.
int NasMenuPopup::nextSelectable(int from, int step) const {
    const int count = int(entries_.size());
    for (int n = 1; n <= count; ++n) {
        const int row = ((from + step * n) % count + count) % count;
        if (!entries_[size_t(row)].isDivider && entries_[size_t(row)].onSelected) return row;
    }
    return -1;
}

void NasMenuPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // With no current row, Down starts just before the first entry and Up just after the last; for
    // 3 entries, Up tries (3 - 1) % 3 = 2 first.
    case Qt::Key_Down: setCurrentRow(nextSelectable(current_ < 0 ? -1 : current_, 1)); break;
    case Qt::Key_Up: setCurrentRow(nextSelectable(current_ < 0 ? int(entries_.size()) : current_, -1)); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current_ >= 0) activate(size_t(current_));
        break;
    case Qt::Key_Escape: close(); break;
    default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void NasMenuPopup::popupAt(const QPoint& globalTopLeft) {
    // Sizing comes first because the mask and the placement below both use the final size.
    adjustSize();
    // Only the rounded box belongs to the menu: without a compositor a translucent window's corners would show black.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 8, 8);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
    // Near an edge of the window the menu opens further in rather than off the window.
    move(nasPopupPositionInside(parentWidget(), globalTopLeft, size()));
    show();
    setFocus(Qt::PopupFocusReason);
}

void NasMenuPopup::paintEvent(QPaintEvent*) {
    const NasTheme& theme = nasTheme(this);
    QPainter painter(this);
    paintRoundedBox(painter, rect(), 8, theme.colors.surface, theme.colors.outlineVariantResolved());
}

NasContextMenuRegion::NasContextMenuRegion(std::vector<NasMenuEntry> entries, QWidget* child, QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
}

void NasContextMenuRegion::setEntries(std::vector<NasMenuEntry> entries) { entries_ = std::move(entries); }

void NasContextMenuRegion::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton || entries_.empty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // menu_ is a QPointer, so it is null once an earlier menu has deleted itself, and close() is
    // called only on one that still exists.
    if (menu_) menu_->close();
    menu_ = new NasMenuPopup(entries_, this);
    menu_->popupAt(event->globalPosition().toPoint());
}

}  // namespace nas::ui

#include "moc_nas_context_menu.cpp"
