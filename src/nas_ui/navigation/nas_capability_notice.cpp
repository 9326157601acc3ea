/*
 * Lays out a panel with an icon beside a wrapping message and, if given, a smaller hint. The level
 * decides icon, colour and message key together: "none" gets the block icon and the error colour,
 * any other level the info icon and the tertiary colour.
 */
#include "nas_ui/navigation/nas_capability_notice.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_panel.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas::ui {

NasCapabilityNotice::NasCapabilityNotice(const QString& appName, CapabilityLevel level,
                                         const std::optional<QString>& hint, QWidget* parent)
    : QWidget(parent), level_(level), icon_(level == CapabilityLevel::none ? NasIcon::block : NasIcon::infoOutline) {
    // Needs level_, which the initialiser list has already set. Icon and panel both use this one
    // result.
    const QColor accentColor = accent();
    const QString key = level == CapabilityLevel::none ? QStringLiteral("capability.none")
                                                       : QStringLiteral("capability.limited");
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Aligned to the top, so the icon stays beside the first line when the message wraps.
    row->addWidget(new NasIconView(icon_, 18, accentColor), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    text_ = makeLabel(nas::tr(key, {{QStringLiteral("name"), appName}}), 14, QFont::Normal, NasTextColor::onSurface());
    text_->setWrapping(true);
    texts->addWidget(text_);
    // Without a hint hint_ stays null, so callers of hintLabel() must check for it.
    if (hint) {
        texts->addSpacing(2);
        hint_ = makeLabel(*hint, 12, QFont::Normal, NasTextColor::secondary());
        hint_->setWrapping(true);
        texts->addWidget(hint_);
    }
    row->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NasPanel(content, QMargins(16, 8, 16, 8), std::nullopt, withOpacity(accentColor, 0.55)));
}

QString NasCapabilityNotice::text() const { return text_->text(); }

QLabel* NasCapabilityNotice::hintLabel() const { return hint_; }

// Looked up anew on each call, from the parent's theme when there is a parent, so a later result
// can differ from the colour the constructor used.
QColor NasCapabilityNotice::accent() const {
    const NasColorScheme& c = nasTheme(parentWidget() ? parentWidget() : this).colors;
    return level_ == CapabilityLevel::none ? c.error : c.tertiaryResolved();
}

}  // namespace nas::ui

#include "moc_nas_capability_notice.cpp"
