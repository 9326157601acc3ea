#pragma once

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;

namespace nas::ui {

class NasButton;

// A modal yes/no question drawn over the window of its context: a dimming barrier (clicking it dismisses),
// a panel with title and message, a text cancel button and a red filled confirm button.
class NasConfirmDialog : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title, message, confirmText, cancelText;
    };

    // Resolves to true only when the user pressed the confirm button.
    static QCoro::Task<bool> show(QWidget* context, Texts texts);
    // Opens the dialog without waiting (tests and callers that listen to `finished`).
    static NasConfirmDialog* open(QWidget* context, const Texts& texts);
    // The same with texts read again after every change of the interface language while the dialog is open.
    static QCoro::Task<bool> show(QWidget* context, std::function<Texts()> texts);
    static NasConfirmDialog* open(QWidget* context, std::function<Texts()> texts);
    // The answer of a dialog from open(): true only when the user pressed the confirm button.
    static QCoro::Task<bool> answerOf(NasConfirmDialog* dialog);

    // New texts for an open dialog; its panel takes their size.
    void setTexts(const Texts& texts);

    NasButton* confirmButton() const { return confirm_; }
    NasButton* cancelButton() const { return cancel_; }
    QWidget* panel() const { return panel_; }
    ~NasConfirmDialog() override;

signals:
    void finished(bool confirmed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NasConfirmDialog(QWidget* window, const Texts& texts);
    void finish(bool confirmed);

    QWidget* panel_;
    QLabel* title_;
    QLabel* message_;
    NasButton* confirm_;
    NasButton* cancel_;
    bool done_ = false;
};

}  // namespace nas::ui
