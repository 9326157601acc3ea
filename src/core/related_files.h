#pragma once

#include <QString>
#include <optional>

namespace nas {

// Finding the other episodes of a series among the files of one folder, from their names alone.
QString relatedDir(const QString& path);
QString relatedBasename(const QString& path);
std::optional<QString> relatedPrefix(const QString& baseName);
std::optional<int> relatedOrdinal(const QString& baseName);
int compareRelatedNames(const QString& a, const QString& b);
bool relatedMatches(const QString& prefix, const QString& baseName);

}  // namespace nas
