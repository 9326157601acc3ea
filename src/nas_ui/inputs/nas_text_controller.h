#pragma once

#include <QObject>
#include <QString>

namespace nas::ui {

// The text of an input, owned by the page so that it can read, set and observe it.
class NasTextController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QString& text() const { return text_; }
    void setText(const QString& text) {
        if (text == text_) return;
        text_ = text;
        emit textChanged(text_);
    }
    void clear() { setText({}); }

signals:
    void textChanged(const QString& text);

private:
    QString text_;
};

}  // namespace nas::ui
