#pragma once

#include <QScrollArea>

namespace nas::ui {

// The scrolling body of a dialog. It asks for its content's whole height (the dialog keeps itself within its window,
// so only what the window cannot hold scrolls) and for at least its content's least width, since it never scrolls
// sideways: a plain scroll area asks for a few lines and lets the dialog squeeze its content under its right edge.
class NasDialogScroll : public QScrollArea {
public:
    explicit NasDialogScroll(QWidget* content, QWidget* parent = nullptr);

    // The width it asks for instead of its content's (wrapped text asks for a line of all its words); a narrow
    // window gives it less, down to its content's least width.
    void setWantedWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int barRoom() const;

    int _wantedWidth = 0;
};

}  // namespace nas::ui
