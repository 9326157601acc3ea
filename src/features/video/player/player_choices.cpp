// Subtitles, audio tracks and the related-files playlist of the player page.
#include "features/video/player/player_page_state.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/player/mpv_player.h"
#include "core/related_files.h"
#include "core/subtitles.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/models/video_series.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace nas {

// The text is also empty when no subtitle is chosen or the chosen one has no cues.
QString PlayerPageState::activeCueText() const {
    // A cue waits for its picture: words alone over black (or over the frame of before) are no subtitle.
    return cueLayerOn() && !_awaitingFrame ? _cues.activeText(absPositionMs()) : QString();
}

// `_applySubtitle` sets and clears the name and the cues together; the second test covers a chosen
// file that holds no cues.
bool PlayerPageState::cueLayerOn() const { return _subtitleName.has_value() && !_cues.isEmpty(); }

// Fetches the item's subtitle list, then applies the one that matches the stored preference. A
// failed request ends quietly and leaves the list as it was.
QCoro::Task<void> PlayerPageState::_loadSubtitles() {
    if (_args.itemId.isEmpty()) co_return;
    QPointer<PlayerPageState> self(this);
    std::optional<VideoSubtitleFile> pick;
    try {
        auto client = _env.session->clientPtr();
        QCoro::Task<VideoSubtitleListResponse> ask = client->videoSubtitles(_args.itemId);
        VideoSubtitleListResponse answer = co_await std::move(ask);
        // The object may be destroyed or closed during the wait. `self` is tested first, because
        // reading `_closed` needs a living object.
        if (!self || _closed) co_return;
        _subtitles = std::move(answer.items);
        emit changed();
        // A subtitle already in the picture is not drawn a second time.
        if (!_burnedSubtitle) pick = pickSubtitle(_subtitles, VideoSubtitlePrefs(*_env.settings).preferred());
    } catch (...) {
        co_return;
    }
    if (!pick) co_return;
    QCoro::Task<void> apply = _applySubtitle(pick);
    co_await std::move(apply);
}

// Loads and shows one subtitle, or turns subtitles off for none. Each call takes a new number: if
// A is chosen as 1 and B as 2, A's late answer finds 2 in `_subtitleChoice` and is dropped.
QCoro::Task<void> PlayerPageState::_applySubtitle(std::optional<VideoSubtitleFile> file) {
    QPointer<PlayerPageState> self(this);
    // Only the newest choice is applied when its cues arrive.
    const quint64 choice = ++_subtitleChoice;
    // Turning off has already raised the number too, so a load still under way cannot bring its
    // subtitle back.
    if (!file) {
        _subtitleName.reset();
        _cues = CueIndex();
        emit changed();
        co_return;
    }
    std::exception_ptr failure;
    try {
        auto client = _env.session->clientPtr();
        QCoro::Task<VideoSubtitleResponse> ask = client->videoSubtitle(_args.itemId, file->name);
        VideoSubtitleResponse answer = co_await std::move(ask);
        if (!self || _closed || choice != _subtitleChoice) co_return;
        // Name and cues change only once the answer is there, so the former subtitle stays on
        // screen during the load and after a failure.
        _subtitleName = file->name;
        _cues = CueIndex(std::move(answer.cues));
        emit changed();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && !_closed && choice == _subtitleChoice)
        emit snack(ui::TextSource([failure] { return nas::tr(QStringLiteral("video.subtitleFailed"), {{QStringLiteral("error"), errorMessageOf(failure)}}); }), true);
}

std::optional<VideoSubtitleFile> PlayerPageState::findSub(const QString& name) const {
    for (const auto& f : _subtitles)
        if (f.name == name) return f;
    return std::nullopt;
}

// `value` is "off", "auto" or the name of a listed file. Stores the matching preference first,
// then applies the file; "off" leaves `file` empty, which clears the cues.
QCoro::Task<void> PlayerPageState::chooseSubtitleValue(QString value) {
    QPointer<PlayerPageState> self(this);
    QString preference;
    std::optional<VideoSubtitleFile> file;
    if (value == QLatin1String("off")) {
        preference = value;
    } else if (value == QLatin1String("auto")) {
        preference = value;
        // "auto" takes the first listed file; with an empty list no file is set and subtitles go
        // off.
        if (!_subtitles.empty()) file = _subtitles.front();
    } else {
        file = findSub(value);
        // Stores the file's language, not its name, so that the preference can match files of
        // other items; a file without a language stores "auto".
        preference = file && file->lang && !file->lang->isEmpty() ? *file->lang : QStringLiteral("auto");
    }
    // The preference is kept even when the cues then fail to load.
    VideoSubtitlePrefs prefs(*_env.settings);
    QCoro::Task<void> store = prefs.set(preference);
    co_await std::move(store);
    if (!self) co_return;
    QCoro::Task<void> apply = _applySubtitle(file);
    co_await std::move(apply);
}

// Prefers the language, unless it is missing, empty or "und". Otherwise an embedded track is
// numbered from one, so "#embedded:0" is shown as 1, and any other file goes by its name.
QString PlayerPageState::subLabel(const VideoSubtitleFile& file) {
    if (file.lang && !file.lang->isEmpty() && file.lang->toLower() != QLatin1String("und")) return *file.lang;
    static const QRegularExpression embedded(QStringLiteral("^#embedded:(\\d+)$"));
    if (const auto m = embedded.match(file.name); m.hasMatch())
        return nas::tr(QStringLiteral("player.embeddedSubtitle"), {{QStringLiteral("n"), QString::number(m.captured(1).toLongLong() + 1)}});
    return file.name;
}

QCoro::Task<void> PlayerPageState::_loadAudioTracks() {
    if (_args.itemId.isEmpty()) co_return;
    QPointer<PlayerPageState> self(this);
    try {
        auto client = _env.session->clientPtr();
        QCoro::Task<VideoAudioTracksResponse> ask = client->videoAudioTracks(_args.itemId);
        const VideoAudioTracksResponse answer = co_await std::move(ask);
        // An empty answer leaves `_audioTracks` untouched, and while that is empty `chooseAudio`
        // works with the player's own tracks.
        if (!self || _closed || answer.items.empty()) co_return;
        // One row per server index: a repeated index would be two rows choosing the same track.
        std::set<qint64> seen;
        _audioTracks.clear();
        // The first track with an index is kept and later ones with the same index are skipped;
        // the server's order stays.
        for (const auto& track : answer.items)
            if (seen.insert(track.index).second) _audioTracks.push_back(track);
        emit changed();
    } catch (...) {
        // Without the server's list the menu offers the tracks the player itself finds in the stream.
    }
}

// What `value` means depends on `_audioTracks`: with a server list it is the server's track index
// and needs a new play session, without one it is a position among the player's audio tracks and
// switches directly.
QCoro::Task<void> PlayerPageState::chooseAudio(qint64 value) {
    if (_closed) co_return;
    if (_audioTracks.empty()) {
        QList<MpvTrack> audio;
        for (const MpvTrack& t : _player->tracks())
            if (t.type == QLatin1String("audio")) audio.append(t);
        // Turns the position into the player's id: with one video track followed by two audio
        // tracks, value 1 picks the second audio track. A position outside the list does nothing.
        if (value >= 0 && value < audio.size()) _player->selectAudioTrack(audio[value].id);
        co_return;
    }
    if (value == _audioIndex) co_return;
    QPointer<PlayerPageState> self(this);
    const qint64 previous = _audioIndex;
    _audioIndex = value;
    const qint64 position = absPositionMs();
    // Marks this switch as the newest. Another audio switch or `playOther` takes a further
    // generation, and `current(generation)` then tells this one that it is outdated.
    const quint64 generation = nextGeneration();
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> play = _playSession(position, generation);
        co_await std::move(play);
    } catch (...) {
        failure = std::current_exception();
    }
    // A switch that has been overtaken must not restore its index, as that would overwrite the
    // newer choice.
    if (!failure || !self || !current(generation)) co_return;
    // The old stream plays on: the index goes back to the track that is heard.
    _audioIndex = previous;
    emit changed();
    emit snack(ui::TextSource([failure] { return nas::tr(QStringLiteral("player.switchFailed"), {{QStringLiteral("error"), errorMessageOf(failure)}}); }), false);
}

// Builds the playlist in one of two ways: an item with a series gets that series' items, and any
// other gets the videos in its folder whose names match its prefix. A failure on the way leaves
// the playlist as it was.
QCoro::Task<void> PlayerPageState::_loadPlaylist() {
    if (_args.itemId.isEmpty()) co_return;
    QPointer<PlayerPageState> self(this);
    try {
        auto client = _env.session->clientPtr();
        QCoro::Task<VideoItem> askItem = client->videoItem(_args.itemId);
        const VideoItem item = co_await std::move(askItem);
        if (!self || _closed) co_return;
        const QString series = item.series.value_or(QString()).trimmed();
        if (!series.isEmpty()) {
            QCoro::Task<VideoSeriesItemsResponse> askSeries = client->videoSeriesItems(series, item.libraryId, 500);
            VideoSeriesItemsResponse answer = co_await std::move(askSeries);
            if (self) _setPlaylist(std::move(answer.items), true);
            co_return;
        }
        const QString dir = relatedDir(item.path);
        const std::optional<QString> prefix = relatedPrefix(relatedBasename(item.path));
        if (dir.isEmpty() || !prefix) co_return;
        VideoListOptions folder;
        folder.mediaType = QStringLiteral("video");
        folder.folderPath = dir;
        folder.folderMode = QStringLiteral("exact");
        // Stays empty only if the folder request failed. A listing that succeeds without entries
        // is an answer and does not start the search.
        std::optional<VideoListResponse> list;
        try {
            QCoro::Task<VideoListResponse> askFolder = client->videoList(item.libraryId, 200, folder);
            list = co_await std::move(askFolder);
        } catch (...) {
            // A search below stands in for the folder's listing.
        }
        if (!list) {
            VideoListOptions search;
            search.mediaType = QStringLiteral("video");
            search.q = *prefix;
            QCoro::Task<VideoListResponse> askSearch = client->videoList(item.libraryId, 200, search);
            list = co_await std::move(askSearch);
        }
        if (!self || _closed) co_return;
        std::vector<VideoItem> related;
        // The search is not limited to the folder, so its results are checked for folder and name
        // here; the folder listing passes through the same filter. Folders are compared without
        // regard to case.
        for (auto& entry : list->items)
            if (relatedDir(entry.path).toLower() == dir.toLower() && relatedMatches(*prefix, relatedBasename(entry.path)))
                related.push_back(std::move(entry));
        // Sorts by file name; entries that compare equal keep the order the server gave them.
        std::stable_sort(related.begin(), related.end(), [](const VideoItem& a, const VideoItem& b) {
            return compareRelatedNames(relatedBasename(a.path), relatedBasename(b.path)) < 0;
        });
        _setPlaylist(std::move(related), false);
    } catch (...) {
        // No playlist.
    }
}

// Accepts a list only if it has at least two items and contains the one playing, since a position
// to step from is needed. Otherwise the present playlist stays.
void PlayerPageState::_setPlaylist(std::vector<VideoItem> items, bool series) {
    if (_closed || items.size() < 2) return;
    if (std::none_of(items.begin(), items.end(), [this](const VideoItem& i) { return i.id == _args.itemId; })) return;
    _playlist = std::move(items);
    _playlistIsSeries = series;
    emit changed();
}

// Gives -1 when the item is not in the playlist, including when there is none; `playAdjacent`
// stops on that.
int PlayerPageState::currentPlaylistIndex() const {
    for (size_t i = 0; i < _playlist.size(); ++i)
        if (_playlist[i].id == _args.itemId) return int(i);
    return -1;
}

// In a series, season 2 and episode 5 give "S2 · E5", and episode 5 without a season gives "E5".
// An item without an episode, or from a folder playlist, shows its file name.
QString PlayerPageState::playlistSubtitle(const VideoItem& item) const {
    if (_playlistIsSeries && item.episode) {
        if (item.season) return QStringLiteral("S%1 · E%2").arg(*item.season).arg(*item.episode);
        return QStringLiteral("E%1").arg(*item.episode);
    }
    return relatedBasename(item.path);
}

// Asks for the item's stream address and emits the arguments for a page that replaces this one;
// `_args` itself is not changed. If the request fails, this page remains and shows a message.
QCoro::Task<void> PlayerPageState::playOther(VideoItem item) {
    if (_closed) co_return;
    QPointer<PlayerPageState> self(this);
    const quint64 generation = nextGeneration();
    std::exception_ptr failure;
    try {
        auto client = _env.session->clientPtr();
        QCoro::Task<VideoStreamUrlResponse> ask = client->videoStreamUrl(item.id);
        const VideoStreamUrlResponse answer = co_await std::move(ask);
        // A newer switch may have started while the address was fetched; its choice must not be
        // replaced by this older one.
        if (!self || !current(generation)) co_return;
        PlayerPageArgs next;
        next.url = resolve(answer.url, "playlist");
        next.title = item.title;
        next.itemId = item.id;
        if (answer.compat) next.compat = answer.compat->json();
        next.durationMs = item.durationMs;
        next.size = item.size;
        emit replaceRequested(next);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && !_closed)
        emit snack(ui::TextSource([failure] { return nas::tr(QStringLiteral("player.switchFailed"), {{QStringLiteral("error"), errorMessageOf(failure)}}); }), false);
}

// Steps by `step` from the current item without wrapping: in a list of three, +1 from index 2
// gives 3 and does nothing, as does -1 from index 0.
void PlayerPageState::playAdjacent(int step) {
    const int index = currentPlaylistIndex();
    if (index < 0) return;
    const int target = index + step;
    if (target < 0 || target >= int(_playlist.size())) return;
    // The item is passed by value, so the running task does not depend on `_playlist` staying
    // unchanged.
    runDetached(playOther(_playlist[size_t(target)]));
}

}  // namespace nas
