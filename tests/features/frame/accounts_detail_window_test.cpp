// A user's detail in the window that start-up makes, at the narrow and the middle widths in both languages: the
// user's name shows whole on the card and every tab above the detail shows its whole label.
#include "accounts_window.h"
#include "nas_core/i18n.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/language_switch.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class AccountsDetailWindowTest : public AppWindowFixture {
protected:
    // The language belongs to one instance shared by the whole process. It is reset after the
    // window's own teardown, so a later test does not start in English.
    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }
};

// What of a widget shows inside the window and every widget around it.
QRect shownPart(const QWidget* widget) {
    // Starts with the widget's full rectangle in window coordinates and cuts it by each
    // ancestor's. A tab 100 px wide at x = 380 in a window 420 px wide keeps 40 px.
    QRect shown(widget->mapTo(widget->window(), QPoint()), widget->size());
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        shown &= QRect(w->mapTo(widget->window(), QPoint()), w->size());
    return shown;
}

TEST_F(AccountsDetailWindowTest, TheUsersNameAndEveryTabShowWholeAtNarrowAndMiddleWidths) {
    server.createUser("tavi", "pw-tavi-123", false);
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    QWidget* window = root->window();
    for (const bool english : {false, true}) {
        if (english) test::switchToEnglish(settings.store);
        else test::useChinese();
        for (const int width : {420, 700}) {
            SCOPED_TRACE(testing::Message() << width << " px, " << (english ? "en-US" : "zh-CN"));
            window->resize(width, 800);
            // Every round ends on the home app, so the accounts page is opened and the user
            // selected anew at each width.
            AccountsPage* page = openAccountsOnUser(*shell, "tavi");
            ASSERT_TRUE(page);
            QLabel* name = nullptr;
            ASSERT_TRUE(spinUntil([&] {
                // Cleared on every poll, so a label found earlier and since replaced is not kept.
                name = nullptr;
                // Hidden cards can hold a label of the same name; the visible one counts.
                for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("cardName")))
                    if (l->isVisible()) name = l;
                return name != nullptr;
            }));
            spinFor(100ms);
            ASSERT_EQ(name->text(), QStringLiteral("tavi"));
            // text() returns the whole name even when less is drawn, so the room for it is
            // measured against the width the text needs.
            EXPECT_GE(name->contentsRect().width(), name->fontMetrics().horizontalAdvance(name->text())) << "the name is cut to an ellipsis";

            ui::NasFloatingChips* tabs = nullptr;
            for (auto* t : page->findChildren<ui::NasFloatingChips*>(QStringLiteral("accountTabs")))
                if (t->isVisible()) tabs = t;
            ASSERT_TRUE(tabs);
            for (QAbstractButton* tab : tabs->chips()) {
                // The size hint is the width the chip asks for. The next check is separate: a chip
                // can be wide enough and still be cut off by a widget around it.
                EXPECT_GE(tab->width(), tab->sizeHint().width()) << tab->text().toStdString() << " is drawn shortened";
                EXPECT_EQ(shownPart(tab), QRect(tab->mapTo(window, QPoint()), tab->size())) << tab->text().toStdString() << " is cut at an edge";
            }
            const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            // mkpath also succeeds when the folder exists already.
            QDir().mkpath(dir);
            // The width and language in the name keep the four pictures apart, as in
            // accounts_detail_420_zh.png.
            window->grab().save(dir + QStringLiteral("/accounts_detail_%1_%2.png").arg(width).arg(english ? "en" : "zh"));
            shell->open(QStringLiteral("home"));
        }
    }
}

}  // namespace
}  // namespace nas::frame_test
