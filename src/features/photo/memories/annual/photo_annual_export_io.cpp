/*
 * Takes the rendered report from image to file in two separate steps: encoding on a worker thread,
 * then asking for a path and writing. The write runs on the calling thread, and its failures
 * travel to the caller as LocalFileError.
 */
#include "features/photo/memories/annual/photo_annual_export_io.h"

#include "core/platform/native_dialogs.h"
#include "nas_core/api/background_work.h"
#include "nas_core/api/failure_kinds.h"

#include <QBuffer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrent>

namespace nas {

QFuture<QByteArray> encodePngOffThread(QImage image) {
    return QtConcurrent::run(nas::backgroundWork(), [image = std::move(image)]() mutable {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) bytes.clear();
        // The pixels are released here and not when the task object goes away; this is why the
        // lambda is mutable.
        image = QImage();
        return bytes;
    });
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw LocalFileError(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // The reason is copied before cancelWriting() acts on the same file object.
        const auto failure = LocalFileError(file.errorString());
        file.cancelWriting();
        throw failure;
    }
    if (!file.commit()) throw LocalFileError(file.errorString());
}

QCoro::Task<std::optional<QString>> saveAnnualReportPng(QWidget* parent, QByteArray bytes, QString suggestedName) {
    SaveFileOptions options;
    options.suggestedName = suggestedName;
    options.startIn = StartFolder::pictures;
    const std::optional<QString> path = co_await nativeDialogs().pickSaveFile(parent, options);
    // A cancelled dialog is an ordinary outcome, told apart from a failed write, which throws.
    if (!path) co_return std::nullopt;
    writeFileAtomically(*path, bytes);
    co_return path;
}

}  // namespace nas
