#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace nas::ui {

// Qt guesses rich text from what a label or tooltip holds and then renders markup, links and images from it.
// Names, paths and messages from the server must show as they are written: labels and tooltips that can carry
// them go through these helpers.

// Shows the label's text literally, now and after every later setText.
void usePlainText(QLabel* label);
// The tooltip text that Qt shows as `text` literally (markup-looking text is escaped into a paragraph).
QString plainToolTip(const QString& text);
void setPlainToolTip(QWidget* widget, const QString& text);

}  // namespace nas::ui
