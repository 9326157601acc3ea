#pragma once

// Small pieces shared by the discover tabs: plain-text labels, section titles and the emptying of a rebuilt row.

#include <QString>

class QLabel;
class QWidget;

namespace nas::discover {

// A label that shows `text` as plain text (server text never reads as markup), at `points` when given.
QLabel* discoverLabel(const QString& text, double points = 0, bool bold = false);
// A section title: the key's text, larger and semi-bold.
QLabel* discoverSectionTitle(const char* key);
// Empties the layout of `holder`, discarding its widgets, so that it can be filled again.
void clearDiscoverLayout(QWidget* holder);

}  // namespace nas::discover
