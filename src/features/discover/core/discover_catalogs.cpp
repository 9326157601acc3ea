/*
 * Holds the fixed choices behind the browse filters and the catalogues. The tables are
 * function-local statics, built on first use and handed out by const reference, while
 * sortOptionsFor builds a new list per call because its date field depends on the media type.
 * Order matters: the controller falls back to the first tmdb catalogue and the first sort option
 * when a code is unknown.
 */
#include "features/discover/core/discover_catalogs.h"

namespace nas::discover {

// availableCatalogs leaves out an entry whose value for the media type is empty, so films and
// series get five choices each here.
const std::vector<CatalogDefinition>& tmdbCatalogs() {
    static const std::vector<CatalogDefinition> list = {
        {"today", "discover_catalog_today", "trending_day", "trending_tv_day"},
        {"week", "discover_catalog_week", "trending_week", "trending_tv_week"},
        {"popular", "discover_catalog_popular", "popular_movie", "popular_tv"},
        {"top_rated", "discover_catalog_top_rated", "top_rated_movie", "top_rated_tv"},
        {"upcoming", "discover_catalog_upcoming", "upcoming", ""},
        {"on_air", "discover_catalog_on_air", "", "on_the_air"},
    };
    return list;
}

// For these entries the controller sends the code with the media type; it uses the two value
// columns only to decide whether an entry is offered.
const std::vector<CatalogDefinition>& doubanCatalogs() {
    static const std::vector<CatalogDefinition> list = {
        {"showing", "discover_dc_showing", "movie_showing", ""},
        {"hot", "discover_dc_hot", "movie_hot_gaia", "tv_hot"},
        {"top250", "discover_dc_top250", "movie_top250", ""},
        {"weekly", "discover_dc_weekly", "movie_weekly_best", "tv_chinese_best_weekly"},
        {"weekly_global", "discover_dc_weekly_global", "", "tv_global_best_weekly"},
        {"domestic", "discover_dc_domestic", "", "tv_domestic"},
        {"american", "discover_dc_american", "", "tv_american"},
        {"korean", "discover_dc_korean", "", "tv_korean"},
        {"japanese", "discover_dc_japanese", "", "tv_japanese"},
        {"variety", "discover_dc_variety", "", "tv_variety_show"},
        {"documentary", "discover_dc_documentary", "", "tv_documentary"},
    };
    return list;
}

const std::vector<CountryGroup>& countryGroups() {
    static const std::vector<CountryGroup> list = {
        {"all", "discover_country_all", ""},
        {"cn", "discover_country_cn", "CN|HK|TW"},
        {"jpkr", "discover_country_jpkr", "JP|KR"},
        {"west", "discover_country_west", "US|GB|FR|DE|ES|IT|CA|AU|NZ|SE|NO|DK|FI|NL|BE|CH|AT|PT|IE|GR|PL"},
        {"other", "discover_country_other",
         "IN|TH|TR|ID|PH|VN|MY|SG|PK|BD|IR|IL|EG|ZA|BR|MX|AR|CL|CO|PE|RU|UA|CZ|HU|RO|BG"},
    };
    return list;
}

const std::vector<YearChoice>& yearChoices() {
    static const std::vector<YearChoice> list = [] {
        // "all" has no bounds, so the browse request carries no year keys.
        std::vector<YearChoice> out{{"all", "discover_year_all", std::nullopt, std::nullopt}};
        for (int year = 2026; year >= 2021; --year)
            out.push_back({QString::number(year), "discover_year_" + QString::number(year), year, year});
        // Decades span ten years with both ends given: "90s" is 1990 to 1999. They may overlap the
        // single years above, as "2020s" does.
        for (const auto& [code, from] : std::vector<std::pair<QString, int>>{
                 {"2020s", 2020}, {"2010s", 2010}, {"2000s", 2000}, {"90s", 1990}, {"80s", 1980}, {"70s", 1970}, {"60s", 1960}})
            out.push_back({code, "discover_year_" + code, from, from + 9});
        return out;
    }();
    return list;
}

std::vector<SortOption> sortOptionsFor(const QString& mediaType) {
    // The values are sent as "sort_by" unchanged, so setMediaType has to rewrite a date sort when
    // the type changes.
    const QString date = mediaType == QLatin1String("tv") ? QStringLiteral("first_air_date") : QStringLiteral("primary_release_date");
    return {{QStringLiteral("popularity.desc"), QStringLiteral("discover_sort_popularity_desc")},
            {QStringLiteral("popularity.asc"), QStringLiteral("discover_sort_popularity_asc")},
            {date + QStringLiteral(".desc"), QStringLiteral("discover_sort_date_desc")},
            {date + QStringLiteral(".asc"), QStringLiteral("discover_sort_date_asc")},
            {QStringLiteral("vote_average.desc"), QStringLiteral("discover_sort_vote_desc")},
            {QStringLiteral("vote_average.asc"), QStringLiteral("discover_sort_vote_asc")}};
}

}  // namespace nas::discover
