#pragma once

#include "nas_ui/controls/nas_icon_button.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace nas::ui {

// The 36 x 36 round icon button of the compact frame.
class NasMobileAction : public NasIconButton {
    Q_OBJECT
public:
    NasMobileAction(NasIcon icon, const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);
};

// The compact header: a back button (when `onBack` is set) or a home button, the title and the actions.
class NasMobileAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    NasMobileAppBar(const QString& title, std::function<void()> onHome, std::function<void()> onBack,
                    const std::vector<QWidget*>& actions, const std::optional<QString>& homeLabel,
                    QWidget* parent = nullptr);
    NasIconButton* leadingButton() const { return leading_; }
    QSize sizeHint() const override { return {QWIDGETSIZE_MAX, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NasIconButton* leading_;
};

}  // namespace nas::ui
