#pragma once

// Small pieces shared by the discover tabs: plain-text labels, section titles and the emptying of a rebuilt row.

#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/text_color.h"
#include "nas_ui/scope/kept_text.h"

#include <QString>

class QLabel;
class QWidget;

namespace nas::discover {

// A label that shows `text` as plain text (server text never reads as markup), at `points` when given.
QLabel* discoverLabel(const QString& text, double points = 0, bool bold = false);
// A text of the area's table, read again at each change of the interface language.
ui::TextSource discoverText(QString key);
// A plain-text label that shows the key's text and follows the interface language.
QLabel* keptDiscoverLabel(const char* key, double points = 0, bool bold = false);
// A button that shows the key's text and follows the interface language.
ui::NasButton* keptDiscoverButton(const char* key, ui::NasButton::Variant variant, std::function<void()> pressed);
// A section title: the key's text, larger and semi-bold.
QLabel* discoverSectionTitle(const char* key);
// A line of server text (a name, an address, a folder) on one line, ending in an ellipsis where it has no room.
QLabel* discoverLineLabel(const QString& text, double points = 0);
// Server text wrapped on up to `lines` lines, the last ending in an ellipsis where the text needs more.
QLabel* discoverLinesLabel(const QString& text, int lines, double points = 0, ui::NasTextColor color = ui::NasTextColor::onSurface(), bool bold = false);
// Empties the layout of `holder`, discarding its widgets, so that it can be filled again.
void clearDiscoverLayout(QWidget* holder);

}  // namespace nas::discover
