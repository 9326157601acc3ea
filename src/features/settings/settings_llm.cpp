// The language-model card of the server section; its values are saved with the server settings.
#include "core/llm_provider_presets.h"
#include "features/settings/settings_page.h"
#include "features/settings/settings_widgets.h"
#include "nas_core/i18n.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_dropdown.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

}  // namespace

// Builds the card from the page's fields. The switches, the provider and the key's visibility live
// in plain members, the three texts in the `Ctrl` members, so a rebuild through
// `refreshCard(Card::llm)` starts from the current values and not from the old widgets.
QWidget* SettingsPage::llmSection() {
    SettingsCard card = settingsCard(t("settings.llm.title"), QStringLiteral("llmCard"));
    card.column->addWidget(settingsNote(t("settings.llm.hint")));
    auto* enable = new SettingsSwitchTile(t("settings.llm.enable"), std::nullopt, _llmOn, [this](bool on) { setLlmOn(on); });
    enable->setObjectName(QStringLiteral("llmSwitch"));
    card.column->addWidget(enable);

    std::vector<ui::NasDropdownItem> providers;
    // The preset's id is the item's value and comes back through `chooseLlmProvider`; the label is
    // only for display.
    for (const LlmProviderPreset& preset : llmProviderPresets())
        providers.push_back({preset.id, llmProviderLabel(preset, QStringLiteral("settings.llm.custom"))});
    auto* provider = new ui::NasDropdown({.value = QVariant(_llmProvider),
                                          .items = providers,
                                          .onChanged = [this](const QVariant& v) {
                                              if (v.isValid() && !v.toString().isEmpty()) chooseLlmProvider(v.toString());
                                          }});
    provider->setObjectName(QStringLiteral("llmProvider"));
    provider->setFixedWidth(150);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The model field has a caption of its own, so aligning at the bottom lines the dropdown up
    // with the field's lower edge. The field's stretch of 1 then takes the width that the fixed
    // 150 units leave.
    row->addWidget(provider, 0, Qt::AlignBottom);
    row->addWidget(settingsField(t("settings.llm.model"), settingsLineEdit(_llmModelCtrl, QStringLiteral("llmModelField"))), 1);
    card.column->addLayout(row);

    auto* webSearch = new SettingsSwitchTile(t("settings.llm.webSearch"), t("settings.llm.webSearchHint"), _llmWebSearch,
                                             [this](bool on) { setLlmWebSearch(on); });
    webSearch->setObjectName(QStringLiteral("llmWebSearchSwitch"));
    card.column->addWidget(webSearch);

    QLineEdit* key = settingsLineEdit(_llmKeyCtrl, QStringLiteral("llmKeyField"));
    // The echo mode, the input hints and the eye button all follow `_showKey`, so the three must
    // be changed together. They are set only while building, which is why toggling rebuilds the
    // card.
    key->setEchoMode(_showKey ? QLineEdit::Normal : QLineEdit::Password);
    // Masked keys stay out of suggestions and input-method memory.
    key->setInputMethodHints(_showKey ? Qt::ImhNone : Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // The icon shows what a tap will do and not the present state: the crossed eye appears while
    // the key is readable. A radius of 16 on a box of 32 makes the button round.
    auto* eye = new ui::NasIconButton(_showKey ? ui::NasIcon::visibilityOff : ui::NasIcon::visibility, {.box = 32, .iconSize = 18, .radius = 16},
                                      t(_showKey ? "settings.llm.hideKey" : "settings.llm.showKey"), [this] { toggleKeyShown(); });
    eye->setObjectName(QStringLiteral("llmKeyEye"));
    auto* keyRow = new QWidget;
    auto* keyLayout = new QHBoxLayout(keyRow);
    // Zero margins keep the key's edge in line with the other fields, since this inner widget
    // would otherwise bring the style's default margins.
    keyLayout->setContentsMargins(0, 0, 0, 0);
    keyLayout->setSpacing(4);
    keyLayout->addWidget(key, 1);
    keyLayout->addWidget(eye);
    card.column->addWidget(settingsField(t("settings.llm.key"), keyRow));
    card.column->addWidget(settingsField(t("settings.llm.base"), settingsLineEdit(_llmBaseCtrl, QStringLiteral("llmBaseField"))));
    return card.widget;
}

// Keeps the choice in the page only: nothing is sent here and the card is not rebuilt.
// `setLlmWebSearch` works the same way.
void SettingsPage::setLlmOn(bool on) { _llmOn = on; }

void SettingsPage::setLlmWebSearch(bool on) { _llmWebSearch = on; }

// Switches the provider and lets its preset adjust the base address, the model and the web search.
// The present values go in and whatever comes out is written back, so a value the preset leaves
// alone survives: if only the base address changed, the model would be set again to the text it
// already had.
void SettingsPage::chooseLlmProvider(const QString& id) {
    if (id.isEmpty()) return;
    _llmProvider = id;
    // Read before the preset is applied, as this struct is both its input and its output.
    LlmPresetFields fields{_llmBaseCtrl.text(), _llmModelCtrl.text(), _llmWebSearch};
    applyLlmPreset(id, fields);
    _llmBaseCtrl.setText(fields.baseUrl);
    _llmModelCtrl.setText(fields.model);
    _llmWebSearch = fields.webSearch;
    // The web search switch and the dropdown got their values when they were built, so the new
    // ones show only after a rebuild.
    refreshCard(Card::llm);
}

// Only the flag changes. The key's text is held by `_llmKeyCtrl`, outside the line edit that the
// rebuild replaces.
void SettingsPage::toggleKeyShown() {
    _showKey = !_showKey;
    refreshCard(Card::llm);
}

}  // namespace nas
