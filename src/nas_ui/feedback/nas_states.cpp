#include "nas_ui/feedback/nas_states.h"

#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"

#include <QTimer>
#include <QVBoxLayout>

namespace nas::ui {

namespace {

const QColor kMuted = argb(0xFF9BA6B2);

// A centred column of natural height inside `padding`. Its texts take the whole width (centred within it), so that
// a wrapping message gets the height of all its lines; icons and buttons centre themselves.
QVBoxLayout* centredColumn(QWidget* owner, int padding) {
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(padding, padding, padding, padding);
    outer->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    outer->addLayout(column);
    outer->addStretch(1);
    return column;
}

// Texts take the theme's colour roles when painting: a fixed colour reads on one scheme's background only.
NasElidedLabel* centredText(const QString& text, int pixelSize, NasTextColor color) {
    NasElidedLabel* label = makeLabel(text, pixelSize, QFont::Normal, std::move(color));
    label->setAlignment(Qt::AlignHCenter);
    label->setWrapping(true);
    return label;
}

}  // namespace

NasEmptyState::NasEmptyState(const QString& message, const std::optional<QString>& detail, NasIcon icon,
                             QWidget* parent)
    : QWidget(parent) {
    QVBoxLayout* column = centredColumn(this, 24);
    column->addWidget(new NasIconView(icon, 48, kMuted), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(centredText(message, 18, NasTextColor::onSurface()));
    if (detail) {
        column->addSpacing(4);
        detail_ = centredText(*detail, 12, NasTextColor::secondary());
        column->addWidget(detail_);
    }
}

NasErrorState::NasErrorState(const QString& message, std::function<void()> onRetry, const QString& retryLabel,
                             QWidget* parent)
    : QWidget(parent), message_(message) {
    QVBoxLayout* column = centredColumn(this, 24);
    const QColor red = argb(0xFFEF4444);
    column->addWidget(new NasIconView(NasIcon::errorOutline, 40, red), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(centredText(message, 14, NasTextColor::danger()));
    column->addSpacing(16);
    onRetry_ = onRetry;
    retry_ = new NasButton(retryLabel, NasButton::Variant::filled, std::move(onRetry));
    column->addWidget(retry_, 0, Qt::AlignHCenter);
}

void NasErrorState::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden with its page (the user went elsewhere), not on its own.
    if (!isHidden()) away_.start();
}

void NasErrorState::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const bool cameBack = away_.isValid() && away_.elapsed() >= kRetryAfterAway.count();
    away_.invalidate();
    if (!cameBack || !onRetry_) return;
    // After the show has finished: the retry replaces this state on most pages.
    QTimer::singleShot(0, this, [this] {
        if (onRetry_) onRetry_();
    });
}

NasLoading::NasLoading(const std::optional<QString>& caption, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* column = centredColumn(this, 0);
    column->addWidget(new NasSpinner(36, 4), 0, Qt::AlignHCenter);
    if (caption) {
        column->addSpacing(16);
        column->addWidget(centredText(*caption, 12, NasTextColor::secondary()));
    }
}

}  // namespace nas::ui

#include "moc_nas_states.cpp"
