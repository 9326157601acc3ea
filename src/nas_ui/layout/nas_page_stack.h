#pragma once

#include <QStackedWidget>

namespace nas::ui {

// A stack of pages that asks for the room of the page it shows, not of the largest page it holds: a wide page
// visited once must not keep the window from getting narrow for the rest of the run.
class NasPageStack : public QStackedWidget {
public:
    explicit NasPageStack(QWidget* parent = nullptr);

    // Puts `page` in the place of the page at `index`, which goes; the page shown stays shown, and nothing of it
    // is repainted. Returns the page that went, for the caller to delete.
    QWidget* replacePage(int index, QWidget* page);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

}  // namespace nas::ui
