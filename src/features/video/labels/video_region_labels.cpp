/*
 * Maps the many spellings of a country or region to one group with a Chinese and an English label.
 * Each lookup goes through normalizedRegion(), which is also applied to the table's entries, so
 * both sides compare in the same form. groupRegions() makes one option per region for display,
 * while regionQueryValues() goes the other way and widens chosen values to the label spellings of
 * their region. Unknown texts are kept by both.
 */
#include "features/video/labels/video_region_labels.h"

#include "nas_core/i18n.h"

#include <QHash>

#include <algorithm>

namespace nas {
namespace {

struct RegionGroup {
    const char* key;
    const char* chinese;
    const char* english;
    std::initializer_list<const char*> aliases;
};

// Keys must be unique, since groupRegions() merges by key. Names and aliases may be written
// naturally here, as they are normalised when the lookup table is built.
const RegionGroup kRegions[] = {
    {"japan", "日本", "Japan", {"JP", "日本国", "Nippon"}},
    {"china", "中国", "China", {"CN", "中国大陆", "大陆", "PRC", "China (Mainland)"}},
    {"hongkong", "中国香港", "Hong Kong, China", {"Hong Kong", "HK", "香港", "Hong Kong SAR"}},
    {"macau", "中国澳门", "Macao, China", {"Macao", "Macau", "MO", "澳门", "Macau, China"}},
    {"taiwan", "中国台湾", "Taiwan, China", {"Taiwan", "TW", "台湾", "中国台湾"}},
    {"usa", "美国", "United States", {"United States of America", "USA", "U.S.A.", "US", "America", "美利坚合众国", "米国"}},
    {"uk", "英国", "United Kingdom", {"UK", "Great Britain", "Britain", "England", "大不列颠", "英格兰"}},
    {"korea", "韩国", "South Korea", {"Korea", "KR", "Republic of Korea", "南韩", "大韩民国"}},
    {"canada", "加拿大", "Canada", {"CA"}},
    {"australia", "澳大利亚", "Australia", {"AU", "澳洲"}},
    {"netherlands", "荷兰", "Netherlands", {"The Netherlands", "Holland", "NL"}},
    {"switzerland", "瑞士", "Switzerland", {"CH"}},
    {"germany", "德国", "Germany", {"DE"}},
    {"belgium", "比利时", "Belgium", {"BE"}},
    {"italy", "意大利", "Italy", {"IT"}},
    {"france", "法国", "France", {"FR"}},
    {"spain", "西班牙", "Spain", {"ES"}},
    {"portugal", "葡萄牙", "Portugal", {"PT"}},
    {"greece", "希腊", "Greece", {"GR"}},
    {"sweden", "瑞典", "Sweden", {"SE"}},
    {"denmark", "丹麦", "Denmark", {"DK"}},
    {"norway", "挪威", "Norway", {"NO"}},
    {"finland", "芬兰", "Finland", {"FI"}},
    {"austria", "奥地利", "Austria", {"AT"}},
    {"poland", "波兰", "Poland", {"PL"}},
    {"czech", "捷克", "Czechia", {"Czech Republic", "CZ"}},
    {"hungary", "匈牙利", "Hungary", {"HU"}},
    {"romania", "罗马尼亚", "Romania", {"RO"}},
    {"russia", "俄罗斯", "Russia", {"Russian Federation", "RU", "俄国"}},
    {"ukraine", "乌克兰", "Ukraine", {"UA"}},
    {"turkey", "土耳其", "Turkey", {"Türkiye", "TR"}},
    {"israel", "以色列", "Israel", {"IL"}},
    {"iran", "伊朗", "Iran", {"IR"}},
    {"india", "印度", "India", {"IN"}},
    {"thailand", "泰国", "Thailand", {"TH"}},
    {"singapore", "新加坡", "Singapore", {"SG", "星加坡"}},
    {"malaysia", "马来西亚", "Malaysia", {"MY"}},
    {"indonesia", "印度尼西亚", "Indonesia", {"ID", "印尼"}},
    {"philippines", "菲律宾", "Philippines", {"PH"}},
    {"vietnam", "越南", "Vietnam", {"VN"}},
    {"newzealand", "新西兰", "New Zealand", {"NZ"}},
    {"ireland", "爱尔兰", "Ireland", {"IE"}},
    {"brazil", "巴西", "Brazil", {"BR"}},
    {"argentina", "阿根廷", "Argentina", {"AR"}},
    {"mexico", "墨西哥", "Mexico", {"MX"}},
    {"chile", "智利", "Chile", {"CL"}},
    {"colombia", "哥伦比亚", "Colombia", {"CO"}},
    {"peru", "秘鲁", "Peru", {"PE"}},
    {"egypt", "埃及", "Egypt", {"EG"}},
    {"southafrica", "南非", "South Africa", {"ZA"}},
};

// Labels and aliases by their normalised form (the keys themselves are not entered).
const QHash<QString, const RegionGroup*>& regionsByNorm() {
    // Holds pointers into kRegions, which lives as long as the program. If two rows had the same
    // normalised name, the later row would win; a repeat within one row changes nothing.
    static const QHash<QString, const RegionGroup*> table = [] {
        QHash<QString, const RegionGroup*> out;
        for (const RegionGroup& row : kRegions) {
            out.insert(normalizedRegion(QString::fromUtf8(row.chinese)), &row);
            out.insert(normalizedRegion(QString::fromUtf8(row.english)), &row);
            for (const char* alias : row.aliases) out.insert(normalizedRegion(QString::fromUtf8(alias)), &row);
        }
        return out;
    }();
    return table;
}

// Null for a text that matches no label or alias.
const RegionGroup* regionOf(const QString& value) { return regionsByNorm().value(normalizedRegion(value), nullptr); }

// Checks the ASCII comma and the full-width one (U+FF0C).
bool holdsComma(const QString& text) { return text.contains(QLatin1Char(',')) || text.contains(QChar(0xFF0C)); }

void addDistinct(QStringList& list, const QString& text) {
    if (!list.contains(text)) list << text;
}

}  // namespace

// "U.S.A." becomes "usa" and "Hong Kong, China" becomes "hongkongchina". Brackets are kept, so
// "China (Mainland)" becomes "china(mainland)" and needs its own alias.
QString normalizedRegion(const QString& raw) {
    // Joiners and separators are both simply dropped, so one pass over the characters does.
    static const QString dropped = QString::fromUtf8("\u00A0·・._-,，、/;；");
    QString out;
    out.reserve(raw.size());
    for (const QChar c : raw.trimmed().toLower())
        if (!c.isSpace() && !dropped.contains(c)) out += c;
    return out;
}

// Runs the grouping on a single value, so the label follows the same rules as the filter. The
// result is empty only for blank input, which is returned as it is.
QString regionLabel(const QString& raw) {
    const std::vector<RegionOption> options = groupRegions({raw}, I18n::instance().locale());
    return options.empty() ? raw : options.front().label;
}

// Merges the values by region, in first-seen order, then picks labels for the locale and sorts. An
// unknown text is labelled with its first-seen spelling; spellings that differ only in case or
// separators share its group.
std::vector<RegionOption> groupRegions(const QStringList& rawValues, const QString& localeCode) {
    struct Group {
        const RegionGroup* row;
        QStringList values;
    };
    std::vector<Group> groups;
    QHash<QString, size_t> indexByKey;
    for (const QString& raw : rawValues) {
        const QString value = raw.trimmed();
        if (value.isEmpty()) continue;
        const QString norm = normalizedRegion(value);
        const RegionGroup* row = regionsByNorm().value(norm, nullptr);
        // The prefix keeps unknown texts apart from the table's keys, which are not lookup names
        // themselves.
        const QString key = row ? QString::fromLatin1(row->key) : QStringLiteral("raw:") + norm;
        auto found = indexByKey.constFind(key);
        if (found == indexByKey.constEnd()) {
            // The size before push_back is the index of the group about to be added. Indices stay
            // valid when the vector grows, pointers would not.
            found = indexByKey.insert(key, groups.size());
            groups.push_back({row, {}});
        }
        addDistinct(groups[*found].values, value);
    }
    // Matches "zh" as well as longer codes such as "zh-CN"; every other locale gets the English
    // label.
    const bool chinese = localeCode.startsWith(QLatin1String("zh"));
    std::vector<RegionOption> options;
    options.reserve(groups.size());
    for (Group& group : groups) {
        // The label is copied out before the values are moved below. front() exists because each
        // group receives a value as soon as it is created.
        const QString label = !group.row ? group.values.front()
                              : chinese  ? QString::fromUtf8(group.row->chinese)
                                         : QString::fromUtf8(group.row->english);
        options.push_back({label, std::move(group.values)});
    }
    // Sorting compares character codes, not the collation rules of the locale.
    std::stable_sort(options.begin(), options.end(), [](const RegionOption& a, const RegionOption& b) { return a.label < b.label; });
    return options;
}

// Returns distinct values, none of which contains a comma. Each input comes first, followed by its
// region's Chinese and English labels; other aliases are not added. "JP" gives "JP", "日本" and
// "Japan".
QStringList regionQueryValues(const QStringList& rawValues) {
    QStringList out;
    for (const QString& raw : rawValues) {
        const QString value = raw.trimmed();
        if (value.isEmpty()) continue;
        if (!holdsComma(value)) addDistinct(out, value);
        // A value with a comma is left out itself but is still looked up: "Hong Kong, China"
        // yields only "中国香港", because the English label has a comma too.
        if (const RegionGroup* row = regionOf(value)) {
            for (const char* label : {row->chinese, row->english}) {
                const QString text = QString::fromUtf8(label);
                if (!text.isEmpty() && !holdsComma(text)) addDistinct(out, text);
            }
        }
    }
    return out;
}

}  // namespace nas
