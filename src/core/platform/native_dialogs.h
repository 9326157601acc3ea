#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QFileDialog;
class QWidget;

namespace nas {

// One entry of a chooser's type list, e.g. {"Images", {"*.jpg", "*.png"}}.
struct FileTypeFilter {
    QString label;
    QStringList patterns;
};

// The user's folder a file dialog opens in, as fits what is chosen.
enum class StartFolder { downloads, pictures, music };

struct OpenFileOptions {
    QString title;
    QList<FileTypeFilter> filters;  // none: every file
    bool single = false;            // at most one file
    StartFolder startIn = StartFolder::downloads;
};

struct SaveFileOptions {
    QString title;
    QString suggestedName;  // a file name; any folder part is dropped
    QList<FileTypeFilter> filters;
    StartFolder startIn = StartFolder::downloads;
};

// The folder of `folder` on this machine; the home folder when the user has none of that kind.
QString startFolderPath(StartFolder folder);

// The filter text of Qt's file dialogs: "Images (*.jpg *.png);;Text (*.txt)"; empty for no filters.
QString fileDialogFilter(const QList<FileTypeFilter>& filters);
// The file-name part of a suggested name (after the last "/" or "\"), or empty for "." and "..".
QString suggestedFileName(const QString& name);

// The operating system's own dialogs and the opening of links. Pages reach them only through `nativeDialogs()`, so
// tests install `FakeNativeDialogs` and never block on a modal dialog.
class NativeDialogs {
public:
    virtual ~NativeDialogs() = default;
    // Local files chosen by the user; empty when the user cancels.
    virtual QCoro::Task<QStringList> pickFiles(QWidget* parent, OpenFileOptions options) = 0;
    // A local path to write to, or none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> pickSaveFile(QWidget* parent, SaveFileOptions options) = 0;
    // A local folder, or none when the user cancels or the chooser fails. `confirmText` labels the accept button.
    // The chooser opens in the user's downloads folder.
    virtual QCoro::Task<std::optional<QString>> pickDirectory(QWidget* parent, QString confirmText) = 0;
    // Opens an address in the system's web browser; false when that failed.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual void setClipboardText(const QString& text) = 0;
};

// The process-wide instance: the desktop's dialogs unless a test installed its own.
NativeDialogs& nativeDialogs();
// Installs `dialogs` (null restores the desktop's dialogs).
void setNativeDialogs(std::shared_ptr<NativeDialogs> dialogs);

// Qt's file dialogs, QDesktopServices and the system clipboard.
class DesktopNativeDialogs : public NativeDialogs {
public:
    // The file dialog each chooser runs, set up but not shown.
    static std::unique_ptr<QFileDialog> openDialog(QWidget* parent, const OpenFileOptions& options);
    static std::unique_ptr<QFileDialog> saveDialog(QWidget* parent, const SaveFileOptions& options);
    static std::unique_ptr<QFileDialog> directoryDialog(QWidget* parent, const QString& confirmText);

    QCoro::Task<QStringList> pickFiles(QWidget* parent, OpenFileOptions options) override;
    QCoro::Task<std::optional<QString>> pickSaveFile(QWidget* parent, SaveFileOptions options) override;
    QCoro::Task<std::optional<QString>> pickDirectory(QWidget* parent, QString confirmText) override;
    bool openUrl(const QUrl& url) override;
    void setClipboardText(const QString& text) override;
};

// Scripted answers for tests; records what was asked.
class FakeNativeDialogs : public NativeDialogs {
public:
    // The answers of the next choosers, in order; when none is left the user cancels. A single-file chooser
    // answers with the first file of its list only.
    std::deque<QStringList> fileAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::optional<QString> nextDirectory;
    bool openUrlResult = true;

    // Every chooser opened, in order.
    std::vector<OpenFileOptions> fileRequests;
    std::vector<SaveFileOptions> saveRequests;
    QList<QUrl> openedUrls;
    QStringList clipboard;
    int directoryPicks = 0;

    QCoro::Task<QStringList> pickFiles(QWidget*, OpenFileOptions options) override;
    QCoro::Task<std::optional<QString>> pickSaveFile(QWidget*, SaveFileOptions options) override;
    QCoro::Task<std::optional<QString>> pickDirectory(QWidget*, QString) override;
    bool openUrl(const QUrl& url) override;
    void setClipboardText(const QString& text) override;
};

}  // namespace nas
