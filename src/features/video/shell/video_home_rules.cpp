/*
 * Turns the home's answers and the window width into card widths, cover addresses, watch fractions
 * and a stand-by library list. These are plain functions without shared state. The one thing that
 * lasts between calls is the chip choice, which keeps an index and a library id side by side:
 * select sets both, and follow finds the index again from the id after the list has changed.
 */
#include "features/video/shell/video_home_rules.h"

#include <QUrl>

#include <algorithm>

namespace nas {
namespace {

// Percent-encoding keeps a & or # inside a path from ending the query value; the result is plain
// ASCII, so Latin-1 loses nothing.
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

}  // namespace

int videoHomePosterWidth(double windowWidth) {
    if (windowWidth < 480) return 104;
    if (windowWidth < 900) return 120;
    return 136;
}

int videoHomeHeroWidth(double windowWidth) {
    if (windowWidth >= 1200) return 360;
    if (windowWidth >= 900) return 320;
    return 270;
}

std::optional<QString> videoHomeSourceCoverUrl(const QString& baseUrl, const VideoHomeSource& source) {
    // A path that is present but empty counts as no path, so the cover id still gets its turn.
    if (source.coverPath && !source.coverPath->isEmpty())
        return baseUrl + QStringLiteral("/api/v1/files/thumb?path=") + encoded(*source.coverPath) + QStringLiteral("&size=240");
    if (source.coverId) return baseUrl + QStringLiteral("/api/v1/video/art?id=") + encoded(*source.coverId);
    return std::nullopt;
}

QHash<QString, double> videoHomeProgressOf(const std::vector<VideoProgress>& progress) {
    QHash<QString, double> out;
    for (const VideoProgress& entry : progress) out.insert(entry.itemId, double(entry.percent) / 100.0);
    return out;
}

std::vector<VideoLibraryItem> videoLibrariesFromSources(const std::vector<VideoHomeSource>& sources) {
    std::vector<VideoLibraryItem> out;
    out.reserve(sources.size());
    for (const VideoHomeSource& source : sources) {
        VideoLibraryItem library;
        library.id = source.id;
        library.name = source.name;
        library.items = source.items;
        library.libType = source.libType;
        library.path = QString();
        library.createdAt = 0;
        out.push_back(std::move(library));
    }
    return out;
}

bool videoHomeHasContent(const VideoHomeResponse& home, const std::vector<VideoLibraryItem>& libraries) {
    return !home.recommend.empty() || !home.recentPlay.empty() || !home.recentAdd.empty() || !home.sources.empty() || !libraries.empty();
}

void VideoHomeChipChoice::select(int chip, const std::vector<VideoLibraryItem>& libraries) {
    // There is one chip more than there are libraries. With three libraries a chip of 5 becomes 3,
    // and with none it becomes 0, so index - 1 stays inside the list.
    index = std::clamp(chip, 0, int(libraries.size()));
    libraryId = index == 0 ? QString() : libraries[size_t(index - 1)].id;
}

void VideoHomeChipChoice::follow(const std::vector<VideoLibraryItem>& libraries) {
    if (!libraryId.isEmpty()) {
        const auto found = std::find_if(libraries.begin(), libraries.end(), [this](const VideoLibraryItem& l) { return l.id == libraryId; });
        if (found != libraries.end()) {
            index = int(found - libraries.begin()) + 1;
            return;
        }
    }
    // The clamped chip also takes over the id found there: at index 3 with two libraries left,
    // chip 2 and its library are followed from now on.
    select(index, libraries);
}

}  // namespace nas
