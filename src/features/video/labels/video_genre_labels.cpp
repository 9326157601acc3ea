/*
 * Turns raw genre texts into display labels and into filter options. A text is normalised, looked
 * up in a synonym table to get a genre key, and the key is translated; where either step finds
 * nothing, the raw text is shown. groupGenres() builds on this and merges raw texts that end up
 * with the same label.
 */
#include "features/video/labels/video_genre_labels.h"

#include "nas_core/i18n.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace nas {
namespace {

// The list only refers to an array that lives as long as the row it initialises, so the table
// below copies the strings instead of keeping rows.
struct GenreRow {
    const char* key;
    std::initializer_list<const char*> synonyms;
};

// Synonyms are written already normalised.
const QHash<QString, QString>& synonymTable() {
    // Built once, on the first lookup. Lookups arrive normalised, so a synonym written as "sci-fi"
    // would never match; it has to be "scifi".
    static const QHash<QString, QString> table = [] {
        const GenreRow rows[] = {
            {"action", {"action", "动作", "动作片", "actionadventure"}},
            {"adventure", {"adventure", "冒险", "冒险片"}},
            {"animation", {"animation", "anime", "动画", "動畫", "动画片"}},
            {"comedy", {"comedy", "喜剧", "喜劇", "喜剧片"}},
            {"crime", {"crime", "犯罪", "犯罪片"}},
            {"documentary", {"documentary", "纪录片", "紀錄片", "纪录"}},
            {"drama", {"drama", "剧情", "劇情", "剧情片", "戲劇", "戏剧"}},
            {"family", {"family", "家庭", "家庭片"}},
            {"fantasy", {"fantasy", "奇幻", "奇幻片"}},
            {"history", {"history", "历史", "歷史", "历史片"}},
            {"horror", {"horror", "恐怖", "恐怖片"}},
            {"music", {"music", "音乐", "音樂", "音乐片"}},
            {"mystery", {"mystery", "悬疑", "懸疑", "推理", "悬疑片"}},
            {"reality", {"reality", "realitytv", "真人秀", "真人實境"}},
            {"romance", {"romance", "爱情", "愛情", "爱情片"}},
            {"scifi", {"scifi", "sciencefiction", "scififantasy", "sciencefictionfantasy", "科幻", "科幻片"}},
            {"thriller", {"thriller", "惊悚", "驚悚", "惊悚片"}},
            {"war", {"war", "warpolitics", "战争", "戰爭", "战争片"}},
            {"western", {"western", "西部", "西部片"}},
            {"tvMovie", {"tvmovie", "电视电影", "電視電影"}},
            {"kids", {"kids", "儿童", "兒童"}},
            {"news", {"news", "新闻", "新聞"}},
            {"soap", {"soap", "肥皂剧"}},
            {"talk", {"talk", "talkshow", "脱口秀"}},
        };
        QHash<QString, QString> out;
        for (const GenreRow& row : rows)
            for (const char* synonym : row.synonyms) out.insert(QString::fromUtf8(synonym), QString::fromLatin1(row.key));
        return out;
    }();
    return table;
}

}  // namespace

// "Sci-Fi & Fantasy" becomes "scififantasy", which the table maps to "scifi".
QString normalizedGenre(const QString& raw) {
    static const QRegularExpression joiners(QStringLiteral("[\\s\\-_&·・.,，/]+"));
    return raw.trimmed().toLower().remove(joiners);
}

std::optional<QString> genreKeyOf(const QString& raw) {
    const auto found = synonymTable().constFind(normalizedGenre(raw));
    if (found == synonymTable().constEnd()) return std::nullopt;
    return *found;
}

QString genreLabel(const QString& raw) {
    const auto key = genreKeyOf(raw);
    if (!key) return raw;
    const QString prefix = QStringLiteral("discover.genre.");
    const QString label = tr(prefix + *key);
    // A result that still begins with the key's prefix is taken as a missing translation, and the
    // raw text is returned instead.
    return label.startsWith(prefix) ? raw : label;
}

// Grouping goes by label, so unknown genres merge only when their trimmed texts are identical,
// case included. The values keep the untrimmed raw texts: "Drama" and " Drama " give one option
// with two values.
std::vector<LabelOption> groupGenres(const QStringList& rawValues) {
    std::vector<LabelOption> options;
    QHash<QString, size_t> indexByLabel;
    for (const QString& raw : rawValues) {
        const QString value = raw.trimmed();
        if (value.isEmpty()) continue;
        const QString label = genreLabel(value);
        auto found = indexByLabel.constFind(label);
        if (found == indexByLabel.constEnd()) {
            // An index is stored, not a pointer, because push_back may move the options. The
            // indices hold only until the sort below.
            found = indexByLabel.insert(label, options.size());
            options.push_back({label, {}});
        }
        QStringList& values = options[*found].values;
        if (!values.contains(raw)) values.push_back(raw);
    }
    std::stable_sort(options.begin(), options.end(), [](const LabelOption& a, const LabelOption& b) { return a.label < b.label; });
    return options;
}

}  // namespace nas
