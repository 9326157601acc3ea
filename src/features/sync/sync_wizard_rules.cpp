/*
 * Turns the text typed into the sync wizard into patterns, extensions, numbers and server folders,
 * and builds the one-line summaries shown for them. The functions work on their arguments alone
 * and keep no state between calls, apart from constants built once. Unusable input is not reported
 * as an error: it ends as an empty result, a dropped entry or 0.
 */
#include "features/sync/sync_wizard_rules.h"

#include "core/display_labels.h"
#include "nas_core/api/errors.h"
#include "nas_core/i18n.h"

#include <QRegularExpression>

namespace nas {

namespace {

// Drive-letter and network-share paths name a server folder absolutely.
bool isDriveOrSharePath(const QString& path) {
    // "D:\x" and "D:/x" match, while "D:x" does not and is treated as an ordinary path.
    static const QRegularExpression drive(QStringLiteral("^[a-zA-Z]:[\\\\/]"));
    return path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//")) || drive.match(path).hasMatch();
}

QString sizePart(const char* key, qint64 size, const QString& unit) {
    return tr(QString::fromLatin1(key)) + u' ' + QString::number(size) + u' ' + unit;
}

}  // namespace

const QStringList& syncExcludePresets() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList presets{QStringLiteral("node_modules"), QStringLiteral("*.tmp"), QStringLiteral("*.log"),
                                     QStringLiteral(".git"),         QStringLiteral(".DS_Store"), QStringLiteral("Thumbs.db"),
                                     QStringLiteral("@eaDir")};
    return presets;
}

QStringList syncPatternLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        // Trimming also removes the carriage return that a Windows line end leaves behind after
        // the split.
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines << trimmed;
    }
    return lines;
}

QString withSyncPreset(const QString& excludeText, const QString& preset) {
    QStringList lines = syncPatternLines(excludeText);
    // The match is exact and case-sensitive. When the preset is new, the text is rebuilt: "a", a
    // blank line and " b" become "a", "b" and the preset.
    if (lines.contains(preset)) return excludeText;
    lines << preset;
    return lines.join(u'\n');
}

QString normalizeSyncRemoteDir(const QString& text) {
    QString path = text.trimmed();
    if (path.isEmpty()) return path;
    // Has to come before the slashes are stripped, or "//host/share" would lose the mark of a
    // share. "\\host\share" becomes "//host/share", while "/data/x" goes on to become "data/x" and
    // "/" becomes empty.
    if (isDriveOrSharePath(path)) return path.replace(u'\\', u'/');
    qsizetype start = 0;
    while (start < path.size() && path[start] == u'/') ++start;
    return path.mid(start);
}

qint64 parseSyncWholeNumber(const QString& text) {
    bool ok = false;
    // A number too large for 64 bits fails like a word does and gives 0; a minus sign is accepted,
    // so "-5" gives -5.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? value : 0;
}

QStringList parseSyncExtensions(const QString& text) {
    QStringList out;
    for (const QString& piece : text.split(u',')) {
        QString ext = piece.trimmed();
        // Just one dot goes, so ".tar.gz" gives "tar.gz"; a piece that was only "." is then empty
        // and dropped.
        if (ext.startsWith(u'.')) ext.remove(0, 1);
        if (!ext.isEmpty()) out << ext;
    }
    return out;
}

QString syncFilterSummary(const SyncFilterConfig& filter) {
    QStringList parts;
    // A rule is listed only when it is switched on and has a value to apply, so an enabled size
    // limit of 0 is left out.
    if (filter.excludeSmallEnabled && filter.excludeSmallSize > 0)
        parts << sizePart("sync.wizard.filterSmall", filter.excludeSmallSize, filter.excludeSmallUnit);
    if (filter.excludeLargeEnabled && filter.excludeLargeSize > 0)
        parts << sizePart("sync.wizard.filterLarge", filter.excludeLargeSize, filter.excludeLargeUnit);
    if (filter.excludeHidden) parts << tr(QStringLiteral("sync.wizard.filterHidden"));
    if (filter.excludeExtensionEnabled && !filter.excludeExtensions.isEmpty())
        parts << tr(QStringLiteral("sync.wizard.filterExt")) + u' ' + filter.excludeExtensions.join(QStringLiteral(", "));
    if (parts.isEmpty()) return tr(QStringLiteral("sync.wizard.filterNone"));
    return tr(QStringLiteral("sync.wizard.filterSummary"), {{QStringLiteral("summary"), parts.join(QStringLiteral(" · "))}});
}

QString syncFailureText(const std::exception& failure) { return errorMessageOf(failure); }

QString syncPathSummary(const QString& localDir, const QString& remoteDir) {
    const QString local = localDir.trimmed();
    const QString remote = normalizeSyncRemoteDir(remoteDir);
    // Tested after normalizing, so a server folder of just "/" counts as missing. If only one side
    // is missing, a dash takes its place.
    if (local.isEmpty() && remote.isEmpty()) return tr(QStringLiteral("sync.wizard.required"));
    const QString dash = QStringLiteral("—");
    return (local.isEmpty() ? dash : local) + QStringLiteral("  →  NAS: ") + (remote.isEmpty() ? dash : remote);
}

}  // namespace nas
