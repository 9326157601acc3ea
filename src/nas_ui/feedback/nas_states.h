#pragma once

#include "nas_ui/paint/icons.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <chrono>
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

// Centred error text with a retry button (disabled without a retry callback). A page left while it showed its failure
// tries again when it is shown again (the server may be back): the state retries by itself when it shows again after
// its page was hidden for a moment (not when it was hidden itself, as a stack of states does while its page loads).
class NasErrorState : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRetryAfterAway{1000};

    NasErrorState(const QString& message, std::function<void()> onRetry, const QString& retryLabel,
                  QWidget* parent = nullptr);
    NasButton* retryButton() const { return retry_; }
    QString message() const { return message_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    NasButton* retry_;
    QString message_;
    std::function<void()> onRetry_;
    QElapsedTimer away_;  // running while the page around the state is hidden
};

// Centred progress indicator with an optional caption.
class NasLoading : public QWidget {
    Q_OBJECT
public:
    explicit NasLoading(const std::optional<QString>& caption = std::nullopt, QWidget* parent = nullptr);
};

}  // namespace nas::ui
