/*
 * Joins, cuts and splits folder paths as plain strings, and reads the search and index answers,
 * all without touching a disk, the network or shared state. Full paths and breadcrumbs start with
 * a slash; relative ones have leading slashes stripped from the folder. The answer readers fall
 * back to an empty text, zero or no hits for missing or odd members, but a hit list of the wrong
 * type throws.
 */
#include "features/files/files_paths.h"

#include "nas_core/api/api_error.h"
#include "nas_core/api/errors.h"

#include <cmath>

namespace nas {

namespace {

QString withoutTrailingSlashes(QString path) {
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

QString withoutLeadingSlashes(QString path) {
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    return path;
}

// The text form of a JSON member: a string as it stands, nothing for a missing member or null, else its JSON text.
QString textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (it->is_string()) return jsonString(*it);
    return QString::fromStdString(it->dump());
}

qint64 truncatedSize(const Json& object) {
    const auto it = object.find("size");
    if (it == object.end() || !it->is_number()) return 0;
    if (it->is_number_integer()) return it->get<qint64>();
    const double value = it->get<double>();
    // A size beyond what a qint64 holds is not a size the dialog can show.
    if (!std::isfinite(value) || std::abs(value) >= 9.2e18) return 0;
    // Casting a double that does not fit is undefined, so the bound above stays a little under
    // 2^63, about 9.223e18. A size of 1536.9 becomes 1536.
    return qint64(std::trunc(value));
}

}  // namespace

QString filesFullPathOf(const QString& current, const QString& name) {
    if (current == QLatin1String("/")) return QLatin1Char('/') + name;
    return withoutTrailingSlashes(current) + QLatin1Char('/') + name;
}

QString filesRelativePathOf(const QString& current, const QString& name) {
    if (current == QLatin1String("/")) return name;
    const QString base = withoutLeadingSlashes(current);
    return base.isEmpty() ? name : base + QLatin1Char('/') + name;
}

QStringList filesSegmentsOf(const QString& path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

QString filesParentOf(const QString& path) {
    // "/a/b" is cut at index 2 and gives "/a". "/a" has its only slash at index 0, where the cut
    // would leave an empty text, so "/" is answered.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    return cut > 0 ? path.left(cut) : QStringLiteral("/");
}

std::vector<FilesCrumb> filesCrumbsOf(const QString& path, const QString& rootLabel) {
    std::vector<FilesCrumb> crumbs{{rootLabel, QStringLiteral("/")}};
    QString prefix;
    for (const QString& segment : filesSegmentsOf(path)) {
        // The prefix grows by one segment per turn, so "/a/b" yields crumbs opening "/a" and then
        // "/a/b".
        prefix += QLatin1Char('/') + segment;
        crumbs.push_back({segment, prefix});
    }
    return crumbs;
}

bool isPlainEntryName(const QString& name) {
    return name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

std::vector<FilesSearchHit> filesSearchHitsOf(const Json& answer) {
    std::vector<FilesSearchHit> hits;
    // An answer that is not an object takes the end iterator and so counts as no hits.
    const auto items = answer.is_object() ? answer.find("items") : answer.end();
    if (items == answer.end() || items->is_null()) return hits;
    if (!items->is_array()) throw FormatError(QStringLiteral("search answer: items is not a list"));
    for (const Json& item : *items) {
        if (item.is_object()) hits.push_back({textOf(item, "path"), truncatedSize(item)});
    }
    return hits;
}

QString filesIndexMessageOf(const Json& answer, const QString& reusedText, const QString& startedText) {
    const auto reused = answer.find("reused");
    if (reused != answer.end() && reused->is_boolean() && reused->get<bool>()) return reusedText;
    // The task id is the server's handle for the job, nothing a person reads.
    return startedText;
}


bool isNotFoundFailure(const std::exception_ptr& error) {
    try {
        // The pointer must hold an exception, since rethrowing a null one is undefined; the
        // rethrow lets the catch clauses sort it by type.
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        return e.status() == 404;
    } catch (...) {
        return false;
    }
}

}  // namespace nas
