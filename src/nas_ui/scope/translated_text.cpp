/*
 * Sets a widget's translated text at once and again after each language change. The keep functions
 * differ in the setter they hand to applyNowAndOnChange, which calls the source afresh each time.
 */
#include "nas_ui/scope/translated_text.h"

#include "nas_core/i18n.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/language_change.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace nas::ui {
namespace {

// The stored lambda may hold `widget` bare, because the widget is also the owner that ends the
// connection.
template <class W, class Apply>
void applyNowAndOnChange(W* widget, TextSource text, Apply apply) {
    apply(widget, text());
    onLanguageChange(widget, [widget, text = std::move(text), apply] { apply(widget, text()); });
}

}  // namespace

// The source owns its key, and the lookup runs when it is called, not here.
TextSource trText(QString key) {
    return [key = std::move(key)] { return nas::tr(key); };
}

void keepText(QLabel* label, TextSource text) {
    applyNowAndOnChange(label, std::move(text), [](QLabel* w, const QString& t) { w->setText(t); });
}

void keepText(QAbstractButton* button, TextSource text) {
    applyNowAndOnChange(button, std::move(text), [](QAbstractButton* w, const QString& t) { w->setText(t); });
}

void keepToolTip(QWidget* widget, TextSource text) {
    applyNowAndOnChange(widget, std::move(text), [](QWidget* w, const QString& t) { setPlainToolTip(w, t); });
}

void keepPlaceholder(QLineEdit* field, TextSource text) {
    applyNowAndOnChange(field, std::move(text), [](QLineEdit* w, const QString& t) { w->setPlaceholderText(t); });
}

}  // namespace nas::ui
