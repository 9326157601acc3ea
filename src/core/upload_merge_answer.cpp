#include "core/upload_merge_answer.h"

#include "core/display_labels.h"

#include "nas_core/i18n.h"

#include <QDir>
#include <QRegularExpression>

namespace nas {
namespace {

// The server's own words for what it did, when the answer carries any.
QString reasonIn(const Json& answer) {
    for (const char* key : {"message", "error", "reason"}) {
        const auto it = answer.find(key);
        if (it != answer.end() && it->is_string() && !jsonString(*it).trimmed().isEmpty()) return jsonString(*it).trimmed();
    }
    return QString();
}

bool isTrue(const Json& answer, const char* key) {
    const auto it = answer.find(key);
    return it != answer.end() && it->is_boolean() && it->get<bool>();
}

// A server path in one spelling: the server reads every path from its root ("a/b" is "/a/b") and without empty or
// "." segments.
QString serverPathForm(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    return clean.startsWith(u'/') ? clean : u'/' + clean;
}

// The text of `what` ("upload.<what>"), with a detail of ours and the server's reason when there are any.
QString notStoredWords(const QString& what, const QString& detail, const QString& reason) {
    QString text = tr(QStringLiteral("upload.") + what);
    if (!detail.isEmpty()) text = tr(QStringLiteral("upload.notStoredDetail"), {{QStringLiteral("what"), text}, {QStringLiteral("detail"), detail}});
    return reason.isEmpty() ? text : afterSentence(text, serverSaid(reason));
}

[[noreturn]] void notStored(const char* what, const QString& reason, const QString& detail = {}) {
    const QString code = QLatin1String(what);
    throw UploadNotStoredError(QStringLiteral("upload_") + code, notStoredWords(code, detail, reason), reason);
}

}  // namespace

UploadNotStoredError unprovenUpload(const QString& path) {
    return UploadNotStoredError(QStringLiteral("upload_unproven"), notStoredWords(QStringLiteral("unproven"), path, QString()));
}

std::optional<QString> notStoredText(const QString& stored) {
    static const QRegularExpression form(QStringLiteral("^upload_(merge[A-Za-z]+|unproven)(?:: (.*))?$"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(stored.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    return notStoredWords(match.captured(1), QString(), match.captured(2));
}

FilesMergeResponse storedByMerge(const Json& answer, const QString& path, qint64 size) {
    const QString reason = reasonIn(answer);
    if (!isTrue(answer, "ok")) notStored("mergeRefused", reason);
    if (isTrue(answer, "skipped")) notStored("mergeSkipped", reason);
    const auto named = answer.find("path");
    if (named == answer.end() || !named->is_string()) notStored("mergeNoPath", reason);
    const FilesMergeResponse stored = FilesMergeResponse::fromJson(answer);
    if (serverPathForm(stored.path) != serverPathForm(path)) notStored("mergeElsewhere", reason, stored.path);
    if (stored.size != size) notStored("mergeOtherSize", reason, QStringLiteral("%1 / %2").arg(stored.size).arg(size));
    return stored;
}

}  // namespace nas
