// The appearance and language cards: every choice applies and is stored at once.
#include "core/appearance_settings.h"
#include "features/settings/settings_page.h"
#include "features/settings/settings_widgets.h"
#include "features/settings/style_preview_page.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/theme/color_schemes.h"
#include "nas_ui/theme/skins.h"
#include "shell/full_window_route.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// The small round swatch of a colour scheme's chip.
class SchemeDot : public QWidget {
public:
    // The fixed square size is what makes the ellipse drawn over the whole rect a circle, so the
    // swatch takes no stretch from the layout it ends up in.
    explicit SchemeDot(QColor color) : _color(color) { setFixedSize(16, 16); }

protected:
    // With no pen the disc is fill alone; the painter's default pen would put a thin black outline
    // around it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(rect());
    }

private:
    QColor _color;
};

// One chip of a row: the id is what is compared with the current setting and handed back on a tap,
// while the label is only shown. The rows without swatches, for fonts and styles, pass a default
// QColor, which is invalid.
struct ChipChoice {
    QString id;
    QString label;
    QColor dot;  // invalid: no dot
};

// A wrapping row of chips, the one matching `current` selected; a tap reports the chip's id.
QWidget* chipRow(const QString& name, const std::vector<ChipChoice>& choices, const QString& current, int spacing,
                 const std::function<void(const QString&)>& onPick) {
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* wrap = new ui::NasFlowLayout(spacing, row);
    // When no choice carries the current id, the row simply shows no chip as selected.
    for (const ChipChoice& choice : choices) {
        QWidget* dot = choice.dot.isValid() ? new SchemeDot(choice.dot) : nullptr;
        // The callback and the id are copied into the lambda, because `onPick` and `choice` are
        // references into the caller's data, which is gone by the time a chip is tapped. The
        // chip's bool is ignored, so the id is reported whatever its value.
        auto* chip = new ui::NasChip(choice.label, choice.id == current, [onPick, id = choice.id](bool) { onPick(id); }, dot);
        // An id "dark" gives the object name "chip:dark". Two rows may hold equal ids, so a lookup
        // has to start from the row's own name.
        chip->setObjectName(QStringLiteral("chip:") + choice.id);
        wrap->addWidget(chip);
    }
    // The chips wrap, so a narrower row needs more lines; the policy declares that the height
    // depends on the width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    return row;
}

}  // namespace

// Builds the card from the settings as they are at this moment. Each control gets its starting
// value once, and its callback goes to the settings object alone, never back to the page or the
// card. The widget is returned without a parent, for the caller to place.
QWidget* SettingsPage::appearanceSection() {
    SettingsCard card = settingsCard(t("settings.appearance"), QStringLiteral("appearanceCard"));
    // The callbacks capture the settings object through this reference rather than `this`.
    // Capturing a reference by reference binds to the object itself, so it stays valid after this
    // method returns, as long as the settings outlive the controls.
    AppSettings& appearance = _appearance;

    // The three ids are the contract between `themeModeName`, which picks the selected segment,
    // and the callback, which turns an id back into a mode. A new mode has to be added in both
    // places.
    auto* mode = new ui::NasSegmented({{QStringLiteral("dark"), t("ui.settings.005"), ui::NasIcon::darkMode},
                                        {QStringLiteral("light"), t("ui.settings.006"), ui::NasIcon::lightMode},
                                        {QStringLiteral("system"), t("ui.settings.007"), ui::NasIcon::brightnessAuto}},
                                       themeModeName(appearance.themeMode()), [&appearance](const QString& value) {
                                           // "light" and "system" are tested by name and anything
                                           // else becomes dark: "system" fails the first test and
                                           // passes the second, while "dark" falls through both.
                                           // An unknown id would therefore also give dark.
                                           const ThemeMode next = value == QLatin1String("light")    ? ThemeMode::light
                                                                  : value == QLatin1String("system") ? ThemeMode::system
                                                                                                     : ThemeMode::dark;
                                           // The setter gives a task, and the callback returns
                                           // without waiting for it to finish.
                                           runDetached(appearance.setThemeMode(next));
                                       });
    mode->setObjectName(QStringLiteral("themeMode"));
    card.column->addWidget(mode);

    auto* tv = new SettingsSwitchTile(t("ui.settings.019"), t("ui.settings.020"), appearance.tv(),
                                      [&appearance](bool on) { runDetached(appearance.setTvMode(on)); }, ui::NasIcon::tv);
    tv->setObjectName(QStringLiteral("tvSwitch"));
    card.column->addWidget(tv);
    auto* notice = new SettingsSwitchTile(t("settings.capabilityNotice"), t("settings.capabilityNoticeHint"), appearance.capabilityNotice(),
                                          [&appearance](bool on) { runDetached(appearance.setCapabilityNotice(on)); }, ui::NasIcon::devices);
    notice->setObjectName(QStringLiteral("capabilityNoticeSwitch"));
    card.column->addWidget(notice);

    card.column->addSpacing(8);
    card.column->addWidget(settingsCaption(t("ui.settings.008")));
    std::vector<ChipChoice> schemes;
    // The label key is built from the id, so a scheme "x" needs a translation under
    // "settings.scheme.x"; adding a scheme means adding that key too. The seed colour becomes the
    // dot of the chip.
    for (const ui::NasColorSchemeOption& s : ui::NasColorSchemes::all())
        schemes.push_back({s.id, nas::tr(QStringLiteral("settings.scheme.") + s.id), s.seed});
    // These chips sit 4 units apart, while the font and style rows use 8.
    card.column->addWidget(chipRow(QStringLiteral("schemeChips"), schemes, appearance.scheme(), 4,
                                   [&appearance](const QString& id) { runDetached(appearance.setScheme(id)); }));

    card.column->addSpacing(8);
    auto* skinRow = new QHBoxLayout;
    skinRow->setSpacing(8);
    skinRow->addWidget(settingsCaption(t("ui.settings.009")));
    std::vector<ui::NasDropdownItem> skins;
    // As with the schemes, the id serves both as the stored value and as the end of the
    // translation key.
    for (const ui::NasSkin& skin : ui::NasSkins::all()) skins.push_back({skin.id, nas::tr(QStringLiteral("settings.skin.") + skin.id)});
    // The dropdown hands over a QVariant, so an invalid or empty value is dropped here, and
    // `setSkin` is never called without an id.
    auto* skin = new ui::NasDropdown({.value = QVariant(appearance.skin()), .items = skins, .onChanged = [&appearance](const QVariant& v) {
                                          if (v.isValid() && !v.toString().isEmpty()) runDetached(appearance.setSkin(v.toString()));
                                      }});
    skin->setObjectName(QStringLiteral("skinDropdown"));
    skinRow->addWidget(skin);
    // The stretch takes the spare width, which keeps the dropdown right beside its caption instead
    // of spreading the two over the card.
    skinRow->addStretch(1);
    card.column->addLayout(skinRow);

    card.column->addSpacing(8);
    card.column->addWidget(settingsCaption(t("settings.font")));
    std::vector<ChipChoice> fonts;
    // The default QColor is invalid, so `chipRow` makes no swatch for a font.
    for (const QString& font : AppSettings::kFonts) fonts.push_back({font, nas::tr(QStringLiteral("settings.font.") + font), QColor()});
    card.column->addWidget(chipRow(QStringLiteral("fontChips"), fonts, appearance.font(), 8,
                                   [&appearance](const QString& id) { runDetached(appearance.setFont(id)); }));

    card.column->addSpacing(8);
    card.column->addWidget(settingsCaption(t("style.title")));
    std::vector<ChipChoice> styles;
    // The ids come from `kStyleIds`, and each needs a text under "style." followed by the id. That
    // prefix is shared with other texts of this card, such as "style.title", so an id must not be
    // equal to one of those.
    for (const QString& style : kStyleIds) styles.push_back({style, nas::tr(QStringLiteral("style.") + style), QColor()});
    card.column->addWidget(chipRow(QStringLiteral("styleChips"), styles, appearance.style(), 8,
                                   [&appearance](const QString& id) { runDetached(appearance.setStyle(id)); }));
    // The left alignment keeps the button at its own width; without it the column would stretch it
    // across the card.
    card.column->addWidget(settingsButton(t("style.preview"), ui::NasButton::Variant::text, ui::NasIcon::gridView,
                                          QStringLiteral("stylePreviewOpen"), [this] { openStylePreview(); }),
                           0, Qt::AlignLeft);
    card.column->addWidget(settingsNote(t("ui.settings.hc591ec")));
    return card.widget;
}

// The preview page is given the same settings object that the card's controls write to, not a copy
// made here.
void SettingsPage::openStylePreview() { openFullWindowPage(this, new StylePreviewPage(_appearance)); }

// Offers each supported locale by its name and passes on its code. Like the appearance card, it
// reads the current value once, while it is built.
QWidget* SettingsPage::languageSection() {
    SettingsCard card = settingsCard(t("settings.language"), QStringLiteral("languageCard"));
    std::vector<ui::NasDropdownItem> locales;
    // The code is the item's value and the name is its text, so the callback gets back the code
    // that `setLocale` expects.
    for (const auto& [code, name] : supportedLocales()) locales.push_back({code, name});
    // Bound outside the lambda for the same reason as in the appearance card: the callback then
    // depends on the store and not on the page.
    SettingsStore& settings = _settings;
    auto* language = new ui::NasDropdown({.value = QVariant(I18n::instance().locale()),
                                          .items = locales,
                                          .onChanged = [&settings](const QVariant& v) {
                                              // An invalid or empty value changes nothing.
                                              // Otherwise the locale is set with the store passed
                                              // along, and the callback does not wait for it.
                                              if (v.isValid() && !v.toString().isEmpty()) runDetached(nas::setLocale(v.toString(), settings));
                                          }});
    language->setObjectName(QStringLiteral("localeDropdown"));
    card.column->addWidget(language, 0, Qt::AlignLeft);
    // Shows the bare code of the locale in use when the card is built; the dropdown's callback
    // does not write to this label.
    auto* code = settingsCaption(I18n::instance().locale());
    code->setObjectName(QStringLiteral("localeCode"));
    card.column->addWidget(code);
    return card.widget;
}

}  // namespace nas
