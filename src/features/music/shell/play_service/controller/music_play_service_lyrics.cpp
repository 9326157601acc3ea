// The player service's track details and lyrics: the fuller record and stored lyric of each entry it moves to,
// the one automatic lyric search per song, and lyrics chosen by hand.
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "features/music/shell/play_service/lyric_api_service.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/detached_task.h"

#include <QPointer>

namespace nas::music {

// Fills in the fuller record and lyric of one queue entry, from the caches when both are known,
// else from the server. It works on a copy of the entry, because the queue can be replaced while
// the answer is awaited. An entry without a path only clears the lyric shown.
QCoro::Task<void> MusicPlayServiceController::_refreshDetailForIndex(int index) {
    if (index < 0 || index >= int(_playlist.size())) co_return;
    const MusicListItem entry = _playlist[std::size_t(index)];
    const QString path = entry.playablePath().trimmed();
    if (path.isEmpty()) {
        if (index == _currentIndex) _setLyricText(QString());
        co_return;
    }
    const auto service = MusicListApiService::instance();
    // Series entries and ids below 1 are reported by path alone.
    const std::optional<qint64> historyId = entry.isSeries() || entry.id < 1 ? std::nullopt : std::optional<qint64>(entry.id);
    // Runs beside the lookup and its answer is ignored. The lambda captures nothing and takes its
    // values as parameters, so they live in the coroutine's own frame after this statement ends.
    runDetached([](std::shared_ptr<MusicListApiService> s, QString p, std::optional<qint64> id) -> QCoro::Task<void> {
        QCoro::Task<ApiResponse<Json>> sent = s->refreshHistory(p, id);
        co_await std::move(sent);
    }(service, path, historyId));

    // The bounds are checked on each call, since the queue may have shrunk during the wait. The
    // merged record can carry another id, so the id lookup is emptied before the change is
    // announced.
    const auto replaceEntry = [this](int i, const MusicListItem& merged) {
        if (i < 0 || i >= int(_playlist.size())) return;
        _playlist[std::size_t(i)] = merged;
        _firstIndexById.clear();
        emit playlistChanged();
    };

    // Both caches must know the path. An answer without an item fills only the lyric cache, so
    // that path is asked again next time.
    if (_lyricCache.contains(path) && _detailCache.contains(path)) {
        replaceEntry(index, _mergeDetail(_detailCache.value(path), entry));
        if (index == _currentIndex) {
            const QString lyric = _lyricCache.value(path).trimmed();
            _setLyricText(lyric);
            if (lyric.isEmpty()) runDetached(_tryAutoSetLyricIfNoLyric(path, entry));
        }
        co_return;
    }
    // Numbers each server lookup, so that an answer overtaken by a later lookup is dropped below.
    const quint64 seq = ++_detailRequestSeq;
    QPointer<MusicPlayServiceController> self(this);
    QCoro::Task<ApiResponse<Json>> asked = service->getDetailByPath(path);
    const ApiResponse<Json> answer = co_await std::move(asked);
    // The pointer is tested first, because the other two conditions read members of an object that
    // may be gone.
    if (!self || _closed || seq != _detailRequestSeq) co_return;
    // The entry may have moved or gone while the answer was on its way.
    const bool stillThere = index < int(_playlist.size()) && _playlist[std::size_t(index)].playablePath().trimmed() == path;
    if (!answer.isSuccess || !answer.data) {
        if (index == _currentIndex) _setLyricText(QString());
        co_return;
    }
    const Json& data = *answer.data;
    const auto lyricValue = data.is_object() ? data.find("lyrics") : data.end();
    const QString lyric = data.is_object() && lyricValue != data.end() && !lyricValue->is_null() ? lenient::jsonText(*lyricValue).trimmed() : QString();
    if (data.is_object()) {
        const auto item = data.find("item");
        if (item != data.end() && item->is_object()) {
            const MusicListItem detail = MusicListItem::fromJson(*item);
            if (stillThere) replaceEntry(index, _mergeDetail(detail, entry));
            _detailCache.insert(path, detail);
        }
    }
    // An empty lyric is stored too: it records that the server had none.
    _lyricCache.insert(path, lyric);
    if (index == _currentIndex) {
        _setLyricText(lyric);
        if (lyric.isEmpty()) runDetached(_tryAutoSetLyricIfNoLyric(path, entry));
    }
}

MusicListItem MusicPlayServiceController::_mergeDetail(const MusicListItem& detail, const MusicListItem& entry) const {
    MusicListItem merged = detail.copyWith(entry.isFavorite);
    // The favourite mark comes from the queue entry, not from the detail record. An ordinary
    // library entry needs nothing more than its own file flag restored.
    if (!entry.isFromFile && entry.showType.trimmed().toLower() != QLatin1String("file_browser")) {
        merged.isFromFile = entry.isFromFile;
        return merged;
    }
    // Songs reached through the file browser stay path-based.
    return merged.copyWith(entry.isFavorite, 0, true, entry.showType);
}

QCoro::Task<void> MusicPlayServiceController::_tryAutoSetLyricIfNoLyric(QString path, MusicListItem entry) {
    const QString p = path.trimmed();
    if (p.isEmpty() || _autoLyricTried.contains(p) || !_lyricCache.value(p).trimmed().isEmpty()) co_return;
    qint64 durationMs = 0;
    // The player's measured length wins once it reaches a millisecond. Otherwise the entry's
    // length in seconds is used, so 215 becomes 215000.
    if (_duration >= std::chrono::milliseconds(1)) durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(_duration).count();
    else if (entry.duration > 0) durationMs = entry.duration * 1000;
    // Matching needs a length. Leaving before the path is marked as tried keeps a later attempt
    // possible.
    if (durationMs == 0) co_return;
    const QString keyword = buildLyricKeyword(entry, p);
    if (keyword.isEmpty()) co_return;
    // Marked before the wait, so a second call for the same path stops at the guard above, both
    // during the search and after one without a match.
    _autoLyricTried.insert(p);
    QPointer<MusicPlayServiceController> self(this);
    QCoro::Task<std::vector<LyricSearchItem>> searching = LyricApiService::instance().search(keyword);
    const std::vector<LyricSearchItem> results = co_await std::move(searching);
    if (!self || _closed) co_return;
    const QString stem = normalizeLyricText(lyricFileStem(p));
    // The first result that passes is taken, in the order the search returned them.
    const auto match = std::find_if(results.begin(), results.end(), [&](const LyricSearchItem& r) { return isHighLyricMatch(r, durationMs, stem); });
    if (match == results.end()) co_return;
    const QString lyric = match->lrc.trimmed();
    if (lyric.isEmpty()) co_return;
    QCoro::Task<bool> writing = LyricApiService::instance().write(lyric, p);
    const bool stored = co_await std::move(writing);
    // Shown only after the write reported success, so the screen does not get ahead of the stored
    // lyric.
    if (self && !_closed && stored) applyLyricOverride(p, lyric);
}

// The cache is updated whichever song is current, but the visible text changes only when the path
// is the current entry's. An empty lyric clears it.
void MusicPlayServiceController::applyLyricOverride(const QString& path, const QString& lyric) {
    const QString p = path.trimmed();
    if (p.isEmpty()) return;
    const QString text = lyric.trimmed();
    _lyricCache.insert(p, text);
    if (_currentIndex >= 0 && _currentIndex < int(_playlist.size()) && _playlist[std::size_t(_currentIndex)].playablePath().trimmed() == p)
        _setLyricText(text);
}

}  // namespace nas::music
