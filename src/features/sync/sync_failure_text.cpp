/*
 * Turns the error text of a sync run into words of the language on screen. A stored text is cut at
 * "; " into lines, each line is cut at its first ": " into a place and a reason, and the two are
 * translated separately. A reason with no entry in the code table is handed to errorMessageOf. The
 * table holds translation keys and not finished words, so the same text follows a change of
 * language.
 */
#include "features/sync/sync_failure_text.h"

#include "core/display_labels.h"
#include "features/sync/engine/sync_failure.h"
#include "nas_core/i18n.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace nas {
namespace {

const QHash<QString, QString>& codeKeys() {
    static const QHash<QString, QString> keys = {
        {sync_code::cancelled, QStringLiteral("sync.error.cancelled")},
        {sync_code::alreadyRunning, QStringLiteral("sync.error.alreadyRunning")},
        {sync_code::notSignedIn, QStringLiteral("error.notSignedIn")},
        {sync_code::folderMissing, QStringLiteral("sync.dirMissing")},
        {sync_code::folderNotChosen, QStringLiteral("sync.error.folderNotChosen")},
        {sync_code::massDeletion, QStringLiteral("sync.error.massDeletion")},
        {sync_code::localFile, QStringLiteral("error.localFile")},
        {sync_code::localChanged, QStringLiteral("sync.error.localChanged")},
        {sync_code::refusedPath, QStringLiteral("sync.error.refusedPath")},
        {sync_code::badPlan, QStringLiteral("sync.error.badPlan")},
        {sync_code::deleteUnconfirmed, QStringLiteral("sync.error.deleteUnconfirmed")},
        {sync_code::failed, QStringLiteral("sync.error.failed")},
    };
    return keys;
}

// Whether a whole line is a reason and not "<where>: <reason>" (a stored transport form has a ": " of its own).
bool isWholeReason(const QString& line) {
    // The first group must fill the whole line, the second need only begin it. "TransportError:
    // timed out" is therefore one reason despite its colon, while "a.txt: HTTP 500" does not match
    // and is split.
    static const QRegularExpression reason(
        QStringLiteral("^(?:sync_[a-z_]+|HTTP \\d{3}|TransportError|FormatError|RecordTypeError|LocalFileError|NotSignedInError)$|^(?:TransportError: |ApiError\\()"));
    return reason.match(line).hasMatch();
}

QString whereText(const QString& where) {
    if (where == u"deleteRemote") return tr(QStringLiteral("sync.error.atRemoteDelete"));
    if (where == u"report") return tr(QStringLiteral("sync.error.atReport"));
    return where;
}

QString lineText(const QString& line) {
    // In "docs/a.txt: HTTP 404" the separator is at 10, so left(10) is the path and mid(12) the
    // reason.
    const qsizetype colon = line.indexOf(QLatin1String(": "));
    if (isWholeReason(line) || colon < 0) return syncReasonText(line);
    return whereText(line.left(colon)) + QStringLiteral(": ") + syncReasonText(line.mid(colon + 2));
}

}  // namespace

QString syncReasonText(const QString& reason) {
    const auto key = codeKeys().constFind(reason.trimmed());
    if (key != codeKeys().constEnd()) return tr(*key);
    return errorMessageOf(reason);
}

QString syncErrorLinesText(const QString& stored) {
    // Empty parts are dropped, so an empty text gives no lines and an empty result.
    QStringList lines = stored.split(QStringLiteral("; "), Qt::SkipEmptyParts);
    for (QString& line : lines) {
        line = lineText(line);
        // Sentences in a list: their closing full stops would stand before the separators.
        if (lines.size() > 1 && (line.endsWith(u'.') || line.endsWith(QChar(0x3002)))) line.chop(1);
    }
    return lines.join(QStringLiteral("; "));
}

}  // namespace nas
