#include "core/platform/native_dialogs.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>

namespace nas {

namespace {

std::shared_ptr<NativeDialogs>& installed() {
    static std::shared_ptr<NativeDialogs> dialogs;
    return dialogs;
}

}  // namespace

NativeDialogs& nativeDialogs() {
    static DesktopNativeDialogs desktop;
    if (const auto& dialogs = installed()) return *dialogs;
    return desktop;
}

void setNativeDialogs(std::shared_ptr<NativeDialogs> dialogs) { installed() = std::move(dialogs); }

QCoro::Task<QStringList> DesktopNativeDialogs::pickFiles(QWidget* parent, QString title) {
    // The dialog runs its own event loop; a parent deleted meanwhile must not be used afterwards.
    QPointer<QWidget> owner(parent);
    QStringList files = QFileDialog::getOpenFileNames(owner, title);
    co_return files;
}

QCoro::Task<std::optional<QString>> DesktopNativeDialogs::pickDirectory(QWidget* parent, QString confirmText) {
    QPointer<QWidget> owner(parent);
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!confirmText.isEmpty()) dialog.setLabelText(QFileDialog::Accept, confirmText);
    std::optional<QString> chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) chosen = dialog.selectedFiles().first();
    co_return chosen;
}

bool DesktopNativeDialogs::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

void DesktopNativeDialogs::setClipboardText(const QString& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QCoro::Task<QStringList> FakeNativeDialogs::pickFiles(QWidget*, QString) {
    ++filePicks;
    QStringList files = nextFiles;
    co_return files;
}

QCoro::Task<std::optional<QString>> FakeNativeDialogs::pickDirectory(QWidget*, QString) {
    ++directoryPicks;
    std::optional<QString> directory = nextDirectory;
    co_return directory;
}

bool FakeNativeDialogs::openUrl(const QUrl& url) {
    openedUrls.append(url);
    return openUrlResult;
}

void FakeNativeDialogs::setClipboardText(const QString& text) { clipboard.append(text); }

}  // namespace nas
