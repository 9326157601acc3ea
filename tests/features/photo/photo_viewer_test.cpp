// The photo viewer: paging and its ends, preview and original per page, zoom, the caption, the neighbours loaded
// ahead, the information sheet's lines, and its actions.
#include "features/photo/shared/photo_info_rows.h"
#include "features/photo/shared/photo_info_sheet.h"
#include "features/photo/shared/photo_video_page.h"
#include "features/photo/shared/photo_viewer_bar_actions.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "features/photo/shared/photo_viewer_stage.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/text_label.h"
#include "photo_page_fixture.h"
#include "shell/full_window_route.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <cmath>
#include <limits>

#include <QCoreApplication>
#include <QMouseEvent>

namespace nas::test {
namespace {

class PhotoViewerTest : public PhotoPageTest {
protected:
    // Takes the first n entries and passes them through the JSON form, so the viewer gets items
    // parsed the same way as an answer. The library must hold at least n entries, since the index
    // is not checked.
    std::vector<PhotoItem> items(int n = 5) {
        return library([n](testserver::PhotoLibrary& l) {
            std::vector<PhotoItem> out;
            for (int i = 0; i < n; ++i) out.push_back(PhotoItem::fromJson(testserver::PhotoLibrary::itemJson(l.items[size_t(i)])));
            return out;
        });
    }
    // The index goes to the viewer unchanged, even when it lies outside the list, because clamping
    // it is the viewer's own task.
    PhotoViewerPage* open(std::vector<PhotoItem> list, int index, std::optional<QString> title = std::nullopt) {
        return host(new PhotoViewerPage(context(), {.items = std::move(list), .photos = std::nullopt, .initialIndex = index, .title = title}));
    }
    // Tells that the stage has finished a picture, not which one. Tests that switch between
    // preview and original compare loadedUrl() as well.
    static bool loaded(PhotoViewerPage* page) { return page->stage()->state() == PhotoViewerStage::State::loaded; }
    // A full-size original (12 megapixels) is made by the stand-in, sent and decoded: a few seconds when the machine
    // is busy, so its wait is told to give up only much later than the usual one.
    static constexpr std::chrono::seconds kOriginalWait{60};
    // The paths of the original files fetched so far, one per request, joined by " | ".
    QString originalsFetched() {
        // The path is taken from the query fully decoded, so it compares directly with an item's
        // path. Since a second request would add a separator and a path, equality with one path
        // proves exactly one fetch.
        QStringList paths;
        for (const auto& r : requestsMatching("/api/v1/files/download"))
            paths << QUrlQuery(QUrl(QString::fromStdString(r.target))).queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
        return paths.join(QStringLiteral(" | "));
    }
};

TEST_F(PhotoViewerTest, TheFirstPageIsTheGivenIndexClampedToTheList) {
    const auto list = items();
    // Pairs of the index asked for and the one shown: with five items -3 becomes 0 and 40 becomes
    // 4. The position text counts from one, so index 2 reads "3 / 5".
    for (const auto& [asked, shown] : {std::pair{-3, 0}, std::pair{2, 2}, std::pair{40, 4}}) {
        PhotoViewerPage* page = open(list, asked);
        EXPECT_EQ(page->index(), shown) << asked;
        EXPECT_EQ(page->positionText(), QStringLiteral("%1 / 5").arg(shown + 1));
        // With no title given, the page shows the last segment of the item's path.
        EXPECT_EQ(page->titleText(), list[size_t(shown)].path.section('/', -1));
    }
}

TEST_F(PhotoViewerTest, AnEmptyListOpensAViewerThatOnlyCloses) {
    PhotoViewerPage* page = open({}, 0);
    EXPECT_TRUE(page->items().empty());
    EXPECT_EQ(page->stage()->state(), PhotoViewerStage::State::empty);
    QStringList actions;
    // Visibility is asked relative to the page, so the result depends on the buttons' own state
    // and not on whether the window is on screen. The names are sorted because the order of the
    // children is not what is tested.
    for (auto* b : page->findChild<QWidget*>("viewerTopBar")->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(page)) actions << b->objectName();
    actions.sort();
    EXPECT_EQ(actions, (QStringList{"viewerBack", "viewerClose"}));
    for (const char* key : {"viewerPrevious", "viewerNext"}) EXPECT_FALSE(page->findChild<QAbstractButton*>(key)->isEnabled());
    // Each of these calls normally works on the current item. With an empty list there is none, so
    // they have to return without touching the list.
    QTest::keyClick(page, Qt::Key_Right);
    page->play();
    page->save();
    page->showInfo();
    page->toggleOriginal();
    // Gives a dialog or request started by mistake the time to show up before its absence is
    // asserted.
    spinFor(50ms);
    EXPECT_TRUE(dialogs->saveRequests.empty());
    EXPECT_EQ(requestsTo("/api/v1/photo/exif"), 0);

    // Through openPhotoViewer an empty list opens nothing at all.
    openPhotoViewer(window.get(), context(), 0, {});
    EXPECT_FALSE(window->findChild<FullWindowRoute*>());
}

TEST_F(PhotoViewerTest, ArrowsAndKeysStopAtTheEnds) {
    PhotoViewerPage* page = open(items(3), 0);
    auto* previous = page->findChild<QAbstractButton*>("viewerPrevious");
    auto* next = page->findChild<QAbstractButton*>("viewerNext");
    EXPECT_FALSE(previous->isEnabled());
    // At the end of the list the arrow is not only disabled but also lets the mouse through to
    // whatever lies beneath it.
    EXPECT_TRUE(previous->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::keyClick(page, Qt::Key_Left);
    EXPECT_EQ(page->index(), 0);
    next->click();
    EXPECT_EQ(page->index(), 1);
    EXPECT_TRUE(previous->isEnabled());
    QTest::keyClick(page, Qt::Key_End);
    EXPECT_EQ(page->index(), 2);
    EXPECT_FALSE(next->isEnabled());
    // A further step at the last page changes nothing; the index does not wrap round to the first.
    QTest::keyClick(page, Qt::Key_Right);
    EXPECT_EQ(page->index(), 2);
    QTest::keyClick(page, Qt::Key_Home);
    EXPECT_EQ(page->index(), 0);
}

// The viewer opens on a tile's click: the second click of that double click lands on the stage and does not zoom.
// A double click on the stage itself does.
TEST_F(PhotoViewerTest, OnlyADoubleClickBegunOnThePictureZooms) {
    PhotoViewerPage* page = open(items(2), 0);
    ASSERT_TRUE(spinUntil([&] { return loaded(page); }));
    QWidget* stage = page->stage();
    const QPointF at = QRectF(stage->rect()).center();
    // Sends single mouse events, because QTest's double click always begins with a press and could
    // not produce the lone second half needed here.
    const auto send = [&](QEvent::Type type) {
        // The buttons held are those after the event, as Qt reports them: none on a release, the
        // left one otherwise.
        QMouseEvent event(type, at, stage->mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(stage, &event);
    };
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_FALSE(page->zoom()) << "the click that opened the viewer zoomed it";
    // This is the full order in which Qt delivers a double click: the second press arrives as
    // MouseButtonDblClick and not as another MouseButtonPress. The first press on the stage is
    // what makes this one count.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        send(type);
    EXPECT_TRUE(page->zoom());
}

TEST_F(PhotoViewerTest, EachPageKeepsItsOwnChoiceOfOriginalAndPagingClearsZoom) {
    const auto list = items(3);
    PhotoViewerPage* page = open(list, 0);
    ASSERT_TRUE(spinUntil([&] { return loaded(page); }));
    const MediaUrls media = context().media();
    // The page's address starts as the 1600 thumbnail; the file itself becomes the address only
    // after the switch below.
    EXPECT_EQ(page->addressOf(0), media.thumbnail(list[0].path, 1600, std::nullopt));
    EXPECT_EQ(page->stage()->loadedUrl(), QUrl(page->addressOf(0)));

    click(page, "viewerOriginal");
    EXPECT_TRUE(page->showsOriginal(0));
    EXPECT_EQ(page->addressOf(0), media.file(list[0].path));
    // The preview stays on screen while the original loads.
    EXPECT_FALSE(page->stage()->image().isNull());
    // The loaded state alone could still mean the preview, so the address is compared too.
    ASSERT_TRUE(spinUntil([&] { return loaded(page) && page->stage()->loadedUrl() == QUrl(media.file(list[0].path)); }, kOriginalWait));
    const auto [w, h] = std::pair(*list[0].width, *list[0].height);
    EXPECT_EQ(page->stage()->image().size(), QSize(int(w), int(h))) << "the original at full size";

    page->toggleZoom(QPointF(100, 100));
    EXPECT_TRUE(page->zoom());
    EXPECT_GT(page->stage()->scale(), 1.0);
    // Paging resets the zoom, which belongs to the view, but not the choice of original, which is
    // remembered per page: page 1 starts with its preview although page 0 was switched.
    page->go(1);
    EXPECT_FALSE(page->zoom());
    EXPECT_EQ(page->stage()->scale(), 1.0);
    EXPECT_FALSE(page->showsOriginal(1));
    EXPECT_EQ(page->addressOf(1), media.thumbnail(list[1].path, 1600, std::nullopt));
    page->go(0);
    EXPECT_TRUE(page->showsOriginal(0)) << "coming back still shows the original";
    // At once, without fetching it again, though a picture of this size does not fit the loader's cache.
    ASSERT_TRUE(spinUntil([&] { return loaded(page) && page->stage()->loadedUrl() == QUrl(media.file(list[0].path)); }, kOriginalWait));
    EXPECT_EQ(originalsFetched(), list[0].path) << "originals are fetched only for pages switched to them, once";
}

// Paging away while the original loads and straight back, before its answer came: the load that runs is taken up
// again rather than asked a second time.
TEST_F(PhotoViewerTest, PagingAwayAndBackWhileTheOriginalLoadsFetchesItOnce) {
    const auto list = items(3);
    PhotoViewerPage* page = open(list, 0);
    ASSERT_TRUE(spinUntil([&] { return loaded(page); }));
    // No wait stands between these three calls, so the event loop cannot deliver the original's
    // answer before the viewer is back on the first page.
    page->toggleOriginal();
    page->go(1);
    page->go(0);
    const QUrl original(context().media().file(list[0].path));
    ASSERT_TRUE(spinUntil([&] { return loaded(page) && page->stage()->loadedUrl() == original; }, kOriginalWait));
    EXPECT_EQ(originalsFetched(), list[0].path);
}

TEST_F(PhotoViewerTest, AnOriginalBeyondTheDecodeBudgetIsDecodedScaledDown) {
    ui::NasImageLoader::Options small;
    // The budget lies far below the size of an original. A picture of 4000 × 3000, for example,
    // has 12 million pixels; its sides must shrink to about 0.289, giving some 1154 × 866, which
    // is 999,364 pixels.
    small.maxDecodePixels = 1'000'000;
    ui::NasImageLoader tight([this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, small);
    const auto list = items(1);
    // The context is built by hand to put the tight loader in place of the fixture's own; the
    // session stays the same.
    auto* page = host(new PhotoViewerPage(PhotoContext(*session, &tight), {.items = list}));
    page->toggleOriginal();
    // Waits for the end of loading, whatever its outcome, so that a failed decode is reported by
    // the state check below and not as a timeout.
    ASSERT_TRUE(spinUntil([&] { return page->stage()->state() != PhotoViewerStage::State::loading; }, kOriginalWait));
    ASSERT_EQ(page->stage()->state(), PhotoViewerStage::State::loaded);
    const QSize size = page->stage()->image().size();
    EXPECT_LE(qint64(size.width()) * size.height(), 1'000'000);
    // The sides must shrink by the same factor. The tolerance covers the rounding to whole pixels:
    // 1154 / 866 is 1.3326 where 4000 / 3000 is 1.3333.
    EXPECT_NEAR(double(size.width()) / size.height(), double(*list[0].width) / double(*list[0].height), 0.01);
}

TEST_F(PhotoViewerTest, NeighboursLoadAheadSoThatPagingShowsThemAtOnce) {
    const auto list = items(4);
    PhotoViewerPage* page = open(list, 1);
    const MediaUrls media = context().media();
    // From index 1 the neighbours are 0 and 2. The lookup uses the same address and the same size
    // of 1600 as the stage, since a picture cached under another size would not serve it.
    ASSERT_TRUE(spinUntil([&] {
        return !images.cached(QUrl(media.thumbnail(list[0].path, 1600)), 1600).isNull() &&
               !images.cached(QUrl(media.thumbnail(list[2].path, 1600)), 1600).isNull();
    }));
    // This has to be checked before paging to 2, because item 3 becomes a neighbour there and may
    // then be loaded.
    EXPECT_TRUE(images.cached(QUrl(media.thumbnail(list[3].path, 1600)), 1600).isNull()) << "only the neighbours";
    page->go(2);
    // There is deliberately no wait: go() must find the picture in the cache and put it on the
    // stage before it returns.
    EXPECT_TRUE(loaded(page)) << "a neighbour is painted from the cache at once";
}

TEST_F(PhotoViewerTest, APictureThatCannotBeLoadedShowsTheBrokenImageMark) {
    // The request succeeds and promises a JPEG, but the body cannot be decoded, so the failure
    // arises after the transfer.
    server.addKnob({.pathRegex = "/api/v1/files/thumb", .status = 200, .body = "not an image", .contentType = "image/jpeg"});
    PhotoViewerPage* page = open(items(2), 0);
    ASSERT_TRUE(spinUntil([&] { return page->stage()->state() == PhotoViewerStage::State::failed; }));
}

TEST_F(PhotoViewerTest, TheCaptionJoinsPathSizeLengthLiveAndTime) {
    // This item has no duration and no time. The caption still shows a length of "0:00" because it
    // is a video, and formats the time as 0.
    PhotoItem video;
    video.id = "v1";
    video.path = "/photos/a/clip.mp4";
    video.mediaKind = "video";
    video.liveKind = "apple";
    video.width = 1920;
    video.height = 1080;
    PhotoItem still;
    still.id = "s1";
    still.path = "/photos/a/still.jpg";
    still.mediaKind = "image";
    // The title carries markup on purpose: the label must show the tags as characters, hence the
    // check for plain text below.
    PhotoViewerPage* page = open({video, still}, 0, QStringLiteral("Album <b>title</b>"));
    const QString dot = QStringLiteral("  ·  ");
    EXPECT_EQ(page->captionText(), QStringLiteral("/photos/a/clip.mp4") + dot + QString::fromUtf8("1920×1080") + dot + "0:00" + dot + "Live" + dot +
                                       ui::formatDateTimeSec(0));
    EXPECT_EQ(page->titleText(), QStringLiteral("Album <b>title</b>"));
    EXPECT_EQ(page->findChild<QLabel*>("viewerTitle")->textFormat(), Qt::PlainText);
    // A video's preview is its poster frame; a double tap on it does not zoom.
    EXPECT_EQ(page->addressOf(0), context().media().thumbnail(video.path, 1600, 0.5));
    page->toggleZoom(QPointF(10, 10));
    EXPECT_FALSE(page->zoom());
    page->go(1);
    // A still with no known size leaves out the size, the length and the live mark together with
    // their separators; the path and the time remain.
    EXPECT_EQ(page->captionText(), QStringLiteral("/photos/a/still.jpg") + dot + ui::formatDateTimeSec(0));
}

// The title has room before the actions at every width: a usual file name shows whole, a long one keeps its start
// and its end; the actions that no longer fit beside it fold into a "more" menu, and nothing in the bar overlaps.
TEST_F(PhotoViewerTest, TheTitleHasRoomBeforeTheActionsAtEveryWidth) {
    // One bar width with a file name, and whether that name is expected uncut there. The long name
    // appears at both ends: cut at 420, whole at 1200.
    struct Case {
        int width;
        QString name;
        bool whole;
    };
    const QString usual = QStringLiteral("IMG_20240315_142233.jpg");
    const QString longName = QStringLiteral("Harbor_lights_over_the_old_pier_at_dusk_panorama_0042.jpg");
    for (const Case& c : {Case{420, usual, true}, Case{420, longName, false}, Case{700, usual, true}, Case{1200, longName, true},
                          Case{1600, usual, true}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.width).arg(c.name).toStdString());
        PhotoItem video;
        video.id = "v1";
        video.path = "/photos/a/" + c.name;
        video.mediaKind = "video";
        PhotoViewerPage* page = host(new PhotoViewerPage(context(), {.items = {video}}), QSize(c.width, 800));
        QCoreApplication::processEvents();
        auto* bar = page->findChild<QWidget*>("viewerTopBar");
        auto* title = page->findChild<ui::NasElidedLabel*>("viewerTitle");
        ASSERT_TRUE(bar && title);
        const QString shown = title->shownText();
        if (c.whole) {
            EXPECT_EQ(shown, c.name);
        } else {
            // The cut falls in the middle: the start and the number with its extension stay
            // readable on either side of the ellipsis character.
            EXPECT_TRUE(shown.startsWith("Harbor_") && shown.endsWith("0042.jpg") && shown.contains(QChar(0x2026))) << shown.toStdString();
        }
        // Pictures of the bar are written only when the environment names a folder, one per case,
        // such as viewer_bar_420_usual.png. An ordinary run skips this.
        if (const QByteArray dir = qgetenv("VIDIZOVOS_SCREENSHOTS"); !dir.isEmpty())
            bar->grab().save(QStringLiteral("%1/viewer_bar_%2_%3.png").arg(QString::fromUtf8(dir)).arg(c.width).arg(c.whole ? "usual" : "long"));
        // The title and the buttons may sit in different parents, so their rectangles are mapped
        // to the bar before they are compared.
        const QRect titleRect(title->mapTo(bar, QPoint()), title->size());
        QStringList folded;
        for (const char* name : {"viewerPlay", "viewerInfo", "viewerSave", "viewerOriginal", "viewerSimilar", "viewerMore", "viewerClose"}) {
            auto* button = page->findChild<QWidget*>(name);
            ASSERT_TRUE(button) << name;
            // Hidden buttons are gathered and skip the geometry checks. The "more" button is in
            // the list too, so it counts as folded when it is not needed.
            if (!button->isVisible()) {
                folded << name;
                continue;
            }
            const QRect r(button->mapTo(bar, QPoint()), button->size());
            EXPECT_TRUE(bar->rect().contains(r)) << name << " leaves the bar";
            EXPECT_FALSE(r.intersects(titleRect)) << name << " lies over the title";
        }
        EXPECT_FALSE(folded.contains("viewerClose"));
        // With room for all actions the "more" button is the only hidden one, so the list holds
        // exactly its name.
        if (c.width >= 1200) EXPECT_EQ(folded, QStringList{"viewerMore"}) << "every action as a button";
        if (c.width == 420) {
            ASSERT_FALSE(folded.isEmpty());
            click(page, "viewerMore");
            auto* actions = page->findChild<PhotoViewerBarActions*>();
            ASSERT_TRUE(actions);
            ui::NasMenuPopup* menu = actions->openMenu();
            ASSERT_TRUE(menu);
            // At this width the "more" button is visible and thus absent from the list, which
            // leaves only actions. The menu needs one row for each, so none gets lost between bar
            // and menu.
            EXPECT_EQ(int(menu->rows().size()), int(folded.size())) << "the folded actions: " << folded.join(", ").toStdString();
            menu->close();
        }
    }
}

TEST_F(PhotoViewerTest, PlayOpensTheVideoPageOnTheFileOrTheMotionClip) {
    // The viewer creates the video page itself inside play(), so the null outputs can only be set
    // through the shared defaults.
    PhotoVideoPage::defaultOptions().player.videoOutput = "null";
    PhotoVideoPage::defaultOptions().player.audioOutput = "null";
    PhotoVideoPage::defaultOptions().surface = false;
    PhotoItem video;
    video.id = "v1";
    video.path = "/photos/a/clip.mp4";
    video.mediaKind = "video";
    // 65000 milliseconds are 65 seconds, shown as "1:05". The size is left unset and reads "?×?"
    // in the subtitle.
    video.durationMs = 65000;
    PhotoItem live;
    // The space in the id is there to check the encoding: it must reach the server as %20.
    live.id = "l 1";
    live.path = "/photos/a/live.jpg";
    live.mediaKind = "image";
    live.liveKind = "apple";
    live.width = 3;
    PhotoViewerPage* page = open({video, live}, 0);
    page->play();
    auto* player = window->findChild<PhotoVideoPage*>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->findChild<QLabel*>("videoTitle")->text(), QStringLiteral("clip.mp4"));
    EXPECT_EQ(player->findChild<QLabel*>("videoSubtitle")->text(), QString::fromUtf8("1:05  ·  ?×?"));
    FullWindowRoute::closeRouteOf(player);
    // Carries out pending deferred deletions at once, so that the search after the next play()
    // cannot find the page just closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page->go(1);
    page->play();
    player = window->findChild<PhotoVideoPage*>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->findChild<QLabel*>("videoSubtitle")->text(), QStringLiteral("Live"));
    // Only the request is awaited, not playback: what counts is that the live endpoint is asked
    // and not the address of the still.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/live") > 0; }, 20s));
    EXPECT_EQ(requestsMatching("/api/v1/photo/live").front().target, "/api/v1/photo/live?id=l%201");
    // The defaults are shared by reference and outlive this test, so the null outputs are taken
    // back for whatever runs next.
    PhotoVideoPage::defaultOptions() = {};
}

TEST_F(PhotoViewerTest, SaveReportsWhereTheFileWentOrWhyItFailed) {
    QTemporaryDir dir;
    PhotoViewerPage* page = open(items(2), 0);
    // The answer has to be queued before save() asks for a file name, since no one is there to
    // answer the dialog.
    dialogs->saveAnswers.push_back(dir.filePath("saved.jpg"));
    page->save();
    // Saving fetches the original, so this wait uses the longer limit.
    EXPECT_TRUE(waitSnack("Saved to " + dir.filePath("saved.jpg"), kOriginalWait));
    EXPECT_EQ(dialogs->saveRequests.back().suggestedName, page->titleText());

    page = open(items(2), 0);
    server.addKnob({.pathRegex = "/api/v1/files/download", .status = 500, .body = "{}"});
    dialogs->saveAnswers.push_back(dir.filePath("again.jpg"));
    page->save();
    EXPECT_TRUE(waitSnack("Save failed: The server answered with an error (HTTP 500)."));

    // The saves above have already made requests, so the count is compared with its value before
    // the cancelled one. An answer of nullopt stands for a closed dialog.
    const int before = requestsTo("/api/v1/files/download");
    dialogs->saveAnswers.push_back(std::nullopt);
    page->save();
    spinFor(100ms);
    EXPECT_EQ(requestsTo("/api/v1/files/download"), before) << "a cancelled dialog is silent";
}

TEST_F(PhotoViewerTest, TheInformationSheetShowsTheMetadataOrTheFailure) {
    PhotoViewerPage* page = open(items(1), 0);
    page->showInfo();
    ASSERT_TRUE(spinUntil([&] { return openDialog<PhotoInfoSheet>() != nullptr; }));
    auto* sheet = openDialog<PhotoInfoSheet>();
    EXPECT_TRUE(sheet->findChild<QLabel*>("infoValue:photo.info.file"));
    EXPECT_TRUE(sheet->findChild<QLabel*>("infoValue:photo.info.camera"));
    // The sheet may take up 65 percent of the window's height, with one pixel allowed for
    // rounding: in a window 800 high that is 521 at most.
    EXPECT_LE(sheet->height(), int(window->height() * 0.65) + 1);
    // The first sheet is closed and the event loop run for a moment, so that the wait below finds
    // the new sheet and not this one.
    sheet->reject();
    spinFor(20ms);

    // A failed request still opens the sheet, which then holds a failure line in place of the
    // values.
    server.addKnob({.pathRegex = "/api/v1/photo/exif", .status = 404, .body = R"({"code":"NOT_FOUND","message":"no such item"})"});
    page->showInfo();
    ASSERT_TRUE(spinUntil([&] { return openDialog<PhotoInfoSheet>() != nullptr; }));
    auto* failure = openDialog<PhotoInfoSheet>()->findChild<QLabel*>("infoFailure");
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->text().startsWith("Could not load the details: ")) << failure->text().toStdString();
}

TEST(PhotoInfoRows, EveryLineInOrderWithItsFormatting) {
    // Each value exercises one rule: spaces round the path are trimmed, 2048 bytes become 2.0 KB,
    // and "Canon" is not repeated before a camera name that already has it. ISO 199.9 is cut to
    // 199, while 0.004 seconds becomes 1/250. A time of 0 and a blank software name give no row.
    const Json answer = Json::parse(R"({"path":" /p/IMG_1.jpg ","size":2048,"width":4000,"height":3000,"takenAt":0,"make":"Canon",
        "camera":"Canon EOS R5","lens":"RF 24-70","iso":199.9,"fNumber":2.8,"exposureTimeSec":0.004,"focalLengthMm":35.4,
        "software":"  ","latitude":30.5,"longitude":-120.25,"orientation":6})");
    const std::vector<PhotoInfoRow> expected = {
        {"photo.info.file", "/p/IMG_1.jpg"},
        {"photo.info.size", "2.0 KB"},
        {"photo.info.dimensions", QString::fromUtf8("4000 × 3000")},
        {"photo.info.camera", "Canon EOS R5"},
        {"photo.info.lens", "RF 24-70"},
        {"photo.info.iso", "ISO 199"},
        {"photo.info.aperture", "f/2.8"},
        {"photo.info.shutter", "1/250 s"},
        {"photo.info.focal", "35 mm"},
        {"photo.info.gps", "30.500000, -120.250000"},
        {"photo.info.orientation", "6"},
    };
    // Comparing whole vectors checks the order and the absence of extra rows along with the texts.
    EXPECT_EQ(photoInfoRows(answer), expected);
}

TEST(PhotoInfoRows, MissingOddAndNonFiniteValues) {
    struct Case {
        const char* json;
        std::vector<PhotoInfoRow> rows;
    };
    // A missing size still yields a row, as "0 B". Orientation 1, ISO 0 and a negative time yield
    // none. A maker that the camera name lacks is put in front of it, and a maker without a camera
    // stands alone.
    const Case cases[] = {
        {R"({})", {{"photo.info.size", "0 B"}}},
        {R"({"orientation":1,"iso":0,"takenAt":-5})", {{"photo.info.size", "0 B"}}},
        {R"({"make":"SONY","camera":"ILCE-7M3"})", {{"photo.info.size", "0 B"}, {"photo.info.camera", "SONY ILCE-7M3"}}},
        {R"({"make":"Optica"})", {{"photo.info.size", "0 B"}, {"photo.info.camera", "Optica"}}},
        // Values of other types show in their text form.
        {R"({"size":"big","iso":"800","fNumber":true,"latitude":"N 30","longitude":120,"lens":{"mm":35}})",
         {{"photo.info.size", "big"}, {"photo.info.lens", R"({"mm":35})"}, {"photo.info.iso", "800"}, {"photo.info.aperture", "true"},
          {"photo.info.gps", "N 30, 120.000000"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(photoInfoRows(Json::parse(c.json)), c.rows) << c.json;
    // Numbers that are not finite are left out, the size row included.
    const double inf = std::numeric_limits<double>::infinity();
    // Built in code because JSON text has no way to write infinity or NaN. The width being no
    // number also drops the valid height, since the two share one row; the finite ISO stays.
    const Json odd = {{"size", inf}, {"focalLengthMm", -inf}, {"width", std::nan("")}, {"height", 10}, {"iso", 100}};
    EXPECT_EQ(photoInfoRows(odd), (std::vector<PhotoInfoRow>{{"photo.info.iso", "ISO 100"}}));
}

TEST(PhotoInfoRows, ShutterTimes) {
    // Below one second the text is the rounded reciprocal, so 0.004 gives 1/250. From one second
    // on it has one decimal, which turns 9.99 into "10.0 s", and a long time such as 15 has none.
    const std::pair<double, const char*> cases[] = {{0.004, "1/250 s"}, {0.5, "1/2 s"}, {1, "1.0 s"}, {2.5, "2.5 s"}, {9.99, "10.0 s"}, {15, "15 s"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(photoShutterText(seconds), QString::fromUtf8(text)) << seconds;
}

}  // namespace
}  // namespace nas::test
