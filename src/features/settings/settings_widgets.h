#pragma once

#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_segmented.h"
#include "nas_ui/paint/icons.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace nas {

namespace ui {
class NasChip;
class NasElidedLabel;
class NasSwitch;
class NasTextController;
}

// The card of every settings section: a titled column with an outer margin of 16 by 8 and an inner one of 16.
// `column` takes the section's rows below the title.
struct SettingsCard {
    QWidget* widget;
    QVBoxLayout* column;
};
SettingsCard settingsCard(const QString& title, const QString& objectName);

// A switch with a title, an optional smaller subtitle and an optional leading icon; a click anywhere on the row flips
// it.
class SettingsSwitchTile : public QWidget {
    Q_OBJECT
public:
    SettingsSwitchTile(const QString& title, const std::optional<QString>& subtitle, bool on, std::function<void(bool)> onChanged,
                       ui::NasIcon icon = ui::NasIcon::none, QWidget* parent = nullptr);
    ui::NasSwitch* toggle() const { return _switch; }
    bool isOn() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ui::NasSwitch* _switch;
};

// A one-line input bound both ways to `controller`, named `objectName`. `typingLimit` caps what can be typed; a
// longer text from the server still shows whole (and is saved whole unless edited shorter).
QLineEdit* settingsLineEdit(ui::NasTextController& controller, const QString& objectName, std::optional<int> typingLimit = std::nullopt);
// A field with its caption above it and an optional supporting line below it; `width` fixes the field's width.
QWidget* settingsField(const QString& caption, QWidget* field, const std::optional<QString>& supporting = std::nullopt,
                       std::optional<int> width = std::nullopt);
// A wrapping 12-pixel note in the secondary colour (or the danger colour).
ui::NasElidedLabel* settingsNote(const QString& text, const QString& objectName = {});
ui::NasElidedLabel* settingsDangerText(const QString& text, const QString& objectName = {});
// A caption in the secondary colour.
ui::NasElidedLabel* settingsCaption(const QString& text);
// A button with an optional leading icon, named `objectName`; disabled without a callback.
ui::NasButton* settingsButton(const QString& label, ui::NasButton::Variant variant, ui::NasIcon icon, const QString& objectName,
                              std::function<void()> onPressed);

}  // namespace nas
