// A window that narrows while a page of the video, music or photo app is open (the side navigation widens for longer
// labels, or the person drags the edge): a page that lays its views out again for the new width keeps the place the
// person had scrolled to.
#include "nas_core/app_nav_spec.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class PageResizeScrollTest : public AppWindowFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The page's scroll area with the longest way down (a page rebuilt for the new width has a new one).
    static QAbstractScrollArea* longestArea(QWidget* page) {
        QAbstractScrollArea* longest = nullptr;
        for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>())
            if (area->isVisible() && area->verticalScrollBar()->maximum() > (longest ? longest->verticalScrollBar()->maximum() : 0))
                longest = area;
        return longest;
    }
};

TEST_P(PageResizeScrollTest, EveryEntryKeepsItsScrollPlaceWhenTheWindowNarrows) {
    const QString appId = QString::fromLatin1(GetParam());
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    shell->open(appId);
    spinFor(150ms);
    auto* nav = root->findChild<AppNavShell*>();
    ASSERT_TRUE(nav);

    for (const NavSectionSpec& section : appNavSpec(appId).sections) {
        for (const NavItemSpec& item : section.items) {
            if (item.isDynamic() || item.requires_) continue;
            SCOPED_TRACE(item.id.toStdString());
            root->resize(1600, 900);
            nav->select(item.id);
            spinFor(300ms);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const QPointer<QWidget> page = nav->page();
            ASSERT_TRUE(page);
            // The page's longest scroll area, half-way down.
            QAbstractScrollArea* scrolled = longestArea(page);
            if (!scrolled) continue;
            const QString name = scrolled->objectName();
            scrolled->verticalScrollBar()->setValue(scrolled->verticalScrollBar()->maximum() / 2);

            // Narrow enough that grids of cards take fewer columns. A grid may keep its first row in view rather than the
            // same distance from the top: what must not happen is a list back at its top.
            root->resize(1000, 900);
            const auto placeKept = [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QAbstractScrollArea* area = longestArea(page);
                return area && area->verticalScrollBar()->value() > 0;
            };
            // Unless the narrower grid's smaller tiles now fit without scrolling.
            EXPECT_TRUE(spinUntil(placeKept) || !longestArea(page)) << "the list " << name.toStdString() << " is back at its top";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MediaApps, PageResizeScrollTest, ::testing::Values("video", "music", "photo"));

}  // namespace
}  // namespace nas::frame_test
