/*
 * Sends the online lyric search and the storing of a lyric to the server, and turns the JSON
 * answers into plain values. The real search work is in searchOrFailure: it trims the keyword,
 * posts it, finds the list in the answer and converts the elements. The search method awaits it
 * and flattens a failure into an empty list, so a caller that must tell "nothing found" from "no
 * answer" needs searchOrFailure.
 */
#include "features/music/shell/play_service/lyric_api_service.h"

#include "features/music/shell/compat/json_reader.h"

namespace nas::music {
namespace {

// A duration that is not a whole number, such as "3:25", becomes 0, the unknown length that
// isHighLyricMatch refuses.
LyricSearchItem lyricItemOf(const Json& json) {
    const JsonReader r(json);
    LyricSearchItem item{r.readString({"id"}), r.readString({"title"}), 0, r.readString({"lrc"}), r.readString({"artist"}),
                         r.readString({"album"})};
    bool ok = false;
    const qint64 duration = r.readString({"duration"}).toLongLong(&ok);
    item.duration = ok ? duration : 0;
    return item;
}

}  // namespace

LyricApiService& LyricApiService::instance() {
    static LyricApiService service;
    return service;
}

QCoro::Task<std::vector<LyricSearchItem>> LyricApiService::search(QString keyword) const {
    QCoro::Task<ApiResponse<std::vector<LyricSearchItem>>> asked = searchOrFailure(std::move(keyword));
    const ApiResponse<std::vector<LyricSearchItem>> answer = co_await std::move(asked);
    co_return answer.data.value_or(std::vector<LyricSearchItem>{});
}

QCoro::Task<ApiResponse<std::vector<LyricSearchItem>>> LyricApiService::searchOrFailure(QString keyword) const {
    using Answer = ApiResponse<std::vector<LyricSearchItem>>;
    const QString trimmed = keyword.trimmed();
    // A blank keyword counts as a success with no results, so no failure is shown for it.
    if (trimmed.isEmpty()) co_return Answer::success({});
    QCoro::Task<ApiResponse<Json>> sent = apiPost(QStringLiteral("/api/music/lyric/search"), Json{{"keyword", trimmed.toStdString()}},
                                                  AnswerShape::any);
    const ApiResponse<Json> answer = co_await std::move(sent);
    if (!answer.isSuccess) co_return answer.failureAs<std::vector<LyricSearchItem>>();
    std::vector<LyricSearchItem> items;
    // The answer is a list, or an object that holds it.
    const Json* list = answer.data ? &*answer.data : nullptr;
    // The pointer looks into answer, which stays in the coroutine frame until the loop is done. An
    // object without "list" makes it null, which ends as a successful empty result.
    if (list && list->is_object()) {
        const auto it = list->find("list");
        list = it != list->end() ? &*it : nullptr;
    }
    if (list && list->is_array())
        for (const Json& element : *list)
            if (element.is_object()) items.push_back(lyricItemOf(element));
    co_return Answer::success(std::move(items));
}

QCoro::Task<bool> LyricApiService::write(QString lyric, QString musicPath) const {
    const QString l = lyric.trimmed(), p = musicPath.trimmed();
    if (l.isEmpty() || p.isEmpty()) co_return false;
    QCoro::Task<ApiResponse<Json>> sent =
        apiPost(QStringLiteral("/api/music/lyric/set"), Json{{"music_path", p.toStdString()}, {"lrc", l.toStdString()}});
    const ApiResponse<Json> answer = co_await std::move(sent);
    co_return answer.isSuccess;
}

}  // namespace nas::music
