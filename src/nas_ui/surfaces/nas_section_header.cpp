#include "nas_ui/surfaces/nas_section_header.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"

#include <QVBoxLayout>

namespace nas::ui {

NasSectionHeader::NasSectionHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(0);
    title_ = makeLabel(title, 16, QFont::DemiBold, argb(0xFFF5F7FA));
    column->addWidget(title_);
    if (subtitle) {
        subtitle_ = makeLabel(*subtitle, 12, QFont::Normal, argb(0xFF9BA6B2));
        column->addWidget(subtitle_);
    }
}

}  // namespace nas::ui

#include "moc_nas_section_header.cpp"
