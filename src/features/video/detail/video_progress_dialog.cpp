/*
 * Shows a dialog with a progress slider and reports to its caller through two callbacks. Each
 * slider change updates the label and tooltip and passes the percentage to onMoved; the save
 * button calls onSave without a value. The caller must therefore remember the last percentage
 * itself, starting from the one it passed in, because onMoved does not run until the slider
 * changes.
 */
#include "features/video/detail/video_progress_dialog.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

QString percentText(double value) { return QString::number(std::lround(value)) + QLatin1Char('%'); }

}  // namespace

QCoro::Task<void> showVideoProgressDialog(QWidget* context, double progress, std::function<void(double)> onMoved,
                                          std::function<void()> onSave) {
    const QString title = nas::tr(QStringLiteral("ui.video.017"));
    auto* dialog = new ui::NasTitledDialog(title, context);
    dialog->setObjectName(QStringLiteral("videoProgressDialog"));
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(ui::makeLabel(title, 12, QFont::Normal, ui::NasTextColor::onSurface()));
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("progressSlider"));
    slider->setRange(0, 20);  // 5 points a step
    // One step makes Page Up and Page Down move 5 points; Qt's default page step of 10 would jump
    // 50.
    slider->setPageStep(1);
    const double start = std::clamp(progress, 0.0, 100.0);
    // The slider takes the nearest step but the label keeps the exact start: 47 gives 47 / 5 =
    // 9.4, so step 9, which stands for 45, beside the text 47%.
    slider->setValue(int(std::lround(start / 5)));
    slider->setToolTip(percentText(start));
    slider->setMinimumWidth(220);
    row->addWidget(slider, 1);
    auto* value = ui::makeLabel(percentText(start), 12, QFont::Normal, ui::NasTextColor::onSurface());
    value->setObjectName(QStringLiteral("progressValue"));
    value->setMinimumWidth(40);
    row->addWidget(value);
    // Connected after the initial setValue, so placing the slider does not count as a move and
    // onMoved stays silent.
    QObject::connect(slider, &QSlider::valueChanged, value, [slider, value, onMoved](int step) {
        const double percent = step * 5.0;
        value->setText(percentText(percent));
        slider->setToolTip(percentText(percent));
        if (onMoved) onMoved(percent);
    });
    // Either callback may be empty, in which case the control simply reports nothing.
    auto* save = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [onSave] {
        if (onSave) onSave();
    }), ui::translated("common.save"));
    save->setObjectName(QStringLiteral("progressSave"));
    row->addWidget(save);
    dialog->setBody(body);
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->accept(); }), ui::translated("common.close"));
    close->setObjectName(QStringLiteral("progressClose"));
    dialog->actions()->addWidget(close);
    QCoro::Task<std::optional<int>> waiting = ui::awaitNasDialog(dialog);
    co_await std::move(waiting);
}

}  // namespace nas
