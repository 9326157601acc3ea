/*
 * Makes text sources that look their key up at each call, and ties them to widgets. The keep
 * functions pass a source and a setter to showTranslated, which runs the setter at once and again
 * through onLanguageChange. The setters hold bare widget pointers: the widget is also the owner,
 * so the connection ends with it.
 */
#include "nas_ui/scope/kept_text.h"

#include "nas_core/i18n.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/language_change.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace nas::ui {

// Only the pointer is kept, so the characters must outlive the source, as a literal's do.
TextSource translated(const char* key) {
    return [key] { return nas::t(key); };
}

TextSource translated(QString key) {
    return [key = std::move(key)] { return nas::tr(key); };
}

TextSource translated(const char* key, const TrParams& params) {
    return [key, params] { return nas::t(key, params); };
}

TextSource translated(QString key, const TrParams& params) {
    return [key = std::move(key), params] { return nas::tr(key, params); };
}

TextSource verbatim(QString text) {
    return [text = std::move(text)] { return text; };
}

void showTranslated(QObject* owner, TextSource text, std::function<void(const QString&)> show) {
    // Must come before the line below, which moves both functions away.
    show(text());
    onLanguageChange(owner, [text = std::move(text), show = std::move(show)] { show(text()); });
}

void keepText(QLabel* label, TextSource text) {
    showTranslated(label, std::move(text), [label](const QString& shown) { label->setText(shown); });
}

void keepText(QAbstractButton* button, TextSource text) {
    showTranslated(button, std::move(text), [button](const QString& shown) {
        button->setText(shown);
        // The new text may need another width, so the layout is told to read the size hint again.
        button->updateGeometry();
    });
}

void keepToolTip(QWidget* widget, TextSource text) {
    showTranslated(widget, std::move(text), [widget](const QString& shown) { setPlainToolTip(widget, shown); });
}

void keepStateTexts(QWidget* state, TextSource message, TextSource detail) {
    // Their labels, in the order made: the message, then the detail line.
    const QList<QLabel*> labels = state->findChildren<QLabel*>();
    // An empty source leaves its label as it is; with a single label, a given detail is dropped.
    if (labels.size() > 0 && message) keepText(labels[0], std::move(message));
    if (labels.size() > 1 && detail) keepText(labels[1], std::move(detail));
}

void keepPlaceholder(QLineEdit* field, TextSource text) {
    showTranslated(field, std::move(text), [field](const QString& shown) { field->setPlaceholderText(shown); });
}

void keepWindowTitle(QWidget* window, TextSource text) {
    showTranslated(window, std::move(text), [window](const QString& shown) { window->setWindowTitle(shown); });
}

}  // namespace nas::ui
