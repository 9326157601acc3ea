/*
 * Builds the shared pieces of the settings cards: the frame, captioned fields, notes, buttons and
 * a row with a switch. The functions return widgets without a parent, so the caller has to place
 * them in a layout, which takes them over. An input is only a view of its text controller: typing
 * goes to the controller, and changes of the controller come back to every field bound to it. A
 * field can therefore be destroyed and built anew without losing its text.
 */
#include "features/settings/settings_widgets.h"

#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_card.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {

// Nests three widgets: an outer one for the margin, the card, and the content with the column. The
// heading is already in the column, so rows the caller appends land below it.
SettingsCard settingsCard(const QString& title, const QString& objectName) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = ui::makeLabel(title, 16, QFont::DemiBold, ui::NasTextColor::onSurface());
    heading->setObjectName(QStringLiteral("cardTitle"));
    column->addWidget(heading);
    auto* card = new ui::NasCard(content);
    auto* outer = new QWidget;
    outer->setObjectName(objectName);
    auto* margin = new QVBoxLayout(outer);
    margin->setContentsMargins(16, 8, 16, 8);
    margin->addWidget(card);
    return {outer, column};
}

SettingsSwitchTile::SettingsSwitchTile(const QString& title, const std::optional<QString>& subtitle, bool on,
                                       std::function<void(bool)> onChanged, ui::NasIcon icon, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    if (icon != ui::NasIcon::none) row->addWidget(new ui::NasIconView(icon, 22), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::makeLabel(title, 14, QFont::Normal, ui::NasTextColor::onSurface()));
    if (subtitle) {
        auto* line = ui::makeLabel(*subtitle, 12, QFont::Normal, ui::NasTextColor::secondary());
        line->setWrapping(true);
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    // The callback goes to the inner switch, which alone holds the state; the row keeps no copy
    // that could disagree with it.
    _switch = new ui::NasSwitch(on, std::move(onChanged));
    _switch->setObjectName(QStringLiteral("switch"));
    row->addWidget(_switch, 0, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
}

bool SettingsSwitchTile::isOn() const { return _switch->isChecked(); }

void SettingsSwitchTile::mouseReleaseEvent(QMouseEvent* event) {
    // The button must be let go inside the row: pressing, dragging away and releasing changes
    // nothing. The click is passed to the switch, so it takes the same path as a click on the
    // switch itself.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _switch->click();
}

QLineEdit* settingsLineEdit(ui::NasTextController& controller, const QString& objectName, std::optional<int> typingLimit) {
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    // QLineEdit cuts a set text to its maximum length: the limit grows to what was set, so nothing is lost.
    const auto show = [field, typingLimit](const QString& text) {
        // With a limit of 10, a text of 14 characters raises the maximum to 14; once it is cut to
        // 6, the maximum is 10 again.
        if (typingLimit) field->setMaxLength(std::max<int>(*typingLimit, int(text.size())));
        // Typed text comes back here through the controller. Setting it again would move the
        // cursor to the end, so an equal text is left alone.
        if (field->text() != text) field->setText(text);
    };
    show(controller.text());
    // textEdited fires for the user's input only, not for setText(), so a change from the
    // controller is not sent back to it. The controller as context ends the connection with it,
    // which keeps the captured reference valid.
    QObject::connect(field, &QLineEdit::textEdited, &controller, [&controller](const QString& text) { controller.setText(text); });
    // Tied to the field, so the connection ends when a card is rebuilt and its old field
    // destroyed.
    QObject::connect(&controller, &ui::NasTextController::textChanged, field, show);
    return field;
}

QWidget* settingsField(const QString& caption, QWidget* field, const std::optional<QString>& supporting, std::optional<int> width) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(ui::makeLabel(caption, 12, QFont::Normal, ui::NasTextColor::secondary()));
    column->addWidget(field);
    if (supporting) column->addWidget(settingsNote(*supporting));
    // The width is set on the whole box, so the caption and the supporting line have to fit into
    // it too.
    if (width) box->setFixedWidth(*width);
    return box;
}

ui::NasElidedLabel* settingsNote(const QString& text, const QString& objectName) {
    auto* label = ui::makeLabel(text, 12, QFont::Normal, ui::NasTextColor::secondary());
    label->setWrapping(true);
    label->setObjectName(objectName);
    return label;
}

ui::NasElidedLabel* settingsDangerText(const QString& text, const QString& objectName) {
    auto* label = ui::makeLabel(text, 13, QFont::Normal, ui::NasTextColor::danger());
    label->setWrapping(true);
    label->setObjectName(objectName);
    return label;
}

ui::NasElidedLabel* settingsCaption(const QString& text) {
    return ui::makeLabel(text, 13, QFont::Normal, ui::NasTextColor::secondary());
}

ui::NasButton* settingsButton(const QString& label, ui::NasButton::Variant variant, ui::NasIcon icon, const QString& objectName,
                              std::function<void()> onPressed) {
    auto* button = new ui::NasButton(label, variant, std::move(onPressed));
    button->setObjectName(objectName);
    if (icon != ui::NasIcon::none) button->setLeadingIcon(icon);
    return button;
}

}  // namespace nas

#include "moc_settings_widgets.cpp"
