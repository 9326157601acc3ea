#pragma once

#include "nas_core/api/json/json_value.h"
#include "nas_core/api/models/files.h"
#include "nas_ui/paint/icons.h"

#include <QString>
#include <QStringList>

namespace nas {

// How an event row is drawn: the sign-in records (type "login" succeeded, anything else failed) or the audit log.
enum class EventKind { signIns, audit };
enum class EventTone { plain, success, danger };

QString eventLabel(EventKind kind, const QString& type);
ui::NasIcon eventIcon(EventKind kind, const QString& type);
EventTone eventTone(EventKind kind, const QString& type);
// The label, then " · " and the user name when there is one.
QString eventTitle(EventKind kind, const Json& event);
// ip, detail (unless empty or "{}") and time, joined by " · ".
QString eventSubtitle(const Json& event);

// The file actions of the action filter, in its order.
const QStringList& fileLogActions();
QString fileActionLabelKey(const QString& action);
// The action's label, or the action itself when it is not one of the known ones.
QString fileActionLabel(const QString& action);
QString fileLogTitle(const FilesOpLogItem& item);
// detail trimmed (unless empty or "{}"), ip and time, joined by " · ".
QString fileLogSubtitle(const FilesOpLogItem& item);

// The file log's pager for a page of `shown` entries at `offset` out of `total`.
struct FileLogPager {
    static constexpr qint64 kPageSize = 50;

    qint64 from = 0;  // 0 when the page is empty
    qint64 to = 0;
    bool showRange = false;
    bool previous = false;
    bool next = false;

    static FileLogPager of(qint64 offset, qint64 shown, qint64 total, bool loading);
};

}  // namespace nas
