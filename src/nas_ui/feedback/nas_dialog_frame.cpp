#include "nas_ui/feedback/nas_dialog_frame.h"

#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QPointer>
#include <qcoro/qcorosignal.h>

#include <utility>

namespace nas::ui {

NasDialogFrame::NasDialogFrame(QWidget* parent, const QString& title) : QDialog(parent) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_WindowPropagation);  // the window's theme palette and font reach the dialog
    if (parent) {
        setPalette(nasTheme(parent).palette());
        setFont(parent->font());
    }
}

NasDialogFrame::NasDialogFrame(QWidget* parent, TextSource title) : NasDialogFrame(parent, QString()) {
    keepWindowTitle(this, std::move(title));
}

void NasDialogFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), nasTheme(this).dialog.color);
}

namespace {

// Carries a dialog's end out of it; it outlives the dialog. Only the first end counts: a dialog that deletes
// itself when it closes also reports its destruction, and a waiter must be resumed once.
class DialogEndRelay : public QObject {
    Q_OBJECT
public:
    void end(std::optional<int> code) {
        if (std::exchange(_ended, true)) return;
        emit ended(code);
    }
signals:
    void ended(std::optional<int> code);

private:
    bool _ended = false;
};

}  // namespace

QCoro::Task<std::optional<int>> awaitNasDialog(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    // The wait resumes after the dialog has closed, not inside its close: a dialog that deletes itself on close
    // stays until then, so that the caller can still read it.
    const bool deletesItself = dialog->testAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* relay = new DialogEndRelay;
    QObject::connect(dialog, &QDialog::finished, relay, [relay](int code) { relay->end(code); });
    QObject::connect(dialog, &QObject::destroyed, relay, [relay] { relay->end(std::nullopt); });
    dialog->open();
    const std::optional<int> code = co_await qCoro(relay, &DialogEndRelay::ended);
    relay->deleteLater();
    if (!guard) co_return std::nullopt;  // gone with its window, maybe after it had closed
    if (deletesItself) guard->deleteLater();
    co_return code;
}

}  // namespace nas::ui

#include "nas_dialog_frame.moc"

#include "moc_nas_dialog_frame.cpp"
