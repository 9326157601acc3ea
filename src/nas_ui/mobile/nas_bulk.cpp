/*
 * Carries a set of selection actions from a controller to a bar that shows them. NasBulkScope
 * attaches the controller to a host widget and finds it again from a widget below; show() and
 * hide() replace or clear its spec and emit changed(). A NasBulkBar is built from one spec and
 * does not follow later ones.
 */
#include "nas_ui/mobile/nas_bulk.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/widget_scope.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace nas::ui {

namespace {
constexpr char kBulkProperty[] = "nasBulkController";

NasIconButton* bulkButton(NasIcon icon, const QString& label, std::function<void()> onPressed) {
    // Disabled actions get no callback, which also greys their icon.
    return new NasIconButton(icon, {.box = 44, .iconSize = 20, .radius = 22, .iconColor = std::nullopt}, label,
                             std::move(onPressed));
}
}  // namespace

// For two actions, the second disabled, the result has the form title|icon:true,icon:false, with
// each icon given by its code point.
QString NasBulkSpec::signature() const {
    QStringList parts;
    for (const auto& action : actions) {
        parts << QStringLiteral("%1:%2").arg(nasIconCodePoint(action.icon)).arg(action.enabled ? "true" : "false");
    }
    return title + QLatin1Char('|') + parts.join(QLatin1Char(','));
}

void NasBulkController::show(NasBulkSpec spec) {
    // An equal signature drops the new spec whole, changed labels included, and emits nothing.
    if (spec_ && spec_->signature() == spec.signature()) return;
    spec_ = std::move(spec);
    emit changed();
}

void NasBulkController::hide() {
    // Hiding when nothing is shown emits no signal, so repeated calls cause no extra work for
    // listeners.
    if (!spec_) return;
    spec_.reset();
    emit changed();
}

void NasBulkScope::install(QWidget* host, NasBulkController* controller) { attachScope(host, kBulkProperty, controller); }

NasBulkController* NasBulkScope::maybeOf(const QWidget* widget) {
    return nearestScope<NasBulkController>(widget, kBulkProperty);
}

NasBulkBar::NasBulkBar(NasBulkSpec spec, QWidget* parent) : QWidget(parent), spec_(std::move(spec)) {
    setFixedHeight(56);
    NasSnackHost::keepAbove(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 4, 0);
    row->setSpacing(0);
    row->addWidget(makeLabel(spec_.title, 12, QFont::DemiBold, NasTextColor::secondary()), 1);
    for (const auto& action : spec_.actions) {
        buttons_.push_back(bulkButton(action.icon, action.label, action.enabled ? action.onPressed : nullptr));
        row->addWidget(buttons_.back());
    }
    // Cancel comes last, so buttons() holds one more entry than the spec has actions, and the
    // indexes before it match those of the actions.
    buttons_.push_back(bulkButton(NasIcon::close, nas::tr(QStringLiteral("common.cancel")), spec_.onCancel));
    row->addWidget(buttons_.back());
}

void NasBulkBar::paintEvent(QPaintEvent*) {
    const NasColorScheme& c = nasTheme(this).colors;
    QPainter painter(this);
    painter.fillRect(rect(), c.surface);
    painter.fillRect(QRect(0, 0, width(), 1), c.outlineVariantResolved());
}

}  // namespace nas::ui

#include "moc_nas_bulk.cpp"
