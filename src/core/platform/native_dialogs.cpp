/*
 * Shows the desktop's file dialogs, opens links and fills the clipboard, with a scripted
 * substitute for tests. Callers go through nativeDialogs(), which returns the installed instance
 * or else the desktop one. Each desktop chooser is configured by a static builder, run modally by
 * runChooser and its list of paths reduced to what the method returns. The fake shows nothing: it
 * notes each request and takes its answers from its public fields.
 */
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

// A function-local static is created at first use, so it is ready even when called during the
// set-up of other static objects.
std::shared_ptr<NativeDialogs>& installed() {
    static std::shared_ptr<NativeDialogs> dialogs;
    return dialogs;
}

}  // namespace

// The returned reference does not share ownership, so it should not be kept across a call of
// setNativeDialogs, which may destroy the instance behind it.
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
    // lastIndexOf gives -1 when nothing is found, so a plain name is kept from position 0. For
    // "a/b\c.txt" the positions are 1 and 3, and the text after 3 is "c.txt". A name ending in a
    // separator gives an empty result.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString file = name.mid(cut + 1).trimmed();
    if (file == u"." || file == u"..") return {};
    return file;
}

QString startFolderPath(StartFolder folder) {
    QStandardPaths::StandardLocation kind = QStandardPaths::DownloadLocation;
    switch (folder) {
    case StartFolder::pictures: kind = QStandardPaths::PicturesLocation; break;
    case StartFolder::music: kind = QStandardPaths::MusicLocation; break;
    case StartFolder::downloads: break;
    }
    const QString path = QStandardPaths::writableLocation(kind);
    // The system may name a folder that was never created, so its existence is checked as well.
    return !path.isEmpty() && QDir(path).exists() ? path : QDir::homePath();
}

std::unique_ptr<QFileDialog> DesktopNativeDialogs::openDialog(QWidget* parent, const OpenFileOptions& options) {
    auto dialog = std::make_unique<QFileDialog>(parent, options.title, startFolderPath(options.startIn), fileDialogFilter(options.filters));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(options.single ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    return dialog;
}

std::unique_ptr<QFileDialog> DesktopNativeDialogs::saveDialog(QWidget* parent, const SaveFileOptions& options) {
    auto dialog = std::make_unique<QFileDialog>(parent, options.title, startFolderPath(options.startIn), fileDialogFilter(options.filters));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type the name of a file that does not exist yet.
    dialog->setFileMode(QFileDialog::AnyFile);
    if (const QString name = suggestedFileName(options.suggestedName); !name.isEmpty()) dialog->selectFile(name);
    return dialog;
}

std::unique_ptr<QFileDialog> DesktopNativeDialogs::directoryDialog(QWidget* parent, const QString& confirmText) {
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), startFolderPath(StartFolder::downloads));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    // Without a text the dialog keeps Qt's own label on the button.
    if (!confirmText.isEmpty()) dialog->setLabelText(QFileDialog::Accept, confirmText);
    return dialog;
}

namespace {

// The files chosen in the dialog, run modally; none when cancelled. Its parent may go (and take the dialog with it)
// while the dialog runs its own event loop.
QStringList runChooser(std::unique_ptr<QFileDialog> made) {
    // Ownership leaves the unique_ptr because a parent destroyed during exec() deletes the dialog
    // too, and a second delete would follow. The QPointer becomes null in that case, so no files
    // are read and the delete below does nothing.
    const QPointer<QFileDialog> dialog = made.release();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QStringList files = dialog && accepted ? dialog->selectedFiles() : QStringList();
    delete dialog.data();
    return files;
}

}  // namespace

// exec() returns after the user has decided, so the coroutine never suspends and its task is
// complete when the caller gets it.
QCoro::Task<QStringList> DesktopNativeDialogs::pickFiles(QWidget* parent, OpenFileOptions options) {
    QStringList files = runChooser(openDialog(parent, options));
    if (options.single) files = files.mid(0, 1);
    co_return files;
}

QCoro::Task<std::optional<QString>> DesktopNativeDialogs::pickSaveFile(QWidget* parent, SaveFileOptions options) {
    const QStringList chosen = runChooser(saveDialog(parent, options));
    // Cancelling gives an empty list, which becomes none here. No file is created; the caller gets
    // just the path.
    co_return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen.first());
}

QCoro::Task<std::optional<QString>> DesktopNativeDialogs::pickDirectory(QWidget* parent, QString confirmText) {
    const QStringList chosen = runChooser(directoryDialog(parent, confirmText));
    co_return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen.first());
}

bool DesktopNativeDialogs::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

void DesktopNativeDialogs::setClipboardText(const QString& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QCoro::Task<QStringList> FakeNativeDialogs::pickFiles(QWidget*, OpenFileOptions options) {
    // Read before `options` is moved into the record below.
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
    // An answer may itself be none, which scripts a cancel for this chooser while later answers
    // stay in the queue.
    if (!saveAnswers.empty()) {
        path = std::move(saveAnswers.front());
        saveAnswers.pop_front();
    }
    co_return path;
}

QCoro::Task<std::optional<QString>> FakeNativeDialogs::pickDirectory(QWidget*, QString) {
    ++directoryPicks;
    // Copied and not consumed, so the same folder answers every later pick until a test changes
    // it.
    std::optional<QString> directory = nextDirectory;
    co_return directory;
}

bool FakeNativeDialogs::openUrl(const QUrl& url) {
    // Recorded even when openUrlResult makes the call report failure.
    openedUrls.append(url);
    return openUrlResult;
}

// Appends instead of replacing, so tests see each text in order and the last one is what a real
// clipboard would hold.
void FakeNativeDialogs::setClipboardText(const QString& text) { clipboard.append(text); }

}  // namespace nas
