/*
 * Overwrites genres and regions on the episodes of one show, cycling through lists of different
 * spellings.
 */
#include "testserver/data/video_label_mix.h"

#include <string>

namespace testserver {

void mixVideoLabels(std::vector<nlohmann::ordered_json>& items) {
    using Json = nlohmann::ordered_json;
    const Json genres[] = {Json::array({"剧情片", "Sci-Fi & Fantasy"}), Json::array({"剧情", "科幻"}), Json::array({"Drama", "Sci-Fi"})};
    const Json regions[] = {Json::array({"USA"}), Json::array({"美国"}), Json::array({"Hong Kong, China"}), Json::array({"中国香港"}),
                            Json::array({"United States of America", "HK"})};
    int n = 0;
    for (auto& item : items) {
        // The type test must come first: get would throw on a null series.
        if (!item["series"].is_string() || item["series"].get<std::string>() != "Paper Moons") continue;
        // The counter moves only on matching episodes. As 3 and 5 share no factor, fifteen
        // episodes cover every pairing of the two lists.
        item["genres"] = genres[n % 3];
        item["regions"] = regions[n % 5];
        ++n;
    }
}

}  // namespace testserver
