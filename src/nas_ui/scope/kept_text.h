#pragma once

#include <QString>

#include <functional>
#include <utility>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace nas {
class TrParams;
}

namespace nas::ui {

// A translated text read afresh at each call (`[] { return t("key"); }`).
using TextSource = std::function<QString()>;

// The interface's text of a key, read at each call.
TextSource translated(const char* key);
TextSource translated(QString key);
// The same with placeholder values (taken now, as they are): `translated("common.saveFailed", {{"error", why}})`.
TextSource translated(const char* key, const TrParams& params);
TextSource translated(QString key, const TrParams& params);
// A text that reads the same in every language (a name, the server's own message).
TextSource verbatim(QString text);

// Shows `text()` through `show` now and again after every change of the interface language, for as long as
// `owner` lives: the one place a widget's translated text is both set and kept current.
void showTranslated(QObject* owner, TextSource text, std::function<void(const QString&)> show);

// The common cases: a label's text, a button's label, a widget's tool tip (as plain text), a field's hint, a
// dialog's window title.
void keepText(QLabel* label, TextSource text);
void keepText(QAbstractButton* button, TextSource text);
void keepToolTip(QWidget* widget, TextSource text);
void keepPlaceholder(QLineEdit* field, TextSource text);
void keepWindowTitle(QWidget* window, TextSource text);

// The message (and the detail line, when given) of the kit's empty and error views.
void keepStateTexts(QWidget* state, TextSource message, TextSource detail = {});

// The same inside one building expression: `row->addWidget(kept(makeLabel({}, 14), translated("a.key")))`.
template <class Widget>
Widget* kept(Widget* widget, TextSource text) {
    keepText(widget, std::move(text));
    return widget;
}
template <class Widget>
Widget* keptToolTip(Widget* widget, TextSource text) {
    keepToolTip(widget, std::move(text));
    return widget;
}

}  // namespace nas::ui
