#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace nas::ui {

// A title row with an optional subtitle, in fixed colours.
class NasSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit NasSectionHeader(const QString& title, const std::optional<QString>& subtitle = std::nullopt,
                              QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }

private:
    QLabel* title_;
    QLabel* subtitle_ = nullptr;
};

}  // namespace nas::ui
