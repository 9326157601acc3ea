#include "long_names.h"

#include "features/files/files_page.h"
#include "shell/app_shell.h"
#include "support/run_task.h"
#include "testserver/data/photo_library.h"
#include "testserver/file_tree.h"
#include "testserver/routes/accounts_book.h"
#include "testserver/routes/photo_route_support.h"
#include "testserver/test_server.h"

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
    if (app == QLatin1String("accounts")) {
        server.createUser(QString::fromUtf8(kLongUser), QStringLiteral("pw-long-123"), false);
        // A token of the user whose detail the sweep shows.
        testserver::seedApiToken(server.state(), QStringLiteral("tavi"), kLongToken, 0);
    }
}

}  // namespace nas::sweep
