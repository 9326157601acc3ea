#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace nas {

class ApiClient;

// What to do with picked files whose names the destination folder already holds.
enum class TransferConflictChoice { replace, keepBoth, skip };

// The names in `folder` on the server (files and folders); empty for a folder that does not exist yet. Raises
// what the listing raised otherwise: without the names nobody can tell what an upload would replace.
QCoro::Task<QSet<QString>> takenNamesIn(const ApiClient& client, QString folder);

// "name (n).ext" for the least n from 1 that no name in `taken` has ("name (n)" without an extension).
QString keptBothName(const QString& name, const QSet<QString>& taken);

// The server name of each picked file (by its local path) whose name `taken` holds, for "keep both": a numbered
// name free of the folder's names, of the names given before it and of the names the other picked files go up
// under, so that no two uploads meet at one name.
QHash<QString, QString> keptBothNames(const QStringList& files, QSet<QString> taken);

// Asks once for every file named in `names` that `folder` holds already. Closing the question skips them.
// Named "transferConflictDialog", its buttons "transferConflictReplace", "…KeepBoth" and "…Skip".
QCoro::Task<TransferConflictChoice> askAboutTakenNames(QWidget* context, QStringList names, QString folder);

}  // namespace nas
