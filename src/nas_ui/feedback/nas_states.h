#pragma once

#include "nas_ui/paint/icons.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace nas::ui {

class NasButton;

// Centred message with an icon, for lists with nothing to show. Fixed colours.
class NasEmptyState : public QWidget {
    Q_OBJECT
public:
    NasEmptyState(const QString& message, const std::optional<QString>& detail, NasIcon icon,
                  QWidget* parent = nullptr);
    QLabel* detailLabel() const { return detail_; }

private:
    QLabel* detail_ = nullptr;
};

// Centred error text with a retry button (disabled without a retry callback).
class NasErrorState : public QWidget {
    Q_OBJECT
public:
    NasErrorState(const QString& message, std::function<void()> onRetry, const QString& retryLabel,
                  QWidget* parent = nullptr);
    NasButton* retryButton() const { return retry_; }
    QString message() const { return message_; }

private:
    NasButton* retry_;
    QString message_;
};

// Centred progress indicator with an optional caption.
class NasLoading : public QWidget {
    Q_OBJECT
public:
    explicit NasLoading(const std::optional<QString>& caption = std::nullopt, QWidget* parent = nullptr);
};

}  // namespace nas::ui
