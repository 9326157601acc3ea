#pragma once

#include "nas_ui/paint/icons.h"
#include "nas_ui/surfaces/nas_hover_builder.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace nas::ui {

class NasPanel;

// The title bar above the current application's page.
class NasTopBar : public QWidget {
    Q_OBJECT
public:
    NasTopBar(const QString& title, const std::optional<QString>& subtitle, const std::vector<QWidget*>& actions,
              QWidget* parent = nullptr);
    NasPanel* panel() const { return panel_; }

private:
    NasPanel* panel_;
};

// The small hover-highlighted icon button of tool rows.
class NasIconAction : public NasHoverBuilder {
    Q_OBJECT
public:
    NasIconAction(NasIcon icon, std::function<void()> onPressed, const QString& tooltip, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }
};

}  // namespace nas::ui
