// The started window at 700 px, where the wide layout is narrowed by the navigation beside the page: settings keep
// their rows readable, files show one title bar with one way home, and the server log opens at its own header.
#include "features/settings/settings_page.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "shell/app_nav_shell.h"
#include "nas_ui/paint/text_label.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/language_switch.h"
#include "support/painted_text.h"

#include <QScrollArea>
#include <QScrollBar>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

constexpr int kMidWidth = 700;

class MidWidthWindowTest : public AppWindowFixture {
protected:
    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }
    AppShell* startInEnglishAt(int width) {
        AppShell* shell = startSignedIn(true);
        if (!shell) return nullptr;
        test::switchToEnglish(settings.store);  // the longer language
        root->window()->resize(width, 800);
        spinFor(100ms);
        return shell;
    }
    SettingsPage* openSettingsOn(AppShell& shell, const QString& tab) {
        shell.open(QStringLiteral("settings"));
        auto* page = qobject_cast<SettingsPage*>(shell.pageFor(QStringLiteral("settings")));
        if (!page) return nullptr;
        page->selectTab(tab);
        spinFor(100ms);
        return page;
    }
};

// The icon rail of an area's own navigation shows every entry whole beside the app column in a 700x800 window: none
// cut at the foot of the window.
TEST_F(MidWidthWindowTest, AnAreasIconRailShowsEveryEntry) {
    AppShell* shell = startInEnglishAt(kMidWidth);
    ASSERT_TRUE(shell);
    root->window()->resize(kMidWidth, 800);
    for (const QString& app : {QStringLiteral("video"), QStringLiteral("music")}) {
        SCOPED_TRACE(app.toStdString());
        shell->open(app);
        // The area builds its navigation again once its libraries are listed: the rail is looked up after that.
        const auto shownRail = [&]() -> ui::NasSideNav* {
            auto* area = shell->pageFor(app);
            auto* frame = area ? area->findChild<AppNavShell*>() : nullptr;
            ui::NasSideNav* rail = frame ? frame->sideNav() : nullptr;
            return rail && rail->isVisible() && rail->width() == AppNavShell::kRailNavWidth ? rail : nullptr;
        };
        ASSERT_TRUE(spinUntil([&] { return shownRail() != nullptr; })) << "no icon rail";
        spinFor(200ms);
        ui::NasSideNav* rail = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (rail = shownRail()) != nullptr; })) << "no icon rail";
        EXPECT_EQ(rail->verticalScrollBar()->maximum(), 0) << "the entries are taller than the rail";
        for (QWidget* row : rail->widget()->findChildren<QWidget*>()) {
            if (!row->objectName().startsWith(QStringLiteral("nav:")) || !row->isVisible()) continue;
            const int bottom = row->mapTo(rail, QPoint(0, row->height())).y();
            EXPECT_LE(bottom, rail->viewport()->geometry().bottom() + 1) << row->objectName().toStdString() << " is cut";
        }
    }
}

// The maintenance rows keep their titles whole and their descriptions at a readable width beside or under their
// buttons, in either language.
TEST_F(MidWidthWindowTest, SettingsOtherKeepsItsRowsReadable) {
    AppShell* shell = startInEnglishAt(kMidWidth);
    ASSERT_TRUE(shell);
    SettingsPage* page = openSettingsOn(*shell, QStringLiteral("other"));
    ASSERT_TRUE(page);
    QWidget* card = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (card = page->findChild<QWidget*>(QStringLiteral("maintenanceCard"))) && card->isVisible(); }));
    spinFor(200ms);
    EXPECT_EQ(test::cutTexts(card).join(QStringLiteral(" | ")).toStdString(), "");
    for (const ui::NasElidedLabel* label : card->findChildren<ui::NasElidedLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const int lines = label->height() / std::max(1, label->fontMetrics().lineSpacing());
        EXPECT_LE(lines, 3) << label->text().toStdString() << " squeezed to " << label->width() << " px";
    }
}

// One title bar over the files page, the shell's (the window is wide enough for its navigation and header), and one
// way home, the navigation's: no phone title bar with a home button of its own under the shell's.
TEST_F(MidWidthWindowTest, FilesShowOneTitleBarAndOneWayHome) {
    AppShell* shell = startInEnglishAt(kMidWidth);
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("files"));
    spinFor(300ms);
    QStringList bars;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible() && (w->inherits("nas::ui::NasMobileAppBar") || w->toolTip() == nas::tr("nav.home")))
            bars << QString::fromLatin1(w->metaObject()->className());
    EXPECT_TRUE(bars.isEmpty()) << "a second title bar or home button: " << bars.join(QStringLiteral(", ")).toStdString();
}

// Coming to the server log from a section scrolled down, the log opens at its top: its header and level filter show.
TEST_F(MidWidthWindowTest, TheServerLogOpensAtItsHeaderAndFilter) {
    AppShell* shell = startInEnglishAt(kMidWidth);
    ASSERT_TRUE(shell);
    root->window()->resize(kMidWidth, 520);
    SettingsPage* page = openSettingsOn(*shell, QStringLiteral("other"));
    ASSERT_TRUE(page);
    QScrollArea* body = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (body = page->findChild<QScrollArea*>(QStringLiteral("settingsBody"))) && body->isVisible(); }));
    spinFor(200ms);
    ASSERT_GT(body->verticalScrollBar()->maximum(), 0) << "the section does not scroll at this height";
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());

    page->selectTab(QStringLiteral("logs"));
    QWidget* filter = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (filter = page->findChild<QWidget*>(QStringLiteral("logsFilter"))) && filter->isVisible(); }, 5s));
    spinFor(300ms);  // the lines have come (the card is made again with them)
    body = page->findChild<QScrollArea*>(QStringLiteral("settingsBody"));
    filter = page->findChild<QWidget*>(QStringLiteral("logsFilter"));
    ASSERT_TRUE(body && filter);
    const QRect shown(body->viewport()->mapToGlobal(QPoint(0, 0)), body->viewport()->size());
    const QRect at(filter->mapToGlobal(QPoint(0, 0)), filter->size());
    EXPECT_TRUE(shown.contains(at)) << "the level filter lies outside the shown part, scrolled to " << body->verticalScrollBar()->value();
}

}  // namespace
}  // namespace nas::frame_test
