#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace nas::ui {

// A text in the interface's language, read now and again after every change of the language, for as long as the
// widget that shows it lives. For texts that stay put while the widget lives (captions, button labels, hints);
// what the user typed into a field is never touched.
using TextSource = std::function<QString()>;

// The text of `key` in the language chosen now.
TextSource trText(QString key);

void keepText(QLabel* label, TextSource text);
void keepText(QAbstractButton* button, TextSource text);
// A plain-text tool tip.
void keepToolTip(QWidget* widget, TextSource text);
void keepPlaceholder(QLineEdit* field, TextSource text);

}  // namespace nas::ui
