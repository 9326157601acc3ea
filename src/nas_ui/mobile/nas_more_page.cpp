/*
 * Builds a scrolling column from the navigation groups: an optional title label, then a panel of
 * rows with thin lines between them. Everything is created once in the constructor, and a tap on a
 * row passes that entry's id to the one selection callback that the rows share. The object name
 * that moreRow gives a row is what rowFor later searches for, so both must form it alike.
 */
#include "nas_ui/mobile/nas_more_page.h"

#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_hover_builder.h"
#include "nas_ui/surfaces/nas_panel.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace nas::ui {

namespace {

// The painter holds its own copy of the entry, because it runs long after the constructor's groups
// are gone. In a box 360 px wide the label spans 52 to 320 and the chevron 328 to 344, which
// leaves 8 px between them.
NasHoverBuilder* moreRow(const NasNavEntry& entry, std::function<void()> onTap) {
    auto* row = new NasHoverBuilder(
        [entry](QPainter& painter, const QWidget& self, const QRectF& box, NasHoverBuilder::HoverState state) {
            const NasColorScheme& colors = nasTheme(&self).colors;
            // The tint grows with the hover progress: 0.5 gives an opacity of 0.025.
            if (state.progress > 0) painter.fillRect(box, withOpacity(colors.onSurface, 0.05 * state.progress));
            paintIcon(painter, entry.icon, QRectF(16, (box.height() - 20) / 2, 20, 20), colors.onSurface);
            QFont f = painter.font();
            f.setPixelSize(14);
            painter.setFont(f);
            painter.setPen(colors.onSurface);
            painter.drawText(QRectF(16 + 20 + 16, 0, box.width() - 52 - 40, box.height()),
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, entry.label);
            paintIcon(painter, NasIcon::chevronRight, QRectF(box.width() - 16 - 16, (box.height() - 16) / 2, 16, 16),
                      colors.onSurfaceVariantOrOnSurface());
        },
        std::move(onTap));
    row->setFixedHeight(52);
    row->setObjectName(QStringLiteral("more/") + entry.id);
    return row;
}

class Divider : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), withOpacity(nasTheme(this).colors.onSurface, 0.08));
    }
};

}  // namespace

NasMorePage::NasMorePage(std::vector<NasNavGroup> groups, std::function<void(const QString&)> onSelect,
                         QWidget* parent)
    : QScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 32);
    column->setSpacing(0);
    // One shared function object serves the row callbacks, so the move happens once, before the
    // loops.
    auto select = std::make_shared<std::function<void(const QString&)>>(std::move(onSelect));
    for (const auto& group : groups) {
        if (!group.title.isEmpty()) {
            column->addSpacing(16);
            column->addWidget(makeLabel(group.title, 12, QFont::DemiBold, NasTextColor::secondary()));
            column->addSpacing(4);
        }
        auto* rows = new QWidget;
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(0);
        for (size_t i = 0; i < group.entries.size(); ++i) {
            // A line goes before each row but the first, so three entries get two lines.
            if (i > 0) rowColumn->addWidget(new Divider);
            rowColumn->addWidget(moreRow(group.entries[i], [select, id = group.entries[i].id] {
                if (*select) (*select)(id);
            }));
        }
        column->addWidget(new NasPanel(rows));
    }
    // Takes the spare height, so that short lists stay packed at the top.
    column->addStretch(1);
    makeTransparentScroll(this, content);
}

// The search has to be recursive, as the rows sit inside the panels.
QWidget* NasMorePage::rowFor(const QString& entryId) const {
    return widget()->findChild<QWidget*>(QStringLiteral("more/") + entryId);
}

}  // namespace nas::ui

#include "moc_nas_more_page.cpp"
