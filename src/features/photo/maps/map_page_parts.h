#pragma once

#include <QFont>
#include <QString>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Building blocks the map pages share: plain-text labels, a scrolling column of cards and sideways tile strips.
namespace nas::map_parts {

// A label of plain text, `px` pixels high (0: the font's own), in the secondary colour when asked.
QLabel* label(QWidget* host, const QString& text, int px, bool secondary, int weight = QFont::Normal, const char* name = nullptr);
// A distance in kilometres as shown beside " km": one decimal place, so that long journeys stay readable.
QString kilometres(double km);
// A page-wide scrolling column with the page's margins; cards go into `column`.
QScrollArea* cardColumn(QVBoxLayout*& column);
// A row of tiles that scrolls sideways, `height` high; tiles go into `row`.
QScrollArea* tileStrip(QHBoxLayout*& row, int height);
// A map inside a page that scrolls: the wheel over it scrolls the page, and zooms the map only once the map was
// clicked (until it loses the keyboard focus) or with Ctrl held.
void wheelScrollsPageOverMap(QWidget* map);

}  // namespace nas::map_parts
