#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace nas::ui {

// Fills a column with rows over several turns of the event loop, so that a long page paints its first screen without
// waiting for the rows below it: the rows of the first screen (until together they are `firstHeight` high) at once or
// one per turn, then the rest one per turn, each in its place (the rows keep their order, ahead of anything added to
// the column after the fill began). A new fill, or `stop`, drops the rows still waiting; so does the column's end.
class RowsOverTurns : public QObject {
    Q_OBJECT
public:
    using MakeRow = std::function<QWidget*()>;
    enum class FirstScreen { atOnce, overTurns };

    explicit RowsOverTurns(QObject* parent = nullptr);

    // Adds the rows `make` builds to the end of `column`, as above.
    void fill(QVBoxLayout* column, std::vector<MakeRow> make, int firstHeight, FirstScreen first = FirstScreen::atOnce);
    void stop();
    // Rows are still waiting for their turn.
    bool filling() const { return _next < _make.size(); }
    // The rows of the first screen are all in.
    bool firstScreenBuilt() const { return !filling() || _height >= _firstHeight; }

signals:
    // The first screen's rows were completed on a later turn.
    void firstScreenDone();
    // The last row waiting was added on a later turn (a fill done at once says nothing).
    void finished();

private:
    // Builds and places the next row.
    void addNext();
    void addOnThisTurn();

    QPointer<QVBoxLayout> _column;
    std::vector<MakeRow> _make;
    size_t _next = 0;
    int _at = 0;
    int _height = 0;
    int _firstHeight = 0;
    // Counts the fills begun and stopped: a receiver of a signal may begin another.
    quint64 _fills = 0;
    QTimer _turn;
};

}  // namespace nas::ui
