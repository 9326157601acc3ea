#pragma once

#include "features/video/labels/video_label_option.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nas {

// Scraped genres come in any language and wording ("Sci-Fi & Fantasy", "剧情片", "Science Fiction"); these map them
// to one of the genre keys shared with the discover area, whose labels live in the locale files.

// Lower case, trimmed, with white space and the joiners - _ & · ・ . , ， / removed.
QString normalizedGenre(const QString& raw);
// The genre key ("scifi", "drama", "tvMovie", ...) of a raw genre; none for a genre the table does not know.
std::optional<QString> genreKeyOf(const QString& raw);
// The display label: the translation of the genre's key, or the raw text as it stands when the genre is unknown or
// its key has no translation.
QString genreLabel(const QString& raw);
// One option per label: raw genres that read alike ("Drama", "剧情", "劇情片") share one, so the filter shows each
// genre once and choosing it matches every wording. Sorted by label.
std::vector<LabelOption> groupGenres(const QStringList& rawValues);

}  // namespace nas
