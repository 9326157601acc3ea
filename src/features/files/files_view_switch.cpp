/*
 * Draws a bordered switch of two segments and reports the mode of a tapped one through the
 * callback. The highlight is fixed at construction: a tap does not move it, so the owner shows a
 * new mode by building a new switch. Two widths are measured once, with and without labels, and
 * each resize compares against the first to show or hide the labels.
 */
#include "features/files/files_view_switch.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_hover_builder.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace nas {

namespace {

constexpr int kIconGap = 6;

QWidget* segment(const QString& mode, ui::NasIcon icon, QWidget* label, bool selected, std::function<void()> onTap) {
    auto* button = new ui::NasHoverBuilder(
        [selected](QPainter& painter, const QWidget& self, const QRectF& box, ui::NasHoverBuilder::HoverState state) {
            const ui::NasColorScheme& colors = ui::nasTheme(&self).colors;
            QColor fill = selected ? colors.primary : colors.onSurface;
            // The selected segment keeps a steady 14 percent tint; the other fades from clear to 6
            // percent as the hover progress runs from 0 to 1.
            fill.setAlphaF(selected ? 0.14 : 0.06 * state.progress);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 7, 7);
        },
        std::move(onTap));
    button->setObjectName("filesViewSegment:" + mode);
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(kIconGap);
    line->addWidget(new ui::NasIconView(icon, 18));
    line->addWidget(label);
    button->setContent(content);
    button->setFixedHeight(34);
    return button;
}

}  // namespace

FilesViewSwitch::FilesViewSwitch(const QString& mode, std::function<void(const QString&)> onChoose, QWidget* parent)
    : QWidget(parent) {
    setObjectName("filesViewSwitch");
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(1, 1, 1, 1);
    line->setSpacing(0);
    const struct {
        const char* mode;
        ui::NasIcon icon;
        const char* label;
    } segments[] = {{"list", ui::NasIcon::viewList, "files.view.list"}, {"grid", ui::NasIcon::gridView, "files.view.grid"}};
    for (const auto& s : segments) {
        const QString id = QLatin1String(s.mode);
        const bool selected = id == mode;
        auto* label = ui::makeLabel(nas::tr(QLatin1String(s.label)), 13, selected ? QFont::DemiBold : QFont::Normal,
                                    ui::NasTextColor::onSurface());
        _labels.push_back(label);
        line->addWidget(segment(id, s.icon, label, selected, [onChoose, id] { onChoose(id); }));
    }
    // Measured while both labels still count in the layout. Taken after a label is hidden, the
    // hint would be too narrow for the resize check.
    _withLabels = line->sizeHint();
    _iconsOnly = _withLabels;
    // Each hidden label also frees the gap beside its icon: labels 30 and 28 wide make the icon
    // form 36 + 34 = 70 narrower.
    for (QWidget* label : _labels) _iconsOnly.rwidth() -= label->sizeHint().width() + kIconGap;
}

// isHidden reads the label's own flag, so the answer holds even before the switch itself is on
// screen.
bool FilesViewSwitch::showsLabels() const { return !_labels.empty() && !_labels.front()->isHidden(); }

void FilesViewSwitch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool roomy = width() >= _withLabels.width();
    for (QWidget* label : _labels) label->setVisible(roomy);
}

void FilesViewSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ui::nasStyle(this)->borderColor, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen one unit wide is centred on its path, so insetting by half a unit keeps the whole
    // border inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}

}  // namespace nas

#include "moc_files_view_switch.cpp"
