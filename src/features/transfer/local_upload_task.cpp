/*
 * Derives an upload's name and server path from strings alone; only asking for the length touches
 * the disk, afresh on each call.
 */
#include "features/transfer/local_upload_task.h"

#include <QFileInfo>

namespace nas {

PickedFile::PickedFile(QString path) : _path(std::move(path)), _name(QFileInfo(_path).fileName()) {}

qint64 PickedFile::length() const {
    const QFileInfo info(_path);
    if (!info.exists() || !info.isFile()) throw TransferReadError(QStringLiteral("cannot read %1").arg(_path));
    return info.size();
}

QString LocalUploadTask::remotePath() const {
    QString dir = remoteDir;
    while (dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    return dir + QLatin1Char('/') + targetName();
}

}  // namespace nas
