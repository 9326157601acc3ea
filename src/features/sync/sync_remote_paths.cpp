/*
 * Turns the mixed path forms a user types or a server answers into one "/" form, and splits that
 * form into breadcrumbs. The functions build on each other: the start folder is either normalised
 * as it stands or joined below home, and the crumbs are joined segment by segment. They are pure
 * text functions and do not check that a folder exists.
 */
#include "features/sync/sync_remote_paths.h"

#include "core/display_labels.h"
#include "features/sync/sync_wizard_rules.h"
#include "nas_core/i18n.h"

#include <QRegularExpression>

namespace nas {

namespace {

QString withoutTrailingSlashes(QString path) {
    while (path.endsWith(u'/')) path.chop(1);
    return path;
}

}  // namespace

// The drive form needs its slash: "D:/x" and "D:\" match, while "D:" alone does not.
bool isAbsoluteSyncRemotePath(const QString& path) {
    static const QRegularExpression drive(QStringLiteral("^[a-zA-Z]:[\\\\/]"));
    const QString p = path.trimmed();
    return p.startsWith(QStringLiteral("\\\\")) || p.startsWith(QStringLiteral("//")) || drive.match(p).hasMatch();
}

QString syncRemoteToPosix(const QString& path) {
    static const QRegularExpression bareDrive(QStringLiteral("^[a-zA-Z]:$"));
    // Stripping also shortens "C:\" to "C:", so the next step puts the slash back for a bare
    // drive. A lone "/" becomes empty.
    QString p = withoutTrailingSlashes(path.trimmed().replace(u'\\', u'/'));
    if (bareDrive.match(p).hasMatch()) p += u'/';
    return p;
}

// The slashes of `base` are dropped first so that "C:/" and "Data" give "C:/Data" with a single
// separator.
QString joinSyncRemote(const QString& base, const QString& name) {
    const QString head = withoutTrailingSlashes(base);
    return head.isEmpty() ? name : head + u'/' + name;
}

QString syncPickerStartFolder(const QString& initial, const QString& home) {
    const QString typed = initial.trimmed();
    if (isAbsoluteSyncRemotePath(typed)) return syncRemoteToPosix(typed);
    // Leading slashes are skipped so that "/photos" and "photos" both land below home.
    qsizetype start = 0;
    while (start < typed.size() && typed[start] == u'/') ++start;
    return joinSyncRemote(home, typed.mid(start));
}

std::vector<SyncPickerCrumb> syncPickerCrumbs(const QString& current) {
    // The leading slashes of "/home/x" and "//host/share" belong to every crumb; a drive or relative path has none.
    qsizetype lead = 0;
    while (lead < current.size() && current[lead] == u'/') ++lead;
    const QString prefix = current.left(std::min<qsizetype>(lead, 2));
    std::vector<SyncPickerCrumb> crumbs;
    for (const QString& segment : current.mid(lead).split(u'/', Qt::SkipEmptyParts)) {
        QString path;
        // The first crumb has no parent to join to. "D:/Data" starts with "D:/", "//host/share"
        // with "//host"; the second crumbs are "D:/Data" and "//host/share".
        if (crumbs.empty()) path = prefix.isEmpty() ? segment + u'/' : prefix + segment;
        else path = joinSyncRemote(crumbs.back().path, segment);
        crumbs.push_back({segment, path});
    }
    return crumbs;
}

QString describeSyncPickerFailure(const std::exception& failure) {
    return tr(QStringLiteral("sync.picker.loadFailed"), {{QStringLiteral("reason"), syncFailureText(failure)}});
}

QString describeSyncPickerFailure(const std::exception_ptr& failure) {
    return tr(QStringLiteral("sync.picker.loadFailed"), {{QStringLiteral("reason"), errorMessageOf(failure)}});
}

}  // namespace nas
