#pragma once

#include "nas_ui/paint/icons.h"

#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace nas {

// The list area of the administration tabs: a loading view, an error view with the retry button, an empty view,
// or rows separated by one-pixel dividers in a scrolling column.
class AccountListSlot : public QWidget {
    Q_OBJECT
public:
    explicit AccountListSlot(QWidget* parent = nullptr);

    void showLoading();
    void showError(const QString& message, std::function<void()> retry);
    void showEmpty(const QString& text, ui::NasIcon icon);
    void showRows(const std::vector<QWidget*>& rows);
    // The view now shown (tests): the rows are the scroll area's, the others the views themselves.
    QWidget* current() const { return _current; }

private:
    void replace(QWidget* next);

    QVBoxLayout* _column;
    QWidget* _current = nullptr;
};

}  // namespace nas
