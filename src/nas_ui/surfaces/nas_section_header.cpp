#include "nas_ui/surfaces/nas_section_header.h"

#include "nas_ui/paint/text_label.h"

#include <QVBoxLayout>

namespace nas::ui {

NasSectionHeader::NasSectionHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(0);
    // The theme's text roles: a fixed light colour reads on the dark scheme only.
    title_ = makeLabel(title, 16, QFont::DemiBold, NasTextColor::onSurface());
    column->addWidget(title_);
    if (subtitle) {
        subtitle_ = makeLabel(*subtitle, 12, QFont::Normal, NasTextColor::secondary());
        column->addWidget(subtitle_);
    }
}

}  // namespace nas::ui

#include "moc_nas_section_header.cpp"
