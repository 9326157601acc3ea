// The photo app in the started window: at phone width no entry repeats under the narrow app bar the name that bar
// already shows, nor a heading in a panel's title; and the window closes the way the program closes it.
#include "nas_core/app_nav_spec.h"
#include "nas_core/i18n.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "shell/shell_back.h"
#include "startup_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class PhotoNarrowWindowTest : public AppWindowFixture {
protected:
    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }

    // The started window at phone width with the photo app open: its navigation, or null.
    AppNavShell* openPhotoAtPhoneWidth() {
        auto* shell = startSignedIn(true);
        if (!shell) return nullptr;
        root->window()->resize(420, 800);
        shell->open(QStringLiteral("photo"));
        spinFor(150ms);
        return root->findChild<AppNavShell*>();
    }

    static QStringList photoEntries() {
        QStringList ids;
        for (const NavSectionSpec& section : appNavSpec(QStringLiteral("photo")).sections)
            for (const NavItemSpec& item : section.items)
                if (!item.isDynamic() && !item.requires_) ids << item.id;
        return ids;
    }

    // Once what the last step replaced is gone.
    static void settle() {
        spinFor(200ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The labels under `page` that show `text` to the person.
    static QStringList labelsShowing(QWidget* page, const QString& text) {
        QStringList found;
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text)
                found << QStringLiteral("%1 in %2").arg(label->objectName(), QString::fromLatin1(label->parentWidget()->metaObject()->className()));
        return found;
    }
};

TEST_F(PhotoNarrowWindowTest, NoEntryRepeatsItsNameOrAHeadingInEitherLanguage) {
    AppNavShell* nav = openPhotoAtPhoneWidth();
    ASSERT_TRUE(nav);
    ASSERT_FALSE(nav->scaffold() == nullptr) << "the narrow layout has an app bar";
    for (const char* locale : {"zh-CN", "en-US"}) {
        runTask(setLocale(QLatin1String(locale), settings.store));
        for (const QString& entry : photoEntries()) {
            // The AI settings page is a column of titled cards: its face card keeps its title among the others.
            if (entry == QLatin1String("aiSettings")) continue;
            SCOPED_TRACE(std::string(locale) + " " + entry.toStdString());
            nav->select(entry);
            QWidget* page = nav->page();
            ASSERT_TRUE(page);
            settle();
            const QStringList repeats = labelsShowing(page, nav->title());
            EXPECT_TRUE(repeats.isEmpty()) << "the page names itself again under the app bar: " << repeats.join(QStringLiteral(", ")).toStdString();
            // Nor does a panel take the title of another heading (a label in bold) on the page.
            for (QLabel* title : page->findChildren<QLabel*>(QStringLiteral("photoPanelTitle"))) {
                if (!title->isVisible()) continue;
                int headings = 0;
                for (QLabel* label : page->findChildren<QLabel*>())
                    if (label->isVisible() && label->text() == title->text() && label->font().weight() >= QFont::DemiBold) ++headings;
                EXPECT_EQ(headings, 1) << "\"" << title->text().toStdString() << "\" heads the page twice";
            }
        }
    }
}

// Closing the window ends the program's event loop, and the program then deletes the window with every page it
// holds: nothing a page does as it goes may reach into a frame that is half gone. At phone width and at a wide one,
// after every entry was opened in English and with a sub-page left open.
class PhotoWindowCloseTest : public PhotoNarrowWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(PhotoWindowCloseTest, EveryEntryOpenedThenTheWindowClosesAsTheProgramClosesIt) {
    const int width = GetParam();
    auto* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    root->window()->resize(width, 800);
    shell->open(QStringLiteral("photo"));
    spinFor(150ms);
    auto* nav = root->findChild<AppNavShell*>();
    ASSERT_TRUE(nav);
    runTask(setLocale(QStringLiteral("en-US"), settings.store));
    const bool narrow = !shell->isWide();
    // As a person does: at phone width an entry with a tab of its own by that tab, the others from the "more" page.
    const QStringList tabs = appNavSpec(QStringLiteral("photo")).compactTabs;
    const auto open = [&](const QString& entry) {
        if (!narrow) {
            nav->select(entry);
        } else if (tabs.contains(entry)) {
            nav->tapTab(entry);
        } else {
            nav->tapTab(kMoreTab);
            nav->selectFromMore(entry);
        }
    };
    for (const QString& entry : photoEntries()) {
        SCOPED_TRACE(entry.toStdString());
        open(entry);
        spinFor(200ms);
        ASSERT_TRUE(nav->page());
    }
    // The last page is left inside a sub-page of its own (a source opened in the folders), whose back step the
    // shells hold while the window goes.
    open(QStringLiteral("folders"));
    QWidget* source = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget* w : nav->page()->findChildren<QWidget*>())
            if (w->isVisible() && w->objectName().startsWith(QLatin1String("folderRoot:"))) source = w;
        return source != nullptr;
    })) << "the folders page lists no source";
    QTest::mouseClick(source, Qt::LeftButton, {}, source->rect().center());
    ASSERT_TRUE(spinUntil([&] { return ShellBack::handlerFor(QStringLiteral("photo")) != nullptr; })) << "the source did not open";

    QPointer<AppNavShell> navLeft(nav);
    root->window()->close();
    spinFor(50ms);
    root.reset();
    EXPECT_FALSE(navLeft) << "the photo pages went with the window";
    // What the pages had started finishes or stops without them.
    spinFor(500ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    spinFor(100ms);
}

INSTANTIATE_TEST_SUITE_P(PhoneAndWide, PhotoWindowCloseTest, ::testing::Values(420, 1200));

}  // namespace
}  // namespace nas::frame_test
