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
// waiting for the rows below it: the first rows at once until together they are `firstHeight` high, then one row per
// turn, each in its place (the rows keep their order, ahead of anything added to the column after the fill began).
// A new fill, or `stop`, drops the rows still waiting; so does the column's end.
class RowsOverTurns : public QObject {
    Q_OBJECT
public:
    using MakeRow = std::function<QWidget*()>;

    explicit RowsOverTurns(QObject* parent = nullptr);

    // Adds the rows `make` builds to the end of `column`, as above.
    void fill(QVBoxLayout* column, std::vector<MakeRow> make, int firstHeight);
    void stop();
    // Rows are still waiting for their turn.
    bool filling() const { return _next < _make.size(); }

signals:
    // The last row waiting was added on a later turn (a fill done at once says nothing).
    void finished();

private:
    // Builds and places the next row; its height.
    int addNext();
    void addOnThisTurn();

    QPointer<QVBoxLayout> _column;
    std::vector<MakeRow> _make;
    size_t _next = 0;
    int _at = 0;
    QTimer _turn;
};

}  // namespace nas::ui
