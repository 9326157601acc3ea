/*
 * Lays out the top bar of the compact frame: one leading button, the title, then the given action
 * widgets, above a painted hairline. The leading button is settled at construction: back if a back
 * callback is given, otherwise home. Buttons made as NasMobileAction share its look through
 * kRoundLook.
 */
#include "nas_ui/mobile/nas_mobile_app_bar.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace nas::ui {

namespace {
const NasIconButton::Look kRoundLook{.box = 36, .iconSize = 20, .radius = 10, .iconColor = std::nullopt};
}

NasMobileAction::NasMobileAction(NasIcon icon, const QString& label, std::function<void()> onPressed, QWidget* parent)
    : NasIconButton(icon, kRoundLook, label, std::move(onPressed), parent) {}

NasMobileAppBar::NasMobileAppBar(const QString& title, std::function<void()> onHome, std::function<void()> onBack,
                                 const std::vector<QWidget*>& actions, const std::optional<QString>& homeLabel,
                                 QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The back button's name follows the interface language, as every text of the window.
    if (onBack) {
        leading_ = keptToolTip(new NasIconButton(NasIcon::arrowBack, kRoundLook, QString(), std::move(onBack)), translated("common.back"));
    } else {
        // The home button stays visible (and clickable) even without a home action.
        leading_ = new NasIconButton(NasIcon::home, kRoundLook, homeLabel.value_or(QString()),
                                     onHome ? std::move(onHome) : std::function<void()>([] {}));
        // A given homeLabel was passed to the button as it is; only the fallback text is tied to
        // the translation.
        if (!homeLabel) keepToolTip(leading_, translated("common.back"));
    }
    auto* row = new QHBoxLayout(this);
    // The 1 px bottom margin keeps the children off the line that paintEvent() draws at height() -
    // 1.
    row->setContentsMargins(4, 0, 4, 1);
    row->setSpacing(0);
    row->addWidget(leading_);
    row->addSpacing(4);
    // The stretch of 1 lets the title take the spare width, which pushes the actions to the far
    // end in the order given.
    row->addWidget(makeLabel(title, 16, QFont::DemiBold, NasTextColor::onSurface()), 1);
    for (QWidget* action : actions) row->addWidget(action);
}

void NasMobileAppBar::paintEvent(QPaintEvent*) {
    const NasColorScheme& c = nasTheme(this).colors;
    QPainter painter(this);
    painter.fillRect(rect(), c.surface);
    painter.fillRect(QRect(0, height() - 1, width(), 1), withOpacity(c.onSurface, 0.08));
}

}  // namespace nas::ui

#include "moc_nas_mobile_app_bar.cpp"
