#pragma once

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>

class QWidget;

namespace nas::ui {

// What a list that loads further pages as it is scrolled does when one of them fails: the rows and pictures it
// shows stay in place (a page-wide error would hide them), the failure is told in a snack, and no further page is
// asked on its own until the list is shown again, when it asks once more (the server may be back by then).
// It belongs to the list widget and ends with it.
class FurtherPageFailure : public QObject {
public:
    // `askAgain` runs when `list` is shown again after a failure (the list checks there whether it needs a page).
    FurtherPageFailure(QWidget* list, std::function<void()> askAgain);

    // A further page failed: tells it on the list's window and holds further pages back.
    void fail(const std::exception_ptr& failure);
    // A first page was asked: what failed before no longer holds anything back.
    void clear() { _holding = false; }
    // Whether further pages wait for the list to be shown again.
    bool holding() const { return _holding; }

private:
    QPointer<QWidget> _list;
    std::function<void()> _askAgain;
    bool _holding = false;
};

}  // namespace nas::ui
