/*
 * Edits a poster scale with a slider and hands it back as a coroutine result. _scale holds the
 * value: setScale writes it from code and updates label and slider, while a slider move writes it
 * through the valueChanged handler. Code may set a value between two slider steps; a move yields
 * multiples of 5 %. askVideoPosterScale creates the dialog, waits for it to finish and reads the
 * scale on acceptance.
 */
#include "features/video/list/video_scale_dialog.h"

#include "features/video/list/video_list_look.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace nas {
namespace {

constexpr int kStepPercent = 5;

using nas::t;

QString percentText(double scale) { return QString::number(videoPosterScalePercent(scale)) + u'%'; }

}  // namespace

VideoScaleDialog::VideoScaleDialog(double scale, QWidget* parent)
    : ui::NasDialogFrame(parent, t("video.list.posterSize")), _scale(clampVideoPosterScale(scale)) {
    setObjectName(QStringLiteral("videoScaleDialog"));
    setFixedSize(360, 150);
    const ui::NasColorScheme& colors = ui::nasTheme(parent).colors;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 12, 10);
    column->setSpacing(6);

    auto* head = new QHBoxLayout;
    head->setSpacing(0);
    head->addWidget(new ui::NasIconView(ui::NasIcon::zoomIn, 18));
    head->addSpacing(8);
    head->addWidget(ui::kept(ui::makeLabel(QString(), 15, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("video.list.posterSize")), 1);
    _percent = ui::makeLabel(QString(), 13, QFont::Bold, ui::NasTextColor::primary());
    _percent->setObjectName(QStringLiteral("videoScalePercent"));
    head->addWidget(_percent);
    head->addSpacing(4);
    auto* reset = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { setScale(1.0); }), ui::translated("video.list.reset"));
    reset->setObjectName(QStringLiteral("videoScaleReset"));
    QFont small = reset->font();
    small.setPixelSize(12);
    reset->setFont(small);
    head->addWidget(reset);
    column->addLayout(head);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new ui::NasIconView(ui::NasIcon::photoOutline, 18, colors.onSurfaceVariantOrOnSurface()));
    _slider = new QSlider(Qt::Horizontal);
    _slider->setObjectName(QStringLiteral("videoScaleSlider"));
    // The slider counts in steps of 5 %, so 70 % to 115 % becomes 14 to 23. The range is set
    // before the handler is connected: a new slider stands at 0, and raising it to the minimum
    // emits valueChanged, which would overwrite the starting _scale.
    _slider->setRange(videoPosterScalePercent(kVideoMinPosterScale) / kStepPercent, videoPosterScalePercent(kVideoMaxPosterScale) / kStepPercent);
    _slider->setPageStep(1);
    connect(_slider, &QSlider::valueChanged, this, [this](int step) {
        // Turns the step back into a factor: 17 * 5 / 100.0 is 0.85.
        _scale = clampVideoPosterScale(step * kStepPercent / 100.0);
        _percent->setText(percentText(_scale));
        _slider->setToolTip(_percent->text());
    });
    sliderRow->addWidget(_slider, 1);
    sliderRow->addWidget(new ui::NasIconView(ui::NasIcon::image, 18, colors.onSurfaceVariantOrOnSurface()));
    column->addLayout(sliderRow);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated("common.cancel"));
    cancel->setObjectName(QStringLiteral("videoScaleCancel"));
    actions->addWidget(cancel);
    actions->addSpacing(6);
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { accept(); }), ui::translated("common.ok"));
    ok->setObjectName(QStringLiteral("videoScaleOk"));
    actions->addWidget(ok);
    column->addLayout(actions);
    // Runs last because it writes to both the label and the slider.
    setScale(_scale);
}

void VideoScaleDialog::setScale(double scale) {
    _scale = clampVideoPosterScale(scale);
    _percent->setText(percentText(_scale));
    // The slider snaps to its steps; the value it started from is kept until it moves.
    const QSignalBlocker quiet(_slider);
    // A scale of 0.87 gives 17.4 and puts the slider on 17, or 85 %, while _scale stays at 0.87.
    // With signals blocked the handler can't replace _scale by the rounded step, so the tooltip is
    // set here by hand.
    _slider->setValue(int(std::lround(_scale * 100 / kStepPercent)));
    _slider->setToolTip(_percent->text());
}

QCoro::Task<std::optional<double>> askVideoPosterScale(QWidget* context, double current) {
    auto* dialog = new VideoScaleDialog(current, context->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<VideoScaleDialog> alive(dialog);
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(dialog);
    const std::optional<int> code = co_await std::move(shown);
    std::optional<double> chosen;
    // The dialog deletes itself on close, so it may be gone once the wait ends. Any other code, or
    // none, leaves chosen empty.
    if (code == QDialog::Accepted && alive) chosen = alive->scale();
    co_return chosen;
}

}  // namespace nas

#include "moc_video_scale_dialog.cpp"
