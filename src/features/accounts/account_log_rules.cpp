/*
 * Turns event records and file-log entries into the texts, tones and icons of a log row, and works
 * out the state of the file log's pager. For events the tone is decided first and the icon follows
 * from it, so the two cannot disagree. Titles and subtitles are joined from the parts that are
 * present, and types or actions without a label are shown as they came.
 */
#include "features/accounts/account_log_rules.h"

#include "features/accounts/account_records.h"
#include "nas_core/i18n.h"

#include <map>

namespace nas {
namespace {

const QString kDot = QStringLiteral(" · ");

QString auditLabelKey(const QString& type) {
    static const std::map<QString, const char*> keys = {
        {"user_create", "accounts.audit.userCreate"}, {"user_update", "accounts.audit.userUpdate"},
        {"user_delete", "accounts.audit.userDelete"}, {"2fa_enable", "accounts.audit.2faEnable"},
        {"2fa_disable", "accounts.audit.2faDisable"}, {"policy_update", "accounts.audit.policyUpdate"},
    };
    // No entry gives an empty key, which eventLabel() takes as the sign to show the raw type.
    const auto it = keys.find(type);
    return it == keys.end() ? QString() : QLatin1String(it->second);
}

bool signedIn(const QString& type) { return type == QLatin1String("login"); }

}  // namespace

QString eventLabel(EventKind kind, const QString& type) {
    if (kind == EventKind::signIns) return nas::tr(signedIn(type) ? "accounts.loginOk" : "accounts.loginFailed");
    const QString key = auditLabelKey(type);
    return key.isEmpty() ? type : nas::tr(key);
}

// Audit events are plain whatever their type; sign-in records are judged, and there an empty type
// counts as danger too.
EventTone eventTone(EventKind kind, const QString& type) {
    if (kind == EventKind::audit) return EventTone::plain;
    return signedIn(type) ? EventTone::success : EventTone::danger;
}

ui::NasIcon eventIcon(EventKind kind, const QString& type) {
    switch (eventTone(kind, type)) {
    case EventTone::plain:
        return ui::NasIcon::receipt;
    case EventTone::success:
        return ui::NasIcon::checkCircle;
    case EventTone::danger:
        break;
    }
    return ui::NasIcon::error;
}

QString eventTitle(EventKind kind, const Json& event) {
    QString title = eventLabel(kind, accountText(event, "type"));
    const QString name = accountText(event, "username");
    if (!name.isEmpty()) title += kDot + name;
    return title;
}

QString eventSubtitle(const Json& event) {
    QStringList parts;
    const QString ip = accountText(event, "ip");
    const QString detail = accountText(event, "detail");
    if (!ip.isEmpty()) parts << ip;
    if (!detail.isEmpty() && detail != QLatin1String("{}")) parts << detail;
    // A missing or non-numeric time counts as 0, which accountTime() writes as "-", so the
    // subtitle always has a last part.
    parts << accountTime(accountSeconds(event, "createdAt").value_or(0));
    return parts.join(kDot);
}

// The list is a local static, so the reference stays good after the call. A new action needs an
// entry in fileActionLabelKey() as well, or its raw name is shown.
const QStringList& fileLogActions() {
    static const QStringList actions = {"mkdir", "rename", "move", "copy", "upload", "download", "trash", "delete", "restore", "empty"};
    return actions;
}

QString fileActionLabelKey(const QString& action) {
    static const std::map<QString, const char*> keys = {
        {"mkdir", "accounts.fileLog.action.mkdir"},       {"rename", "accounts.fileLog.action.rename"},
        {"move", "accounts.fileLog.action.move"},         {"copy", "accounts.fileLog.action.copy"},
        {"upload", "accounts.fileLog.action.upload"},     {"download", "accounts.fileLog.action.download"},
        {"trash", "accounts.fileLog.action.trash"},       {"delete", "accounts.fileLog.action.delete"},
        {"restore", "accounts.fileLog.action.restore"},   {"empty", "accounts.fileLog.action.empty"},
    };
    const auto it = keys.find(action);
    return it == keys.end() ? QString() : QLatin1String(it->second);
}

QString fileActionLabel(const QString& action) {
    const QString key = fileActionLabelKey(action);
    return key.isEmpty() ? action : nas::tr(key);
}

QString fileLogTitle(const FilesOpLogItem& item) { return fileActionLabel(item.action) + kDot + item.path; }

QString fileLogSubtitle(const FilesOpLogItem& item) {
    QStringList parts;
    const QString detail = item.detail.trimmed();
    if (!detail.isEmpty() && detail != QLatin1String("{}")) parts << detail;
    if (!item.ip.isEmpty()) parts << item.ip;
    parts << accountTime(item.createdAt);
    return parts.join(kDot);
}

// Offset 50 with 50 shown of 120 gives 51 to 100 with both buttons on; offset 100 with 20 shown
// ends at 120, so next is off. An empty first page ends at 0, which hides the range. While
// loading, both buttons are off whatever the numbers.
FileLogPager FileLogPager::of(qint64 offset, qint64 shown, qint64 total, bool loading) {
    FileLogPager pager;
    pager.from = shown == 0 ? 0 : offset + 1;
    pager.to = offset + shown;
    pager.showRange = pager.to > 0;
    pager.previous = !loading && offset != 0;
    pager.next = !loading && pager.to < total;
    return pager;
}

}  // namespace nas
