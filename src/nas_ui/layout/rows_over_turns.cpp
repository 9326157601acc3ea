#include "nas_ui/layout/rows_over_turns.h"

#include <QVBoxLayout>
#include <QWidget>

namespace nas::ui {

RowsOverTurns::RowsOverTurns(QObject* parent) : QObject(parent) {
    _turn.setSingleShot(true);
    _turn.setInterval(0);
    connect(&_turn, &QTimer::timeout, this, &RowsOverTurns::addOnThisTurn);
}

void RowsOverTurns::fill(QVBoxLayout* column, std::vector<MakeRow> make, int firstHeight) {
    stop();
    _column = column;
    _make = std::move(make);
    _at = column->count();
    int height = 0;
    while (filling() && height < firstHeight) height += addNext() + column->spacing();
    if (filling()) _turn.start();
}

void RowsOverTurns::stop() {
    _turn.stop();
    _make.clear();
    _next = 0;
    _column = nullptr;
}

int RowsOverTurns::addNext() {
    QWidget* row = _make[_next++]();
    _column->insertWidget(_at++, row);
    return row->sizeHint().height();
}

void RowsOverTurns::addOnThisTurn() {
    if (!_column) return stop();
    addNext();
    if (filling()) {
        _turn.start();
        return;
    }
    stop();
    emit finished();
}

}  // namespace nas::ui

#include "moc_rows_over_turns.cpp"
