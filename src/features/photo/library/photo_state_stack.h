#pragma once

#include <QStackedWidget>

namespace nas {

// A content view (a grid) or, in its place, one state view (loading, error, empty) that is made anew for each
// change; the state view shown before is let go.
class PhotoStateStack : public QStackedWidget {
    Q_OBJECT
public:
    // `stateName` names every state view, for tests.
    PhotoStateStack(QWidget* content, QString stateName, QWidget* parent = nullptr);

    // Shows `state` (taking it) in place of the content, or the content again when null.
    void showState(QWidget* state);

private:
    QWidget* _content;
    QWidget* _placeholder;
    QString _stateName;
};

}  // namespace nas
