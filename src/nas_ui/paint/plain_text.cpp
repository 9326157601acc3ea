#include "nas_ui/paint/plain_text.h"

#include <QLabel>
#include <QTextDocument>

namespace nas::ui {

void usePlainText(QLabel* label) { label->setTextFormat(Qt::PlainText); }

QString plainToolTip(const QString& text) {
    // Tooltips have no text format of their own: they are rich text exactly when Qt::mightBeRichText says so.
    if (!Qt::mightBeRichText(text)) return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void setPlainToolTip(QWidget* widget, const QString& text) { widget->setToolTip(plainToolTip(text)); }

}  // namespace nas::ui
