/*
 * Lets the user pick the tile size and page size of the photo library and writes both to the
 * settings store. The static readers turn whatever is stored into a usable number, and the
 * constructor uses them to place the two sliders. From then on the sliders hold the state: the
 * value labels follow their signals, and save() reads them back. Other code asks the static
 * readers, so a moved slider has no effect there until save() has written it. The page keeps a
 * reference to the store, which must therefore outlive it.
 */
#include "features/photo/photo_preview_settings_page.h"

#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

int storedOr(const SettingsStore& settings, const QString& key, int fallback, int min, int max) {
    // The clamp runs on the 64-bit value before it is narrowed to int. A stored 5000000000 thus
    // becomes the maximum instead of wrapping to some other number, and a stored 50 for the extent
    // becomes 100.
    const std::optional<qint64> value = settings.getInt(key);
    return value ? int(std::clamp<qint64>(*value, min, max)) : fallback;
}

// A slider over [min, max] whose moves land on the steps; a stored value between steps shows as it is.
QSlider* stepSlider(int min, int max, int value, const char* name) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QLatin1String(name));
    // The range has to be set before the value: a new QSlider covers 0 to 99, so setting 160 first
    // would cut it down to 99.
    slider->setRange(min, max);
    slider->setSingleStep(PhotoPreviewSettingsPage::kStep);
    slider->setPageStep(PhotoPreviewSettingsPage::kStep);
    slider->setTickInterval(PhotoPreviewSettingsPage::kStep);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setValue(value);
    // Connected after the first setValue and only to sliderMoved, which reports dragging, so a
    // stored value is not pulled to a step merely by opening the page.
    QObject::connect(slider, &QSlider::sliderMoved, slider, [slider, min](int v) {
        // Rounds to the nearest step counted from min, by adding half a step before the integer
        // division. With min 100, a drag to 133 gives (33 + 10) / 20 = 2 steps, so 140, while 129
        // gives 1 step, so 120. Both ranges are whole multiples of kStep, so the result cannot
        // pass the maximum.
        const int snapped = min + (v - min + PhotoPreviewSettingsPage::kStep / 2) / PhotoPreviewSettingsPage::kStep * PhotoPreviewSettingsPage::kStep;
        // A value already on a step is left alone, which ends the chain if setValue makes the
        // slider report another move.
        if (snapped != v) slider->setValue(snapped);
    });
    return slider;
}

}  // namespace

int PhotoPreviewSettingsPage::storedExtent(const SettingsStore& settings) {
    return storedOr(settings, kExtentKey, kExtentDefault, kExtentMin, kExtentMax);
}

int PhotoPreviewSettingsPage::storedPageSize(const SettingsStore& settings) {
    return storedOr(settings, kPageSizeKey, kPageSizeDefault, kPageSizeMin, kPageSizeMax);
}

PhotoPreviewSettingsPage::PhotoPreviewSettingsPage(SettingsStore& settings, QWidget* parent) : QWidget(parent), _settings(settings) {
    setObjectName(QStringLiteral("photoPreviewSettingsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    ui::NasElidedLabel* hint = ui::kept(ui::makeLabel({}, 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.preview.hint"));
    hint->setWrapping(true);
    column->addWidget(hint);

    _extent = stepSlider(kExtentMin, kExtentMax, storedExtent(settings), "previewExtent");
    _pageSize = stepSlider(kPageSizeMin, kPageSizeMax, storedPageSize(settings), "previewPageSize");
    _extentValue = ui::makeLabel(QString(), 13, QFont::DemiBold, ui::NasTextColor::onSurface());
    _extentValue->setObjectName(QStringLiteral("previewExtentValue"));
    _pageSizeValue = ui::makeLabel(QString(), 13, QFont::DemiBold, ui::NasTextColor::onSurface());
    _pageSizeValue->setObjectName(QStringLiteral("previewPageSizeValue"));
    // Refreshes both labels whichever slider changed. It reads the sliders and writes the labels,
    // so all four must exist before it first runs.
    const auto showValues = [this] {
        _extentValue->setText(QStringLiteral("%1 px").arg(_extent->value()));
        _pageSizeValue->setText(QString::number(_pageSize->value()));
    };
    connect(_extent, &QSlider::valueChanged, this, showValues);
    connect(_pageSize, &QSlider::valueChanged, this, showValues);
    // The sliders got their values before the signals were connected, so the labels are filled
    // once by hand.
    showValues();
    const auto sliderRow = [](QSlider* slider, QWidget* value) {
        auto* row = new QHBoxLayout;
        row->addWidget(slider, 1);
        // A fixed width keeps the slider from changing length when the number gains a digit, as
        // from 80 to 100.
        value->setFixedWidth(64);
        row->addWidget(value);
        return row;
    };
    column->addWidget(ui::kept(ui::makeLabel({}, 14, QFont::Medium, ui::NasTextColor::onSurface()), ui::translated("photo.preview.extent")));
    column->addLayout(sliderRow(_extent, _extentValue));
    column->addWidget(ui::kept(ui::makeLabel({}, 14, QFont::Medium, ui::NasTextColor::onSurface()), ui::translated("photo.preview.pageSize")));
    column->addLayout(sliderRow(_pageSize, _pageSizeValue));
    // A click handler cannot await, so the task is started detached.
    auto* saveButton = ui::kept(new ui::NasButton({}, ui::NasButton::Variant::filled, [this] { runDetached(save()); }), ui::translated("photo.preview.save"));
    saveButton->setObjectName(QStringLiteral("previewSave"));
    column->addWidget(saveButton, 0, Qt::AlignLeft);
    column->addStretch(1);
}

// The value on screen, which may not be saved yet; storedExtent() gives the saved one.
int PhotoPreviewSettingsPage::extent() const { return _extent->value(); }
int PhotoPreviewSettingsPage::pageSize() const { return _pageSize->value(); }
// Goes through the slider's valueChanged, so the label follows. A value of 500 ends up as 320.
void PhotoPreviewSettingsPage::setExtent(int value) { _extent->setValue(std::clamp(value, kExtentMin, kExtentMax)); }
void PhotoPreviewSettingsPage::setPageSize(int value) { _pageSize->setValue(std::clamp(value, kPageSizeMin, kPageSizeMax)); }

QCoro::Task<void> PhotoPreviewSettingsPage::save() {
    QPointer<PhotoPreviewSettingsPage> self(this);
    // Both numbers are taken before the first co_await, so moving a slider while the writes run
    // does not mix old and new choices.
    const int extent = std::clamp(this->extent(), kExtentMin, kExtentMax);
    const int pageSize = std::clamp(this->pageSize(), kPageSizeMin, kPageSizeMax);
    co_await _settings.setString(kExtentKey, Json(extent));
    co_await _settings.setString(kPageSizeKey, Json(pageSize));
    // The page can be closed while the writes are awaited, so the message needs the guarded
    // pointer to know that its parent widget still exists.
    if (self) ui::NasSnack::show(this, ui::translated("photo.preview.saved"));
}

}  // namespace nas

#include "moc_photo_preview_settings_page.cpp"
