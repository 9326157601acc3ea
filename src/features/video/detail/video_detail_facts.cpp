#include "features/video/detail/video_detail_facts.h"

#include "features/video/cards/video_card_facts.h"
#include "features/video/labels/video_genre_labels.h"
#include "features/video/labels/video_region_labels.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/i18n.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace nas {
namespace {

std::optional<QString> textMember(const Json& info, const char* key) {
    if (!info.is_object()) return std::nullopt;
    const auto found = info.find(key);
    if (found == info.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// The first `count` elements that are texts, skipping any of another shape.
QStringList firstTexts(const LazyList<QString>& list, qsizetype count = std::numeric_limits<qsizetype>::max()) {
    QStringList out;
    for (const Json& value : list.json()) {
        if (out.size() == count) break;
        if (value.is_string()) out << QString::fromStdString(value.get<std::string>());
    }
    return out;
}

void appendPeople(std::vector<VideoPerson>& out, const LazyList<QString>& names, const QString& kind) {
    for (const QString& raw : firstTexts(names)) {
        const QString name = cleanPersonName(raw);
        if (!name.isEmpty()) out.push_back({kind, name});
    }
}

}  // namespace

QString cleanPersonName(const QString& raw) {
    static const QRegularExpression links(QStringLiteral("\\s*https?://\\S+"));
    static const QRegularExpression trailingNumber(QStringLiteral("\\s+\\d{3,}$"));
    QString name = raw.trimmed();
    name.remove(links);
    name.remove(trailingNumber);
    return name.trimmed();
}

std::vector<VideoPerson> videoPeopleOf(const VideoItem& item) {
    std::vector<VideoPerson> people;
    appendPeople(people, item.directors, QStringLiteral("director"));
    appendPeople(people, item.actors, QStringLiteral("actor"));
    return people;
}

QStringList videoAvatarQueryNames(const VideoItem& item) {
    QStringList names;
    for (const LazyList<QString>* list : {&item.directors, &item.actors})
        for (const QString& raw : firstTexts(*list, kMaxAvatarQueryNames - names.size())) names << cleanPersonName(raw);
    return names;
}

std::optional<QString> personAvatarUrl(const Json& info) {
    const auto text = textMember(info, "avatarUrl");
    if (!text) return std::nullopt;
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return text->trimmed();
}

PersonSecondLine personSecondLine(const Json& info, const QString& roleLabel) {
    double height = 0;
    if (info.is_object()) {
        const auto found = info.find("heightCm");
        if (found != info.end() && found->is_number()) height = found->get<double>();
    }
    if (!std::isfinite(height) || height < 1) return {roleLabel, false};
    QString text = QString::number(qint64(height)) + QStringLiteral(" cm");
    if (const auto birthday = textMember(info, "birthday"); birthday && !birthday->isEmpty())
        text += QStringLiteral(" · ") + *birthday;
    return {text, true};
}

std::vector<VideoItem> sortedEpisodes(std::vector<VideoItem> episodes) {
    std::stable_sort(episodes.begin(), episodes.end(), [](const VideoItem& a, const VideoItem& b) {
        return std::pair(a.season.value_or(0), a.episode.value_or(0)) < std::pair(b.season.value_or(0), b.episode.value_or(0));
    });
    return episodes;
}

QString videoHeadFactsLine(const VideoItem& item) {
    QStringList facts;
    if (item.year && *item.year > 0) facts << QString::number(*item.year);
    for (const QString& genre : firstTexts(item.genres, 3)) facts << genreLabel(genre);
    for (const QString& region : firstTexts(item.regions, 1)) facts << regionLabel(region);
    if (item.runtimeMin && *item.runtimeMin > 0)
        facts << tr(QStringLiteral("video.detail.minutes"), {{QStringLiteral("count"), *item.runtimeMin}});
    return facts.join(QStringLiteral(" · "));
}

QString videoMovieFact(const VideoItem& item) {
    QStringList movie;
    if (item.year && *item.year > 0) movie << QString::number(*item.year);
    if (const QStringList genres = firstTexts(item.genres, 1); !genres.isEmpty()) movie << genreLabel(genres.front());
    return movie.join(QStringLiteral(" · "));
}

QString videoSourceFact(const std::optional<Json>& source) {
    if (!source || source->is_null()) return tr(QStringLiteral("video.detail.sourceNone"));
    if (source->is_string()) return QString::fromStdString(source->get<std::string>());
    // A record names its kind and, for a metadata file, the file: read as words, never as its raw form.
    QStringList words;
    for (const char* key : {"kind", "source", "provider", "name", "file"})
        if (const auto text = textMember(*source, key); text && !text->trimmed().isEmpty() && !words.contains(*text)) words << text->trimmed();
    return words.isEmpty() ? tr(QStringLiteral("common.unknown")) : words.join(QStringLiteral(" · "));
}

QStringList videoHeadBadges(const VideoItem& item) {
    QStringList badges;
    if (item.code && !item.code->isEmpty()) badges << *item.code;
    return badges << videoFlagsOf(item);
}

double videoBitRateMbps(const VideoItem& item) {
    const qint64 duration = item.durationMs.value_or(0);
    if (item.size < 1 || duration < 1) return 0;
    return double(item.size) * 8.0 / (double(duration) / 1000.0) / 1'000'000.0;
}

QString videoResolutionClass(const VideoItem& item) {
    if (!item.height) return QStringLiteral("—");
    if (*item.height >= 2160) return QStringLiteral("4K");
    if (*item.height >= 1080) return QStringLiteral("1080P");
    return QStringLiteral("720P");
}

}  // namespace nas
