/*
 * Presets an icon button as a circle with 8 px around the refresh icon: the default icon of 24
 * gives a box of 40 and a radius of 20.
 */
#include "nas_ui/navigation/nas_refresh_button.h"

#include "nas_ui/scope/kept_text.h"

namespace nas::ui {

NasRefreshButton::NasRefreshButton(std::function<void()> onPressed, std::optional<int> size,
                                   const std::optional<QString>& tooltip, QWidget* parent)
    : NasIconButton(NasIcon::refresh,
                    {.box = size.value_or(kDefaultIconSize) + 16,
                     .iconSize = size.value_or(kDefaultIconSize),
                     .radius = (size.value_or(kDefaultIconSize) + 16) / 2.0,
                     .iconColor = std::nullopt},
                    tooltip.value_or(QString()), std::move(onPressed), parent) {
    // A tooltip passed in, even an empty one, replaces the translated default.
    if (!tooltip) keepToolTip(this, translated(QStringLiteral("common.refresh")));
}

}  // namespace nas::ui

#include "moc_nas_refresh_button.cpp"
