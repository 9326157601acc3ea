#include "features/photo/memories/annual/photo_annual_export_io.h"

#include "core/platform/native_dialogs.h"
#include "nas_core/api/errors.h"

#include <QSaveFile>

namespace nas {

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw Error(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Error(reason);
    }
    if (!file.commit()) throw Error(file.errorString());
}

QCoro::Task<std::optional<QString>> saveAnnualReportPng(QWidget* parent, QByteArray bytes, QString suggestedName) {
    SaveFileOptions options;
    options.suggestedName = suggestedName;
    const std::optional<QString> path = co_await nativeDialogs().pickSaveFile(parent, options);
    if (!path) co_return std::nullopt;
    writeFileAtomically(*path, bytes);
    co_return path;
}

}  // namespace nas
