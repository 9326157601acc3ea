/*
 * Draws the client's playback choices as rows of dropdowns and switches, and writes each pick to
 * the settings store. The constructor reads the stored values into members, and the rows are drawn
 * from those members afterwards, not from the store. A choice sets its member, rebuilds the
 * column, then starts a detached write of that one value. Since the whole column is made anew,
 * texts that depend on another choice stay in step, such as the preset labels, which are built
 * from the codec.
 */
#include "features/video/settings/video_client_settings_page.h"

#include "core/play_preferences.h"
#include "core/quality_presets.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

namespace {

// The order here is the order in the dropdown. leadLabels() walks the same array, so value and
// label match by position.
constexpr int kLeadChoices[] = {0, 1, 3, 5, 10, 20};

using nas::t;

// The colour is a role read when painting, so that the texts follow a switch of scheme.
QLabel* textLabel(const QString& text, int px, ui::NasTextColor colour, QFont::Weight weight = QFont::Normal) {
    ui::NasElidedLabel* label = ui::makeLabel(text, px, weight, std::move(colour));
    label->setWrapping(true);
    return label;
}

// Runs one write as a coroutine. The preferences object and the callable, with the value it
// captured, live in the coroutine's frame, so both last until the write is done. Nothing here
// refers to the page, which may be gone by then, but the settings store must outlive the write.
template <class F>
QCoro::Task<void> store(SettingsStore* settings, F write) {
    PlayPreferences prefs(*settings);
    QCoro::Task<void> task = write(prefs);
    co_await std::move(task);
}

}  // namespace

VideoClientSettingsPage::VideoClientSettingsPage(SettingsStore& settings, QWidget* parent) : QWidget(parent), _settings(settings) {
    // t() is read while the rows are being built, so a new language shows only after a rebuild.
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    PlayPreferences prefs(settings);
    _preset = prefs.preset();
    _codec = prefs.codec();
    _lead = prefs.leadMinutes();
    _normalize = prefs.audioNormalize();
    _downmix = prefs.audioDownmix();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    _column = new QVBoxLayout(body);
    _column->setContentsMargins(24, 16, 24, 32);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    rebuild();
}

// The same labels, in the same order, that rebuild() puts into the quality dropdown.
QStringList VideoClientSettingsPage::presetLabels() const {
    QStringList labels;
    for (const auto& preset : playQualityPresets()) labels << preset.labelFor(_codec);
    return labels;
}

// An id that matches no preset gets the hint of the first one, so the preset list must not be
// empty.
QString VideoClientSettingsPage::qualityHint() const {
    const auto spec = playQualityPresetOf(_preset).value_or(playQualityPresets().front());
    return t(spec.passthrough ? "video.client.copyNoTranscode" : "video.client.playQualityHint");
}

// With two playable codecs the hint is codecUnavailable, with three it is codecHint.
QString VideoClientSettingsPage::codecHint() const {
    return t(playableCodecs().size() < 3 ? "video.client.codecUnavailable" : "video.client.codecHint");
}

// The dropdown needs a value from its own list. A stored lead of 7 is not in kLeadChoices, so 3 is
// shown; _lead stays 7 and nothing is written until the user picks.
int VideoClientSettingsPage::shownLead() const {
    return std::find(std::begin(kLeadChoices), std::end(kLeadChoices), _lead) != std::end(kLeadChoices) ? _lead : 3;
}

QStringList VideoClientSettingsPage::leadLabels() const {
    QStringList labels;
    for (int n : kLeadChoices) labels << (n == 0 ? t("video.client.leadFull") : nas::tr(QStringLiteral("video.client.leadN"), {{QStringLiteral("n"), QString::number(n)}}));
    return labels;
}

// The member is set first because rebuild() reads it. The write is not awaited, and it captures
// its own copy of the id, as the reference may not last that long.
void VideoClientSettingsPage::choosePreset(const QString& id) {
    _preset = id;
    rebuild();
    runDetached(store(&_settings, [id](PlayPreferences& p) { return p.savePreset(id); }));
}

// The rebuild also relabels the quality presets, whose texts depend on the codec.
void VideoClientSettingsPage::chooseCodec(const QString& id) {
    _codec = id;
    rebuild();
    runDetached(store(&_settings, [id](PlayPreferences& p) { return p.saveCodec(id); }));
}

void VideoClientSettingsPage::chooseLead(int minutes) {
    _lead = minutes;
    rebuild();
    runDetached(store(&_settings, [minutes](PlayPreferences& p) { return p.saveLeadMinutes(minutes); }));
}

// Only this switch's value is handed over; nullopt takes the place of the downmix value.
// setDownmix() does the reverse.
void VideoClientSettingsPage::setNormalize(bool on) {
    _normalize = on;
    rebuild();
    runDetached(store(&_settings, [on](PlayPreferences& p) { return p.saveAudio(on, std::nullopt); }));
}

void VideoClientSettingsPage::setDownmix(bool on) {
    _downmix = on;
    rebuild();
    runDetached(store(&_settings, [on](PlayPreferences& p) { return p.saveAudio(std::nullopt, on); }));
}

// A widget gets a show event each time it reappears; the flag limits the extra rebuild to the
// first one.
void VideoClientSettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_builtInScope) return;
    _builtInScope = true;
    // Made before it was placed in its window, the page read the application's theme: once shown, its own.
    rebuild();
}

// Empties the column and fills it again from the members, so a caller must update them beforehand.
void VideoClientSettingsPage::rebuild() {
    // Rebuilt after a choice: later, so that the control that reported it is not deleted inside its own signal.
    ui::discardLayoutItems(_column);
    const ui::NasTextColor secondary = ui::NasTextColor::secondary();
    const ui::NasTextColor primary = ui::NasTextColor::onSurface();

    auto* note = new QWidget();
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel();
    // A pixmap has its colour fixed when it is made, so it is made again when the scheme changes.
    ui::followScheme(icon, [icon] { icon->setPixmap(ui::nasQIcon(ui::NasIcon::devices, ui::nasTextSecondary(icon), 16).pixmap(16, 16)); });
    noteRow->addWidget(icon);
    noteRow->addWidget(textLabel(t("video.client.localOnly"), 12, secondary), 1);
    _column->addWidget(note);

    auto section = [&](const char* key) {
        _column->addSpacing(24);
        _column->addWidget(textLabel(t(key), 12, secondary, QFont::DemiBold));
        _column->addSpacing(4);
    };
    // The texts take all the spare width, which keeps the control at the right edge.
    auto setting = [&](const QString& title, const QString& hint, QWidget* control) {
        auto* row = new QWidget();
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 6, 0, 6);
        auto* text = new QVBoxLayout();
        text->addWidget(textLabel(title, 14, primary, QFont::Medium));
        text->addWidget(textLabel(hint, 12, secondary));
        h->addLayout(text, 1);
        h->addSpacing(8);
        h->addWidget(control);
        _column->addWidget(row);
    };

    section("video.client.group.play");
    std::vector<ui::NasDropdownItem> presets;
    for (const auto& preset : playQualityPresets()) presets.push_back({preset.id, preset.labelFor(_codec)});
    setting(t("video.client.playQuality"), qualityHint(),
            new ui::NasDropdown({.value = QVariant(_preset), .items = presets, .onChanged = [this](const QVariant& v) {
                                     // An invalid value would turn into an empty string and be
                                     // stored as the preset id.
                                     if (v.isValid()) choosePreset(v.toString());
                                 }}));
    std::vector<ui::NasDropdownItem> codecs;
    for (const auto& codec : playableCodecs()) codecs.push_back({codec.id, codec.label});
    setting(t("video.client.codec"), codecHint(), new ui::NasDropdown({.value = QVariant(_codec), .items = codecs, .onChanged = [this](const QVariant& v) {
                                                                            if (v.isValid()) chooseCodec(v.toString());
                                                                        }}));
    std::vector<ui::NasDropdownItem> leads;
    const QStringList leadText = leadLabels();
    for (int i = 0; i < int(std::size(kLeadChoices)); ++i) leads.push_back({kLeadChoices[i], leadText[i]});
    setting(t("video.client.leadMinutes"), t("video.client.leadMinutesHint"),
            new ui::NasDropdown({.value = QVariant(shownLead()), .items = leads, .onChanged = [this](const QVariant& v) {
                                     // Without the check an invalid value would become 0, which is
                                     // a real choice here, the one labelled leadFull.
                                     if (v.isValid()) chooseLead(v.toInt());
                                 }}));

    section("video.client.group.audio");
    auto toggle = [&](const char* title, const char* hint, bool on, void (VideoClientSettingsPage::*set)(bool)) {
        // The handler runs long after rebuild() has returned, so it copies the page pointer and
        // the setter instead of referring to locals.
        setting(t(title), t(hint), new ui::NasSwitch(on, [this, set](bool value) { (this->*set)(value); }));
    };
    toggle("video.client.audioNormalize", "video.client.audioNormalizeHint", _normalize, &VideoClientSettingsPage::setNormalize);
    toggle("video.client.downmix", "video.client.downmixHint", _downmix, &VideoClientSettingsPage::setDownmix);
    _column->addStretch(1);
}

}  // namespace nas

#include "moc_video_client_settings_page.cpp"
