/*
 * Derives a performer's figures from the index alone, so the same index gives the same JSON.
 * Particular indexes are given odd types or values to exercise a client's parsing.
 */
#include "testserver/data/video_performer_facts.h"

namespace testserver {

std::string videoAvatarPath(size_t index) { return "/stand-in/video/avatar/" + std::to_string(index) + ".jpg"; }

nlohmann::ordered_json videoPerformerFacts(size_t index, const std::string& origin) {
    using Json = nlohmann::ordered_json;
    // Signed, so that the subtractions below go negative for large indexes instead of wrapping
    // round: index 15 gives a "hot" of "-5".
    const auto i = std::int64_t(index);
    // Index 1, for example, gets an unwatchedCount of "3" and a heightCm of "158", both as text,
    // while index 2 gets the numbers 6 and 158.
    Json facts = {{"avatarUrl", index == 3 ? "smb://nas/avatars/3.jpg" : origin + videoAvatarPath(index)},
                  {"unwatchedCount", index % 2 ? Json(std::to_string(i * 3)) : Json(i * 3)},
                  {"latestCreateTime", 1765000000 - i * 86400},
                  {"hot", Json(std::to_string(100 - i * 7))},
                  {"hotTotal", 1000 - i * 50},
                  {"scoreAvg", 4.5 - double(i) * 0.25},
                  {"heightCm", index == 1 ? Json("158") : Json(150 + i * 4)},
                  {"weightKg", 45 + i},
                  {"bust", 80 + i},
                  {"waist", index == 2 ? 0 : 58 + i},
                  {"cup", std::string(1, char('B' + index % 4))},
                  {"birthday", "199" + std::to_string(index) + "-0" + std::to_string(1 + index % 9) + "-15"},
                  {"birthplace", index % 2 ? "Harbour Town" : "Hill Village"}};
    if (index % 2) facts["hips"] = 86 + i;  // the older key
    else facts["hip"] = 86 + i;
    if (index == 2) facts["coverItem"] = Json{{"id", 5}, {"title", nullptr}};  // not a readable video item
    return facts;
}

}  // namespace testserver
