/*
 * Decides which files a sync covers, by path patterns and by a separate file filter. Each pattern
 * is normalized and translated into an anchored regular expression, and paths are normalized the
 * same way before matching. SyncScope compiles its lists at construction and tests exclusions
 * first, whereas matchSyncPattern and inSyncScope compile again on each call. The results point
 * opposite ways: contains returns true to keep a file, filterExcluded returns true to drop it.
 */
#include "features/sync/engine/sync_patterns.h"

namespace nas {

QString normalizeRel(const QString& text) {
    QString s = text;
    s.replace(u'\\', u'/');
    qsizetype start = 0;
    while (start < s.size() && s[start] == u'/') ++start;
    qsizetype end = s.size();
    while (end > start && s[end - 1] == u'/') --end;
    return s.mid(start, end - start);
}

QRegularExpression syncPatternRegex(const QString& pattern) {
    const QString p = normalizeRel(pattern);
    if (p.isEmpty()) return QRegularExpression();  // never used to match: see matchesPath
    QString rx = QStringLiteral("\\A(?:");
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        // Tested before the single star, and the extra step consumes the second one; otherwise
        // "**" would become two wildcards that both stop at "/".
        if (c == u'*' && i + 1 < p.size() && p[i + 1] == u'*') {
            rx += QStringLiteral(".*");
            ++i;
        } else if (c == u'*') {
            rx += QStringLiteral("[^/]*");
        } else if (c == u'?') {
            rx += QStringLiteral("[^/]");
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    // The optional tail lets "photos" match "photos/a/b.jpg", while the end anchor keeps it from
    // matching "photos2".
    rx += QStringLiteral(")(?:/.*)?\\z");
    // Without this option "." would not match a line break, which a Posix file name may contain.
    QRegularExpression re(rx, QRegularExpression::DotMatchesEverythingOption);
    re.optimize();
    return re;
}

namespace {
bool matchesPath(const QRegularExpression& re, const QString& normalizedPath) {
    // An empty expression would match every path, so the pattern text is checked first.
    return !re.pattern().isEmpty() && re.match(normalizedPath).hasMatch();
}
}  // namespace

bool matchSyncPattern(const QString& relPath, const QString& pattern) {
    return matchesPath(syncPatternRegex(pattern), normalizeRel(relPath));
}

// _includeAll looks at the list as given: one that holds only an empty pattern is not empty, and
// so lets nothing in.
SyncScope::SyncScope(const QStringList& include, const QStringList& exclude)
    : _include(compile(include)), _exclude(compile(exclude)), _includeAll(include.isEmpty()) {}

std::vector<QRegularExpression> SyncScope::compile(const QStringList& patterns) {
    std::vector<QRegularExpression> out;
    out.reserve(patterns.size());
    for (const QString& p : patterns) out.push_back(syncPatternRegex(p));
    return out;
}

bool SyncScope::anyMatches(const std::vector<QRegularExpression>& patterns, const QString& relPath) {
    const QString path = normalizeRel(relPath);
    return std::any_of(patterns.begin(), patterns.end(), [&](const QRegularExpression& re) { return matchesPath(re, path); });
}

bool SyncScope::contains(const QString& relPath) const {
    if (anyMatches(_exclude, relPath)) return false;
    return _includeAll || anyMatches(_include, relPath);
}

bool inSyncScope(const QString& relPath, const QStringList& include, const QStringList& exclude) {
    return SyncScope(include, exclude).contains(relPath);
}

qint64 syncSizeUnitFactor(const QString& unit) {
    if (unit == u"MB") return 1024LL * 1024;
    if (unit == u"GB") return 1024LL * 1024 * 1024;
    return 1024;
}

namespace {
// size × unit without overflowing: a bound too large to reach is simply never crossed.
bool boundExceeds(qint64 size, qint64 bound, const QString& unit, bool below) {
    const qint64 factor = syncSizeUnitFactor(unit);
    // Dividing first avoids the overflow. With GB, a bound above 8589934591 does not fit; every
    // size is then below the limit and none above it.
    if (bound > std::numeric_limits<qint64>::max() / factor) return below;
    const qint64 limit = bound * factor;
    // Both comparisons are strict: with a bound of 5 KB, a file of exactly 5120 bytes is neither
    // too small nor too large.
    return below ? size < limit : size > limit;
}
}  // namespace

bool filterExcluded(const QString& relPath, qint64 size, const SyncFilterConfig& cfg) {
    QString path = relPath;
    path.replace(u'\\', u'/');
    if (cfg.excludeHidden) {
        // Folder names count too, so everything under ".cache" is left out.
        for (const QString& segment : path.split(u'/'))
            if (segment.startsWith(u'.')) return true;
    }
    if (cfg.excludeExtensionEnabled && !cfg.excludeExtensions.isEmpty()) {
        const qsizetype dot = path.lastIndexOf(u'.');
        const QString ext = dot < 0 ? QString() : path.mid(dot + 1).toLower();
        if (!ext.isEmpty()) {
            for (const QString& entry : cfg.excludeExtensions) {
                QString e = entry.toLower();
                // Entries "JPG" and ".jpg" both compare as "jpg". Only the text after the path's
                // last dot is compared, so an entry "tar.gz" never matches "a.tar.gz".
                if (e.startsWith(u'.')) e.remove(0, 1);
                if (e == ext) return true;
            }
        }
    }
    if (cfg.excludeSmallEnabled && cfg.excludeSmallSize > 0 && boundExceeds(size, cfg.excludeSmallSize, cfg.excludeSmallUnit, true))
        return true;
    if (cfg.excludeLargeEnabled && cfg.excludeLargeSize > 0 && boundExceeds(size, cfg.excludeLargeSize, cfg.excludeLargeUnit, false))
        return true;
    return false;
}

QString joinPosix(const QStringList& parts) {
    QStringList kept;
    for (QString part : parts) {
        part.replace(u'\\', u'/');
        // Splitting each piece drops inner empty segments as well: "/a//b" and "./c" join to
        // "a/b/c".
        for (const QString& segment : part.split(u'/'))
            if (!segment.isEmpty() && segment != u".") kept.push_back(segment);
    }
    return kept.join(u'/');
}

}  // namespace nas
