#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

namespace nas {

// The operating system's own dialogs and the opening of links. Pages reach them only through `nativeDialogs()`, so
// tests install `FakeNativeDialogs` and never block on a modal dialog.
class NativeDialogs {
public:
    virtual ~NativeDialogs() = default;
    // Local files chosen by the user; empty when the user cancels.
    virtual QCoro::Task<QStringList> pickFiles(QWidget* parent, QString title) = 0;
    // A local folder, or none when the user cancels or the chooser fails. `confirmText` labels the accept button.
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
    QCoro::Task<QStringList> pickFiles(QWidget* parent, QString title) override;
    QCoro::Task<std::optional<QString>> pickDirectory(QWidget* parent, QString confirmText) override;
    bool openUrl(const QUrl& url) override;
    void setClipboardText(const QString& text) override;
};

// Scripted answers for tests; records what was asked.
class FakeNativeDialogs : public NativeDialogs {
public:
    QStringList nextFiles;
    std::optional<QString> nextDirectory;
    bool openUrlResult = true;

    QList<QUrl> openedUrls;
    QStringList clipboard;
    int filePicks = 0;
    int directoryPicks = 0;

    QCoro::Task<QStringList> pickFiles(QWidget*, QString) override;
    QCoro::Task<std::optional<QString>> pickDirectory(QWidget*, QString) override;
    bool openUrl(const QUrl& url) override;
    void setClipboardText(const QString& text) override;
};

}  // namespace nas
