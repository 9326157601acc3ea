#include "core/platform/native_dialogs.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>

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

QString fileDialogFilter(const QList<FileTypeFilter>& filters) {
    QStringList entries;
    for (const FileTypeFilter& filter : filters) entries << QStringLiteral("%1 (%2)").arg(filter.label, filter.patterns.join(u' '));
    return entries.join(QStringLiteral(";;"));
}

QString suggestedFileName(const QString& name) {
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString file = name.mid(cut + 1).trimmed();
    if (file == u"." || file == u"..") return {};
    return file;
}

QCoro::Task<QStringList> DesktopNativeDialogs::pickFiles(QWidget* parent, OpenFileOptions options) {
    // The dialog runs its own event loop; a parent deleted meanwhile must not be used afterwards.
    QPointer<QWidget> owner(parent);
    const QString filter = fileDialogFilter(options.filters);
    QStringList files;
    if (options.single) {
        const QString file = QFileDialog::getOpenFileName(owner, options.title, QString(), filter);
        if (!file.isEmpty()) files << file;
    } else {
        files = QFileDialog::getOpenFileNames(owner, options.title, QString(), filter);
    }
    co_return files;
}

QCoro::Task<std::optional<QString>> DesktopNativeDialogs::pickSaveFile(QWidget* parent, SaveFileOptions options) {
    QPointer<QWidget> owner(parent);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = suggestedFileName(options.suggestedName);
    const QString start = name.isEmpty() ? folder : QDir(folder).filePath(name);
    const QString chosen = QFileDialog::getSaveFileName(owner, options.title, start, fileDialogFilter(options.filters));
    co_return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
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

QCoro::Task<QStringList> FakeNativeDialogs::pickFiles(QWidget*, OpenFileOptions options) {
    const bool single = options.single;
    fileRequests.push_back(std::move(options));
    QStringList files;
    if (!fileAnswers.empty()) {
        files = std::move(fileAnswers.front());
        fileAnswers.pop_front();
    }
    if (single && files.size() > 1) files = files.mid(0, 1);
    co_return files;
}

QCoro::Task<std::optional<QString>> FakeNativeDialogs::pickSaveFile(QWidget*, SaveFileOptions options) {
    saveRequests.push_back(std::move(options));
    std::optional<QString> path;
    if (!saveAnswers.empty()) {
        path = std::move(saveAnswers.front());
        saveAnswers.pop_front();
    }
    co_return path;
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
