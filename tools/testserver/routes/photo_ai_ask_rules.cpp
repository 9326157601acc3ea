/*
 * Answers a question about the photo library by looking for fixed words in it, without any model.
 * The question is lower-cased and its language detected once, then the rules are tried in a fixed
 * order and the first whose words occur gives the answer. Each rule computes its figures afresh
 * from the library or the face clusters and words them in the detected language. Nothing is stored
 * between questions, and a question that matches no rule yields no value, which leaves the caller
 * to decide what to say.
 */
#include "photo_ai_ask_rules.h"

#include <algorithm>
#include <map>
#include <set>

namespace testserver::photo_ai {
namespace {

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool hasAny(const std::string& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return has(text, w); });
}

// Any byte of a multi-byte UTF-8 sequence: the question is not plain English.
bool askedInChinese(const std::string& question) {
    return std::any_of(question.begin(), question.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

// The scene string does double duty: it is the English word looked for in the question and the
// label compared with a photo's scenes. The first Chinese word is also the one printed in a
// Chinese answer.
struct SceneWords {
    const char* scene;
    std::initializer_list<const char*> chinese;
};

const SceneWords kScenes[] = {
    {"beach", {"海边", "海滩", "沙滩"}}, {"mountain", {"山"}},  {"food", {"美食", "食物"}}, {"cat", {"猫"}},
    {"dog", {"狗"}},                     {"sunset", {"日落", "夕阳"}}, {"city", {"城市", "街景"}}, {"snow", {"雪"}},
    {"flower", {"花"}},                  {"document", {"文档", "文件"}},
};

// The first row of kScenes that matches decides, so a question naming both beach and snow counts
// beach. A scene without photos still gives an answer with 0. A question with "沙滩" is answered
// with "海边", the first word of that row.
std::optional<std::string> sceneCount(const PhotoLibrary& lib, const std::string& q, bool zh) {
    for (const auto& words : kScenes) {
        if (!has(q, words.scene) && !hasAny(q, words.chinese)) continue;
        const auto n = std::count_if(lib.items.begin(), lib.items.end(), [&](const PhotoEntry& p) {
            return !p.trashed && std::find(p.scenes.begin(), p.scenes.end(), words.scene) != p.scenes.end();
        });
        const std::string count = std::to_string(n);
        return zh ? "共有 " + count + " 张" + *words.chinese.begin() + "的照片" : count + " photos show " + words.scene;
    }
    return std::nullopt;
}

std::string joined(const std::set<std::string>& values) {
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : ", ") + v;
    return out;
}

// The year comes from photoToday, not directly from the system clock. The set removes repeated
// cities and lists them in byte order, not in order of travel.
std::string lastYearPlaces(const PhotoAiState& ai, const PhotoLibrary& lib, bool zh) {
    const int year = photoToday(ai).year() - 1;
    std::set<std::string> cities;
    for (const auto& e : lib.items)
        if (!e.trashed && !e.city.empty() && yearOf(e.takenAt) == year) cities.insert(e.city);
    if (cities.empty()) return zh ? std::to_string(year) + " 年没有带地点的照片" : "No photos with a place in " + std::to_string(year);
    return zh ? std::to_string(year) + " 年去过：" + joined(cities) : "In " + std::to_string(year) + " you were in " + joined(cities);
}

std::string mostSeenPerson(const PhotoAiState& ai, bool zh) {
    const StandInCluster* top = nullptr;
    std::int64_t topSize = 0;
    for (const auto& cl : ai.clusters) {
        const std::int64_t size = clusterSize(ai, cl.id);
        // The strict comparison keeps the earlier cluster on a tie and passes over named clusters
        // of size 0.
        if (!cl.name.empty() && size > topSize) top = &cl, topSize = size;
    }
    if (!top) return zh ? "还没有命名的人物" : "Nobody has been named yet";
    const std::string count = std::to_string(topSize);
    return zh ? top->name + " 出现最多，共 " + count + " 张" : top->name + " appears most, in " + count + " photos";
}

std::string busiestMonth(const PhotoLibrary& lib, bool zh) {
    std::map<std::string, std::int64_t> byMonth;
    // The first seven characters of a day such as 2024-05-17 give the month key 2024-05. Keys in
    // that form sort by time, and max_element returns the first maximum, so the earlier month wins
    // a tie.
    for (const auto& e : lib.items)
        if (!e.trashed) ++byMonth[dayOf(e.takenAt).substr(0, 7)];
    const auto top = std::max_element(byMonth.begin(), byMonth.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (top == byMonth.end()) return zh ? "图库里还没有照片" : "The library holds no photos yet";
    const std::string count = std::to_string(top->second);
    return zh ? top->first + " 拍得最多，共 " + count + " 张" : "Most photos were taken in " + top->first + ": " + count;
}

}  // namespace

std::optional<std::string> ruleAnswer(const PhotoAiState& ai, const PhotoLibrary& lib, const std::string& question) {
    std::string q = question;
    // Bytes from 0x80 up are left alone, since lower-casing them one by one could damage the UTF-8
    // text that the Chinese words are matched against.
    std::transform(q.begin(), q.end(), q.begin(), [](unsigned char c) { return c < 0x80 ? char(std::tolower(c)) : char(c); });
    const bool zh = askedInChinese(q);
    // Scene words come first: "where is the beach" gets the beach count, not last year's places.
    if (auto answer = sceneCount(lib, q, zh)) return answer;
    if (hasAny(q, {"travel", "where", "去了哪", "哪些地方", "去过"})) return lastYearPlaces(ai, lib, zh);
    if (hasAny(q, {"who", "谁"})) return mostSeenPerson(ai, zh);
    if (hasAny(q, {"when", "什么时候", "哪个月"})) return busiestMonth(lib, zh);
    return std::nullopt;
}

}  // namespace testserver::photo_ai
