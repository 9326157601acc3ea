#pragma once

#include <QObject>
#include <QString>

namespace nas::ui {

class NasSideNav;

// A rebuilt side navigation starts where the previous one was scrolled to and then brings the chosen entry into
// view, once it is on screen with its real height. Owned by the navigation.
class NavScrollKeeper : public QObject {
public:
    NavScrollKeeper(NasSideNav* nav, int offset, QString selectedId);

    // Where the column stands: once placed, where it is scrolled to now, shown or not (an area hidden behind another
    // keeps its column's place); before, the offset it is to be placed at.
    int offset() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    NasSideNav* _nav;
    int _offset;
    QString _selectedId;
    bool _placed = false;
};

}  // namespace nas::ui
