#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

namespace nas {

// The administration lists are the server's raw maps, read by key: a missing or null text reads as empty, a flag
// counts only when it is exactly true, ids are compared in their text form and sent back as they came.

// The id as it came, when it is a scalar (not missing, null, a list or an object).
std::optional<Json> accountId(const Json& record);
std::optional<QString> accountIdText(const Json& record);

QString accountText(const Json& record, const char* key);
// A list member's elements in their text form; missing, null or not a list reads as empty.
QStringList accountTextList(const Json& record, const char* key);
// A number member, truncated; none when missing, null or not a number.
std::optional<qint64> accountSeconds(const Json& record, const char* key);

// Unix seconds as local "year-MM-dd HH:mm" with the year unpadded; "-" below 1 or outside the calendar.
QString accountTime(qint64 seconds);

// The users whose lower-cased name holds the trimmed, lower-cased query, in list order (indices into `foldedNames`,
// which are the names already lower-cased). A blank query keeps everyone.
std::vector<int> matchUserNames(const std::vector<QString>& foldedNames, const QString& query);

// The list row's second line: "2FA" when two-factor sign-in is on, then the first two scopes, joined by " · ".
QString userListSubtitle(const Json& user);
// The information card's line of phone, remark and last sign-in; empty when the user has none of them.
QString userInfoLine(const Json& user);

// What a failed administration request shows: the needs-administrator text for a refused (403) answer, else the
// failure's own message.
// The server refused the signed-in user the right (asking again does not help).
bool accountsRefused(const std::exception_ptr& failure);
QString accountsHint(const std::exception_ptr& failure);
// A failure's message for a snack or an error view.
QString accountsFailure(const std::exception_ptr& failure);

}  // namespace nas
