#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace nas {

// Asks where to save the annual report's PNG (suggesting `suggestedName`) and writes it there in one piece: the
// bytes go to a temporary file that replaces the chosen one only once they are all on disk, so a failed write
// leaves a file already at that path as it was. The path written, or none when the user cancelled; a failed
// write raises an error with its reason.
QCoro::Task<std::optional<QString>> saveAnnualReportPng(QWidget* parent, QByteArray bytes, QString suggestedName);

// Encodes `image` as PNG on a worker thread (the image is let go there once encoded); empty bytes on failure.
QFuture<QByteArray> encodePngOffThread(QImage image);

// The write step alone: raises an error with the reason when the file cannot be written or committed.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace nas
