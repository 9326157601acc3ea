#pragma once

#include "nas_core/capability.h"
#include "nas_ui/paint/icons.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace nas::ui {
class NasElidedLabel;
}

namespace nas::ui {

// Banner telling the user that the current application is limited or unavailable on this client.
class NasCapabilityNotice : public QWidget {
    Q_OBJECT
public:
    NasCapabilityNotice(const QString& appName, CapabilityLevel level, const std::optional<QString>& hint,
                        QWidget* parent = nullptr);
    NasIcon icon() const { return icon_; }
    QString text() const;
    QLabel* hintLabel() const;
    QColor accent() const;

private:
    CapabilityLevel level_;
    NasIcon icon_;
    NasElidedLabel* text_;
    NasElidedLabel* hint_ = nullptr;
};

}  // namespace nas::ui
