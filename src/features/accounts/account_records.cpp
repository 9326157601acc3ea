/*
 * Reads user records and failures into values and texts for the account views. The id, list and
 * number readers check the shape first, so a record of the wrong kind yields an empty or absent
 * value. The row and card lines are built on these readers and add only the parts that exist.
 * Failures arrive as exception pointers, and a refusal is told from the rest by rethrowing them.
 */
#include "features/accounts/account_records.h"

#include "core/display_labels.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"

#include <QDateTime>

namespace nas {
namespace {

const QString kRecordDot = QStringLiteral(" · ");

}  // namespace

std::optional<Json> accountId(const Json& record) {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find("id");
    // A number, a text or a boolean passes; the copy returned keeps its JSON type, so it can be
    // sent back unchanged.
    if (it == record.end() || it->is_null() || it->is_structured()) return std::nullopt;
    return *it;
}

std::optional<QString> accountIdText(const Json& record) {
    const std::optional<Json> id = accountId(record);
    if (!id) return std::nullopt;
    return lenient::jsonText(*id);
}

QString accountText(const Json& record, const char* key) { return lenient::textOr(record, key, QString()); }

QStringList accountTextList(const Json& record, const char* key) {
    if (!record.is_object()) return {};
    const auto it = record.find(key);
    if (it == record.end() || !it->is_array()) return {};
    QStringList out;
    for (const Json& element : *it) out.push_back(lenient::jsonText(element));
    return out;
}

std::optional<qint64> accountSeconds(const Json& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find(key);
    // Keeps an absent number apart from a real 0: userInfoLine() leaves the last sign-in out for
    // the first and shows it with "-" for the second.
    if (it == record.end() || !it->is_number()) return std::nullopt;
    return lenient::wholeOrZero(record, key);
}

QString accountTime(qint64 seconds) {
    // The epoch itself, 0, counts as no time, like negative values.
    if (seconds < 1) return QStringLiteral("-");
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds);
    if (!at.isValid()) return QStringLiteral("-");
    const QDate day = at.date();
    const QTime time = at.time();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1-%2-%3 %4:%5").arg(QString::number(day.year()), two(day.month()), two(day.day()), two(time.hour()), two(time.minute()));
}

// Only the query is folded here, so a name passed with capitals could miss its matches. With the
// names "anna", "bob" and "hanna", the query " ANN " gives 0 and 2.
std::vector<int> matchUserNames(const std::vector<QString>& foldedNames, const QString& query) {
    const QString needle = query.trimmed().toLower();
    std::vector<int> out;
    out.reserve(foldedNames.size());
    for (int i = 0; i < int(foldedNames.size()); ++i)
        if (needle.isEmpty() || foldedNames[size_t(i)].contains(needle)) out.push_back(i);
    return out;
}

QString userListSubtitle(const Json& user) {
    QStringList parts;
    if (lenient::isTrue(user, "totpEnabled")) parts << QStringLiteral("2FA");
    parts << accountTextList(user, "scopes").mid(0, 2);
    return parts.join(kRecordDot);
}

QString userInfoLine(const Json& user) {
    QStringList parts;
    const QString phone = accountText(user, "phone");
    const QString remark = accountText(user, "remark");
    if (!phone.isEmpty()) parts << nas::tr("accounts.phone") + QStringLiteral(": ") + phone;
    if (!remark.isEmpty()) parts << nas::tr("accounts.remark") + QStringLiteral(": ") + remark;
    if (const auto last = accountSeconds(user, "lastLoginAt"))
        parts << nas::tr("accounts.lastLogin", {{QStringLiteral("time"), accountTime(*last)}});
    return parts.join(kRecordDot);
}

// The pointer must hold an exception, as rethrowing a null one is not allowed. The type behind it
// shows only when it is thrown again, so it is rethrown and caught at once.
bool accountsRefused(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        return e.isForbidden();
    } catch (...) {
        // Any other failure is no refusal.
    }
    return false;
}

QString accountsHint(const std::exception_ptr& failure) {
    return accountsRefused(failure) ? nas::tr("ui.accounts.hcaaca9") : accountsFailure(failure);
}

QString accountsFailure(const std::exception_ptr& failure) { return errorMessageOf(failure); }

}  // namespace nas
