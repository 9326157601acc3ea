/*
 * A zero-interval single-shot timer adds one row per event loop turn and is started again while
 * rows remain. The fill's whole state is reset by stop, which fill calls first.
 */
#include "nas_ui/layout/rows_over_turns.h"

#include <QVBoxLayout>
#include <QWidget>

namespace nas::ui {

RowsOverTurns::RowsOverTurns(QObject* parent) : QObject(parent) {
    _turn.setSingleShot(true);
    _turn.setInterval(0);
    connect(&_turn, &QTimer::timeout, this, &RowsOverTurns::addOnThisTurn);
}

void RowsOverTurns::fill(QVBoxLayout* column, std::vector<MakeRow> make, int firstHeight, FirstScreen first) {
    stop();
    _column = column;
    _make = std::move(make);
    // Rows go in from this index on, so widgets appended to the column later stay below them.
    _at = column->count();
    _firstHeight = firstHeight;
    if (first == FirstScreen::atOnce)
        while (!firstScreenBuilt()) addNext();
    if (filling()) _turn.start();
}

void RowsOverTurns::stop() {
    ++_fills;
    _turn.stop();
    _make.clear();
    _next = 0;
    _height = 0;
    _column = nullptr;
}

void RowsOverTurns::addNext() {
    QWidget* row = _make[_next++]();
    _column->insertWidget(_at++, row);
    _height += row->sizeHint().height() + _column->spacing();
}

void RowsOverTurns::addOnThisTurn() {
    if (!_column) return stop();
    const bool firstScreenWaiting = !firstScreenBuilt();
    addNext();
    if (firstScreenWaiting && firstScreenBuilt()) {
        // A receiver may call fill or stop, and both change _fills; a differing count means the
        // state below belongs to another fill.
        const quint64 fill = _fills;
        emit firstScreenDone();
        if (fill != _fills) return;  // stopped or filled anew by a receiver
    }
    if (filling()) {
        _turn.start();
        return;
    }
    // Reset before the signal, so a receiver of finished can begin a new fill that is not wiped
    // afterwards.
    stop();
    emit finished();
}

}  // namespace nas::ui

#include "moc_rows_over_turns.cpp"
