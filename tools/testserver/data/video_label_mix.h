#pragma once

#include <nlohmann/json.hpp>

#include <vector>

namespace testserver {

// Scraped genres and regions come in several forms from different scrapers: Chinese and English names, codes, long
// names and names holding a comma. The episodes of one show carry such a mix, so that the filter sheet groups them.
void mixVideoLabels(std::vector<nlohmann::ordered_json>& items);

}  // namespace testserver
