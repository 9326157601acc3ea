#pragma once

#include "nas_ui/controls/nas_icon_button.h"

#include <optional>

namespace nas::ui {

// The standard refresh button of page headers and toolbars; disabled without a callback.
class NasRefreshButton : public NasIconButton {
    Q_OBJECT
public:
    static constexpr int kDefaultIconSize = 24;

    explicit NasRefreshButton(std::function<void()> onPressed, std::optional<int> size = std::nullopt,
                              const std::optional<QString>& tooltip = std::nullopt, QWidget* parent = nullptr);
};

}  // namespace nas::ui
