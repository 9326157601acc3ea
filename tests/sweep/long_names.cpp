#include "long_names.h"

#include "features/files/files_page.h"
#include "shell/app_shell.h"
#include "support/run_task.h"
#include "testserver/data/music_compat_library.h"
#include "testserver/data/news_podcast.h"
#include "testserver/data/photo_library.h"
#include "testserver/data/video_library.h"
#include "testserver/data/watch_list.h"
#include "testserver/file_tree.h"
#include "testserver/routes/accounts_book.h"
#include "testserver/routes/photo_route_support.h"
#include "testserver/test_server.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

namespace nas::sweep {
namespace {

// Names of 60 characters or near it; the language check reads the names of this file as the stand-in's own.
constexpr auto kLongFolder = "港湾灯火HarborLights夜航档案_Nightfall2024第三季完整版DirectorsCut导演剪辑UHD";
constexpr auto kLongFile = "北岸相册NorthShoreAlbum_2019至2024年夏日旅行FamilyTrip与海边SeasideMemories.mkv";
constexpr auto kLongSpacedFile = "Harbor Lights at Midnight 港湾灯火 夜航档案 the complete third season 完整版.flac";
constexpr auto kManyFolder = "二百五十个文件的文件夹_AFolderOfTwoHundredAndFiftyFiles_批量导入";
constexpr auto kLongUser = "northshore_家庭媒体中心管理员_livingroom_mediaplayer_2024";
constexpr auto kLongAlbum = "北岸相册_NorthShoreAlbum_2019至2024年夏日旅行FamilyTrip与海边SeasideMemories";
constexpr auto kLongToken = "客厅播放器LivingRoomPlayer_北岸家庭媒体中心NorthShoreMediaCentre长期令牌";
constexpr auto kLongFilm = "港湾灯火HarborLights夜航档案_TheNightfallChronicles第三部完整导演剪辑版UHD";
constexpr auto kLongTrack = "北岸夜曲NorthShoreNocturne_第二乐章SecondMovement现场录音LiveAtHarborHall";
constexpr auto kLongMusicAlbum = "港湾音乐厅HarborHall现场全集_TheCompleteLiveRecordings2019至2024年珍藏版";
constexpr auto kLongEpisode = "AI早报第四十五期_MorningBriefingNo45关于港湾城市的长名称测试LongTitleEdition";
// Tracker releases as sites name them, and the reasons a filter gives for leaving one out (a known reason with the
// word it matched, and one the client does not know, shown as the server wrote it).
constexpr const char* kLongReleases[] = {"港湾灯火HarborLights夜航档案.S03.2160p.BluRay.DV-北岸字幕组NorthShoreSubs",
                                         "北岸夜曲NorthShoreNocturne.2019.1080p.WEB-DL.H265-港湾影视HarborFilm"};
constexpr const char* kLongExclusions[] = {"EXCLUDED_KEYWORD: 枪版CAM_TeleSync抢先版HDTS_港湾灯火HarborLights夜航档案第三季非官方录制版本不收录",
                                           "RULE_MISMATCH: 本站要求官方字幕OfficialSubtitlesOnly_此资源仅含机翻字幕MachineSubs"};
constexpr int kManyFiles = 250;
constexpr std::int64_t kTakenAt = 1700000000000;

void seedFiles(testserver::TestServer& server) {
    auto& tree = server.state().slot<testserver::FileTree>();
    tree.mkdirs(std::string("/") + kLongFolder);
    tree.writeFile(std::string("/") + kLongFile, std::string(4096, '\x11'), kTakenAt);
    tree.writeFile(std::string("/") + kLongSpacedFile, std::string(2048, '\x22'), kTakenAt + 1000);
    const std::string many = std::string("/") + kManyFolder;
    tree.mkdirs(many);
    for (int i = 0; i < kManyFiles; ++i)
        tree.writeFile(many + '/' + std::to_string(1000 + i) + ' ' + kLongFile, std::string(64 + i, '\x33'), kTakenAt + i * 1000);
}

void seedAlbum(testserver::TestServer& server) {
    auto& photos = server.state().slot<testserver::photo::PhotoState>();
    auto& library = server.state().slot<testserver::PhotoLibrary>();
    const std::string id = "album-long-name";
    testserver::photo::Album album{id, kLongAlbum, std::string(kLongFolder), std::nullopt, 5, testserver::Json::array(), 1765000000};
    for (std::size_t i = 0; i < 3 && i < library.items.size(); ++i) library.items[i].albumIds.push_back(id);
    photos.albums.insert(photos.albums.begin(), std::move(album));
}

// A film of the movie library with a long title, newest, so that it stands first in the library's grid.
void seedFilm(testserver::TestServer& server) {
    auto& library = server.state().slot<testserver::VideoLibrary>();
    const auto film = std::find_if(library.items.begin(), library.items.end(), [](const testserver::VideoLibrary::Json& item) { return item.value("libraryId", "") == "lib-movie"; });
    if (film == library.items.end()) return;
    testserver::VideoLibrary::Json copy = *film;
    copy["id"] = "m-long-name";
    copy["title"] = kLongFilm;
    copy["originalName"] = kLongFilm;
    library.createdAt["m-long-name"] = library.createdAt[(*film)["id"].get<std::string>()] + 1;
    library.items.insert(library.items.begin(), std::move(copy));
}

// The album first in the albums' grid, named long: the grid lists the albums with the most songs first, and of
// those the one whose songs come first.
void seedMusicAlbum(testserver::MusicCompatLibrary& library) {
    const auto listed = [](const testserver::CompatTrack& t) { return t.id > 0 && t.showType.empty() && !t.album.empty(); };
    std::map<std::string, int> counts;
    int most = 0;
    for (const auto& t : library.tracks)
        if (listed(t)) most = std::max(most, ++counts[t.album]);
    const auto first = std::find_if(library.tracks.begin(), library.tracks.end(), [&](const auto& t) { return listed(t) && counts[t.album] == most; });
    if (first == library.tracks.end()) return;
    const std::string name = first->album;
    for (auto& t : library.tracks)
        if (t.album == name) t.album = kLongMusicAlbum;
}

// A song with a long title and file name, first in the songs list, and an album with a long name.
void seedTrack(testserver::TestServer& server) {
    auto& library = server.state().slot<testserver::MusicCompatLibrary>();
    seedMusicAlbum(library);
    const auto song = std::find_if(library.tracks.begin(), library.tracks.end(), [](const testserver::CompatTrack& t) { return t.id > 0 && t.showType.empty(); });
    if (song == library.tracks.end()) return;
    testserver::CompatTrack copy = *song;
    std::int64_t last = 0;
    for (const auto& t : library.tracks) last = std::max(last, t.id);
    copy.id = last + 1;
    copy.title = kLongTrack;
    copy.filename = std::string(kLongTrack) + "." + copy.ext;
    library.tracks.insert(library.tracks.begin(), std::move(copy));
}

// A podcast episode with a long title, newest.
void seedEpisode(testserver::TestServer& server) {
    auto& podcast = server.state().slot<testserver::NewsPodcast>();
    if (podcast.episodes.empty()) return;
    testserver::PodcastEpisode copy = podcast.episodes.front();
    copy.id = "ep-long-name";
    copy.title = kLongEpisode;
    copy.createdAt += 60;
    podcast.episodes.insert(podcast.episodes.begin(), std::move(copy));
}

// A tracker search answers these releases, as many left out by the filter as kept, each with a long reason.
void seedReleases(testserver::TestServer& server) {
    auto& knobs = server.state().slot<testserver::TrackerKnobs>();
    knobs.previewResults = 3;
    knobs.releaseTitles.assign(std::begin(kLongReleases), std::end(kLongReleases));
    knobs.excludedReasons.assign(std::begin(kLongExclusions), std::end(kLongExclusions));
}

// The folder of 250 files, opened as a tap on it opens it.
bool openManyFolder(AppShell& shell) {
    QWidget* app = shell.pageFor(QStringLiteral("files"));
    auto* page = qobject_cast<FilesPage*>(app);
    if (!page && app) page = app->findChild<FilesPage*>();
    if (!page) return false;
    const QString name = QString::fromUtf8(kManyFolder);
    const auto listed = [&] {
        for (const FilesListItem& entry : page->entries())
            if (entry.name == name) return true;
        return false;
    };
    // Left open by the visit before (in the other language): up to the top again, where a user finds it.
    if (!test::spinUntil([&] { return !page->loading(); })) return false;
    if (page->currentPath().endsWith(name)) page->_up();
    if (!test::spinUntil([&] { return !page->loading() && listed(); })) return false;
    for (const FilesListItem& entry : page->entries())
        if (entry.name == name) {
            page->_open(entry);
            break;
        }
    return test::spinUntil([&] { return !page->loading() && page->currentPath().endsWith(name) && !page->entries().empty(); });
}

}  // namespace

std::vector<SweepView> longNameViews(const QString& app) {
    if (app == QLatin1String("files")) return {{QStringLiteral("manyFiles"), openManyFolder}};
    return {};
}

bool longNamesAt(int width) { return width == 420 || width == 1200; }

void seedLongNames(testserver::TestServer& server, const QString& app) {
    std::lock_guard lock(server.state().mutex);
    if (app == QLatin1String("files")) seedFiles(server);
    if (app == QLatin1String("photo")) seedAlbum(server);
    if (app == QLatin1String("video")) seedFilm(server);
    if (app == QLatin1String("music")) seedTrack(server);
    if (app == QLatin1String("blog")) seedEpisode(server);
    if (app == QLatin1String("discover")) seedReleases(server);
    if (app == QLatin1String("accounts")) {
        server.createUser(QString::fromUtf8(kLongUser), QStringLiteral("pw-long-123"), false);
        // A token of the user whose detail the sweep shows.
        testserver::seedApiToken(server.state(), QStringLiteral("tavi"), kLongToken, 0);
    }
}

}  // namespace nas::sweep
