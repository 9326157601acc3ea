#pragma once

// The fixed choice tables of the browse filters: catalogues, country groups and year ranges.

#include <QString>

#include <optional>
#include <vector>

namespace nas::discover {

struct CatalogDefinition {
    QString code;
    QString labelKey;
    QString movie;  // empty: no such catalogue for films
    QString tv;     // empty: no such catalogue for series

    const QString& valueFor(const QString& mediaType) const { return mediaType == QLatin1String("tv") ? tv : movie; }
};

struct CountryGroup {
    QString code;
    QString labelKey;
    QString regions;  // "|"-joined region codes; empty for "all"
};

struct YearChoice {
    QString code;
    QString labelKey;
    std::optional<int> from;
    std::optional<int> to;
};

struct SortOption {
    QString value;
    QString labelKey;
};

// The six sort choices for a media type (its date field is "first_air_date" for series, else the release date).
std::vector<SortOption> sortOptionsFor(const QString& mediaType);

const std::vector<CatalogDefinition>& tmdbCatalogs();
const std::vector<CatalogDefinition>& doubanCatalogs();
const std::vector<CountryGroup>& countryGroups();
const std::vector<YearChoice>& yearChoices();

}  // namespace nas::discover
