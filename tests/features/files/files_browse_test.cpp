#include "features/files/files_page_fixture.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/navigation/nas_overflow_actions.h"
#include "testserver/file_tree.h"
#include "support/server_words.h"

#include <QLabel>

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::spinFor;
using test::spinUntil;

using FilesBrowseTest = test::FilesPageTest;

QStringList crumbPaths(QWidget& window) {
    QStringList paths;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->objectName().startsWith("filesCrumb:")) paths << w->objectName().mid(11);
    }
    return paths;
}

TEST_F(FilesBrowseTest, OpensFoldersGoesUpAndJumpsByCrumb) {
    openPage();
    EXPECT_EQ(page->currentPath(), "/");
    EXPECT_EQ(shownNames(), (QStringList{"home", "mnt", "share"}));
    EXPECT_FALSE(find("filesUp"));
    EXPECT_TRUE(crumbPaths(*window).isEmpty());
    EXPECT_EQ(find<QLabel>("filesCrumbCurrent")->text(), "Root");
    EXPECT_EQ(find<QLabel>("filesCount")->text(), "3 items");

    // A click on a folder cell opens it and records it as recent; a file does nothing.
    click(tileOf("share"));
    ASSERT_TRUE(spinUntil([&] { return page->currentPath() == "/share" && !page->loading(); }));
    settle();
    ASSERT_EQ(shortcuts->recent().size(), 1u);
    EXPECT_EQ(shortcuts->recent().front(), (FileShortcut{"/share", "share"}));
    page->_open(entry("docs"));
    settle();
    EXPECT_EQ(page->currentPath(), "/share/docs");
    EXPECT_EQ(shownNames(), (QStringList{"notes 2024.md", "readme.txt"}));
    const int listings = requestsTo("/api/v1/files/list");
    page->_open(entry("readme.txt"));
    spinFor(50ms);
    EXPECT_EQ(page->currentPath(), "/share/docs");
    EXPECT_EQ(requestsTo("/api/v1/files/list"), listings);

    EXPECT_EQ(crumbPaths(*window), (QStringList{"/", "/share"}));
    EXPECT_EQ(find<QLabel>("filesCrumbCurrent")->text(), "docs");

    click(find("filesUp"));
    ASSERT_TRUE(spinUntil([&] { return page->currentPath() == "/share" && !page->loading(); }));
    click(find("filesCrumb:/"));
    ASSERT_TRUE(spinUntil([&] { return page->currentPath() == "/" && !page->loading(); }));
    // Up and crumbs record nothing.
    EXPECT_EQ(shortcuts->recent().size(), 2u);
    EXPECT_EQ(requestsOf("/api/v1/files/list").back().target, "/api/v1/files/list?path=%2F");
}

TEST_F(FilesBrowseTest, ServerAnsweredPathBecomesCurrent) {
    openPage();
    browseTo("/share//docs/../music/");
    EXPECT_EQ(page->currentPath(), "/share/music");
    EXPECT_EQ(crumbPaths(*window), (QStringList{"/", "/share"}));
    EXPECT_EQ(find<QLabel>("filesCrumbCurrent")->text(), "music");
}

TEST_F(FilesBrowseTest, FailedListingShowsErrorAndRetryKeepsEntries) {
    openPage();
    browseTo("/share");
    const QStringList before = shownNames();
    browseTo("/nowhere");
    ASSERT_TRUE(page->error());
    EXPECT_EQ(*page->error(), toldByServer(404, "no such folder"));  // the server's words, not our debug form
    EXPECT_EQ(shownNames(), before);
    auto* error = find<ui::NasErrorState>("filesError");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), *page->error());
    EXPECT_FALSE(find("filesCount")) << "no count of a listing that is not shown";

    {
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::FileTree>().mkdirs("/nowhere");
    }
    click(error->retryButton());
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->error(); }));
    settle();
    EXPECT_TRUE(page->entries().empty());
    EXPECT_TRUE(find("filesEmpty"));
}

TEST_F(FilesBrowseTest, NewerListingWinsOverASlowerOlderOne) {
    openPage();
    server.addKnob({.pathRegex = "/api/v1/files/list", .method = "GET", .latencyMs = 400});
    page->_jumpTo("/share");
    spinFor(30ms);
    server.clearKnobs();
    page->_jumpTo("/mnt");
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/files/list?path=%2Fshare") == 1; }));
    spinFor(600ms);
    EXPECT_EQ(page->currentPath(), "/mnt");
    EXPECT_EQ(shownNames(), QStringList{"usb"});
}

TEST_F(FilesBrowseTest, SwitchesBetweenGridAndList) {
    openPage();
    browseTo("/share/docs");
    EXPECT_EQ(page->viewMode(), "grid");
    ASSERT_TRUE(find("filesGrid"));
    EXPECT_LE(tileOf("readme.txt")->width(), 148);
    EXPECT_EQ(tileOf("readme.txt")->height(), 134);

    click(find("filesViewSegment:list"));
    ASSERT_TRUE(spinUntil([&] { return find("filesList") != nullptr; }));
    EXPECT_EQ(page->viewMode(), "list");
    EXPECT_FALSE(find("filesGrid"));
    // Files have no chevron; every row has a "more" button.
    EXPECT_EQ(window->findChildren<QWidget*>("filesMore").size(), 2);

    click(find("filesViewSegment:grid"));
    ASSERT_TRUE(spinUntil([&] { return find("filesGrid") != nullptr; }));

    // Compact: one toggle button. The wide layout's parts leave the window with the rebuild, not some time later.
    window->resize(420, 760);
    ASSERT_TRUE(spinUntil([&] { return page->isCompact(); }));
    EXPECT_FALSE(find("filesViewSegment:list"));
    EXPECT_FALSE(find("filesCount"));
    click(find("filesViewToggle"));
    ASSERT_TRUE(spinUntil([&] { return page->viewMode() == "list"; }));
}

// The tool bar fits every width the window can take: what does not fit is in its "more" menu, and no form of the
// page keeps the window from getting narrower.
TEST_F(FilesBrowseTest, TheToolbarFitsEveryWidthAndKeepsEveryAction) {
    openPage();
    browseTo("/share/docs");
    for (const int width : {1100, 640, 600, 420, 240}) {
        SCOPED_TRACE(width);
        window->resize(width, 760);
        ASSERT_TRUE(spinUntil([&] { return page->isCompact() == (width < 600) && find("filesToolbar"); }));
        spinFor(30ms);
        EXPECT_EQ(window->width(), width);
        EXPECT_LE(window->minimumSizeHint().width(), width);
        QWidget* toolbar = find("filesToolbar");
        EXPECT_LE(toolbar->mapTo(window.get(), QPoint(toolbar->width(), 0)).x(), width) << "the tool bar leaves the window";
        auto* actions = toolbar->findChild<ui::NasOverflowActions*>();
        ASSERT_TRUE(actions);
        size_t inMenu = 0;
        if (actions->shownCount() < 4) {
            actions->openMoreMenu();
            ASSERT_TRUE(actions->openMenu());
            inMenu = actions->openMenu()->rows().size();
            actions->openMenu()->close();
        }
        EXPECT_EQ(actions->shownCount() + int(inMenu), 4);
        // The count is whole: the crumbs and the actions give way first.
        if (auto* count = find<QLabel>("filesCount")) EXPECT_GE(count->width(), count->sizeHint().width()) << count->text().toStdString();
        if (width == 1100) {
            EXPECT_EQ(actions->shownCount(), 4);
        }
        if (width == 240) {
            EXPECT_LT(actions->shownCount(), 4);
        }
    }
    // From the menu, an action runs as from its button.
    auto* actions = find("filesToolbar")->findChild<ui::NasOverflowActions*>();
    actions->openMoreMenu();
    ASSERT_TRUE(actions->openMenu());
    actions->openMenu()->activate(actions->openMenu()->rows().size() - 1);  // the last one: refresh
    EXPECT_TRUE(page->loading());
    settle();
}

TEST_F(FilesBrowseTest, MenusOfferFolderActionsOnlyForFolders) {
    openPage();
    browseTo("/share");
    auto labels = [](const std::vector<ui::NasMenuEntry>& entries) {
        QStringList out;
        for (const auto& e : entries) out << (e.isDivider ? QString("-") : e.label);
        return out;
    };
    EXPECT_EQ(labels(page->_fileMenuEntries(entry("docs"))),
              (QStringList{"Open", "Add to favorites", "Rename", "-", "Delete"}));
    browseTo("/share/docs");
    EXPECT_EQ(labels(page->_fileMenuEntries(entry("readme.txt"))), (QStringList{"Rename", "-", "Delete"}));

    // A secondary click opens the context menu of the entry; opening from it lists the folder.
    browseTo("/share");
    auto* region = find<ui::NasContextMenuRegion>("filesEntry:docs");
    ASSERT_TRUE(region);
    click(tileOf("docs"), Qt::RightButton);
    ASSERT_TRUE(spinUntil([&] { return region->openMenu() != nullptr; }));
    region->openMenu()->activate(0);
    ASSERT_TRUE(spinUntil([&] { return page->currentPath() == "/share/docs" && !page->loading(); }));

    // The "more" button of a list row: rename and delete of a file; renaming from it asks for the name.
    page->setViewMode("list");
    ASSERT_TRUE(spinUntil([&] { return find("filesList") != nullptr; }));
    click(find("filesEntry:readme.txt")->findChild<QWidget*>("filesMore"));
    ui::NasMenuPopup* menu = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (menu = window->findChild<ui::NasMenuPopup*>("filesItemMenu")) != nullptr; }));
    ASSERT_EQ(menu->rows().size(), 2u);
    menu->activate(0);
    auto* prompt = waitDialog<FilesTextPrompt>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->field()->text(), "readme.txt");
    closeWith(prompt, prompt->findChild<QWidget*>("filesPromptCancel"));
}

TEST_F(FilesBrowseTest, GridSheetRunsTheChosenAction) {
    openPage();
    browseTo("/share");
    // A long press on a cell opens its sheet, and the release that ends it does not open the folder.
    ui::NasFileTile* tile = tileOf("music");
    ASSERT_TRUE(tile);
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    auto* sheet = waitDialog<ui::NasActionSheet>();
    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    spinFor(500ms);
    EXPECT_EQ(page->currentPath(), "/share");
    ASSERT_TRUE(sheet);
    sheet->choose(0);  // the favourite toggle
    ASSERT_TRUE(spinUntil([&] { return shortcuts->isFavorite("/share/music"); }));
    EXPECT_EQ(nextSnack(), "Added to favorites");
}

}  // namespace
}  // namespace nas
