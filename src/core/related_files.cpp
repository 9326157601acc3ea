/*
 * Works on names alone, without touching the disk. A path is cut into folder and base name; the
 * base name yields a lower-cased prefix and a trailing number; other names are then tested against
 * that prefix and ordered by that number. relatedMatches() lowers the name it tests but not the
 * prefix, so the prefix has to be in lower case already, as relatedPrefix() returns it.
 */
#include "core/related_files.h"

#include <QRegularExpression>

namespace nas {
namespace {

const QRegularExpression& tailNumber() {
    static const QRegularExpression re(QStringLiteral("(\\d{1,4})$"));
    return re;
}
const QRegularExpression& sepTail() {
    static const QRegularExpression re(QStringLiteral("[\\s._\\-]+$"));
    return re;
}
// "第 12 集" and its kin at the end of a name; group 1 holds the digits.
const QRegularExpression& cnVolume() {
    static const QRegularExpression re(QString::fromUtf8("第\\s*(\\d{1,4})\\s*([集部篇回])$"));
    return re;
}

QString slashed(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

}  // namespace

QString relatedDir(const QString& path) {
    const QString p = slashed(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // A name without a folder, or one directly under "/", gives an empty string.
    return slash <= 0 ? QString() : p.left(slash);
}

QString relatedBasename(const QString& path) {
    const QString p = slashed(path);
    const QString name = p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start a suffix, so ".hidden" stays whole.
    return dot >= 1 ? name.left(dot) : name;
}

std::optional<QString> relatedPrefix(const QString& baseName) {
    QString name = baseName.trimmed();
    // Reduces a volume form to its digits: "Show 第 12 集" becomes "Show 12", and both spellings
    // give the prefix "show ".
    name.replace(cnVolume(), QStringLiteral("\\1"));
    const QRegularExpressionMatch m = tailNumber().match(name);
    if (!m.hasMatch()) return std::nullopt;
    const QString before = name.left(m.capturedStart(1));
    if (before.isEmpty()) return std::nullopt;
    QString stripped = before;
    stripped.remove(sepTail());
    // At least three characters must remain without the separators, so "ab-01" gives no prefix.
    // The separators stay in the returned prefix.
    if (stripped.size() <= 2) return std::nullopt;
    return before.toLower();
}

std::optional<int> relatedOrdinal(const QString& baseName) {
    const QString name = baseName.trimmed();
    QRegularExpressionMatch m = tailNumber().match(name);
    if (!m.hasMatch()) m = cnVolume().match(name);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
}

int compareRelatedNames(const QString& a, const QString& b) {
    const auto oa = relatedOrdinal(a), ob = relatedOrdinal(b);
    // Numbers go first, which puts "E2" before "E10"; equal or missing numbers fall back to the
    // text.
    if (oa && ob && *oa != *ob) return *oa < *ob ? -1 : 1;
    return a.toLower().compare(b.toLower());
}

bool relatedMatches(const QString& prefix, const QString& baseName) {
    const QString trimmed = baseName.trimmed();
    const QString n = trimmed.toLower();
    if (!n.startsWith(prefix)) return false;
    return tailNumber().match(n).hasMatch() || cnVolume().match(trimmed).hasMatch();
}

}  // namespace nas
