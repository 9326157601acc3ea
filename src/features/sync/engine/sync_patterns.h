#pragma once

#include "features/sync/engine/sync_task.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace nas {

// "\" becomes "/", then leading and trailing "/" are dropped.
QString normalizeRel(const QString& text);
// "**" any text (slashes too), "*" any text without "/", "?" one character other than "/"; a match may stop at a
// "/" so that a folder pattern takes everything below it. Case-sensitive.
bool matchSyncPattern(const QString& relPath, const QString& pattern);
// Exclusion wins; an empty include list lets everything else in.
bool inSyncScope(const QString& relPath, const QStringList& include, const QStringList& exclude);
// True when the file filter takes the file out.
bool filterExcluded(const QString& relPath, qint64 size, const SyncFilterConfig& cfg);
// Joins pieces with "/" without empty or "." segments and without a leading "/"; ".." stays.
QString joinPosix(const QStringList& parts);
// Bytes per unit: "KB", "MB", "GB"; anything else counts as KB.
qint64 syncSizeUnitFactor(const QString& unit);

// Include and exclude patterns compiled once, for scanning many paths.
class SyncScope {
public:
    SyncScope(const QStringList& include, const QStringList& exclude);
    bool contains(const QString& relPath) const;

private:
    static std::vector<QRegularExpression> compile(const QStringList& patterns);
    static bool anyMatches(const std::vector<QRegularExpression>& patterns, const QString& relPath);
    std::vector<QRegularExpression> _include;
    std::vector<QRegularExpression> _exclude;
    bool _includeAll;
};

// The regular expression of one pattern; an invalid expression (empty pattern) matches nothing.
QRegularExpression syncPatternRegex(const QString& pattern);

}  // namespace nas
