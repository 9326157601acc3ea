#pragma once

#include <QLayout>
#include <QList>

#include <algorithm>

namespace nas::music {

class MusicPlayCtrlBottomLeftArea;

// The widths of a player bar's three parts on one row.
struct MusicBarRowWidths {
    int song = 0;
    int centre = 0;
    int side = 0;
};

// Shares `room` (the row less its margins and gaps) among the song, the centre and the side. The centre stays in the
// middle of the row while the whole song and the side's buttons both fit beside it, giving up width from
// `centrePreferred` down to `centreMin` for that. Past that the centre moves towards the side, which keeps what it
// needs, and the song takes the rest: a title that still does not fit scrolls in the most room the row has for it.
MusicBarRowWidths musicBarRowWidths(int room, int songWhole, int centreMin, int centrePreferred, int sideNeed);

// A player bar's one-row form, laid out with musicBarRowWidths: the song part's whole width, the centre from its
// minimum width (or minimum size hint) up to `centreShare` of the room (no more than its maximum width), and the
// side's minimum size hint. Every part takes the row's full height. The parts' size policies are not read: they are
// the ones the bar's two-row form wants.
class MusicBarRowLayout : public QLayout {
public:
    MusicBarRowLayout(MusicPlayCtrlBottomLeftArea* song, QWidget* centre, QWidget* side, double centreShare, QWidget* parent);
    ~MusicBarRowLayout() override;

    MusicBarRowWidths widthsFor(int rowWidth) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int _height(bool minimum) const;
    int _gap() const { return std::max(0, spacing()); }

    MusicPlayCtrlBottomLeftArea* _song;
    QWidget* _centre;
    QWidget* _side;
    double _centreShare;
    QList<QLayoutItem*> _items;
};

}  // namespace nas::music
