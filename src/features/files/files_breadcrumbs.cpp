/*
 * Builds a row of folder labels inside a frameless scroll area without visible scroll bars. All
 * crumbs are made once in the constructor, so a new path needs a new bar; a tap only reports the
 * crumb's path through the callback.
 */
#include "features/files/files_breadcrumbs.h"

#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_hover_builder.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>

namespace nas {

namespace {

QWidget* linkCrumb(const FilesCrumb& crumb, std::function<void()> onTap) {
    auto* button = new ui::NasHoverBuilder(
        [](QPainter& painter, const QWidget& self, const QRectF& box, ui::NasHoverBuilder::HoverState state) {
            // Progress runs with the hover animation and scales the tint: halfway, the alpha is
            // 0.06 * 0.5 = 0.03. At zero nothing is painted.
            if (state.progress <= 0) return;
            QColor faint = ui::nasTheme(&self).colors.onSurface;
            faint.setAlphaF(0.06 * state.progress);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(faint);
            painter.drawRoundedRect(box, 8, 8);
        },
        std::move(onTap));
    auto* label = ui::makeLabel(crumb.label, 14, QFont::Medium, ui::NasTextColor::secondary());
    label->setContentsMargins(8, 0, 8, 0);
    button->setContent(label);
    button->setObjectName("filesCrumb:" + crumb.path);
    return button;
}

// A plain label without a tap handler, with the same side margins as the link crumbs so the texts
// line up.
QWidget* currentCrumb(const FilesCrumb& crumb) {
    auto* label = ui::makeLabel(crumb.label, 14, QFont::DemiBold, ui::NasTextColor::onSurface());
    label->setContentsMargins(8, 0, 8, 0);
    label->setObjectName("filesCrumbCurrent");
    return label;
}

}  // namespace

FilesBreadcrumbBar::FilesBreadcrumbBar(const std::vector<FilesCrumb>& crumbs, std::function<void(const QString&)> onJump,
                                       const QColor& chevronColor, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName("filesBreadcrumbs");
    setFixedHeight(kHeight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    for (size_t i = 0; i < crumbs.size(); ++i) {
        // Chevrons go before every crumb but the first, so three crumbs have two.
        if (i > 0) line->addWidget(new ui::NasIconView(ui::NasIcon::chevronRight, 16, chevronColor));
        const bool last = i + 1 == crumbs.size();
        // The callback and path are copied, because the crumb list is only borrowed for this
        // constructor.
        line->addWidget(last ? currentCrumb(crumbs[i]) : linkCrumb(crumbs[i], [onJump, path = crumbs[i].path] { onJump(path); }));
    }
    line->addStretch(1);
    // Crumbs keep their full labels; a long path scrolls instead of shortening them.
    row->setMinimumWidth(row->sizeHint().width());
    setWidget(row);
    row->setAutoFillBackground(false);  // setWidget turns the content's own fill on
    // The current folder is at the end: keep it in sight.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) { horizontalScrollBar()->setValue(max); });
}

}  // namespace nas

#include "moc_files_breadcrumbs.cpp"
