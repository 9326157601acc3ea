// Dialogs over the real root window, started the way `main` starts it: each keeps within the window and its screen at
// a phone width and at a large desktop size, with its buttons inside it, and grows in place when its content arrives.
#include "features/accounts/user_form_dialog.h"
#include "features/blog/blog_script_dialog.h"
#include "features/music/player_views/lyric_search_dialog.h"
#include "features/music/shell/compat/music_session.h"
#include "features/photo/library/albums/photo_album_dialog.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/language_switch.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <sstream>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

template <class T>
void startDetached(QCoro::Task<T> task) {
    runDetached([](QCoro::Task<T> running) -> QCoro::Task<void> { co_await std::move(running); }(std::move(task)));
}

QDialog* shownDialog(QWidget* window, const QString& name) {
    QDialog* found = nullptr;
    spinUntil([&] {
        for (QDialog* d : window->findChildren<QDialog*>(name))
            if (d->isVisible()) found = d;
        return found != nullptr;
    });
    return found;
}

QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); }

// What lies where it should not: the dialog outside its window or screen, a button outside the dialog or at its edge.
std::string faultOf(const QDialog& dialog, const QWidget& window) {
    std::ostringstream out;
    const QRect frame = dialog.frameGeometry();
    const auto describe = [&](const QRect& r) { out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height(); };
    if (!window.geometry().contains(frame)) {
        out << "dialog ";
        describe(frame);
        out << " outside the window ";
        describe(window.geometry());
        out << "; ";
    }
    if (dialog.screen() && !dialog.screen()->availableGeometry().contains(frame)) out << "dialog past the screen's edge; ";
    const QRect inside = globalRect(&dialog).adjusted(8, 8, -8, -8);
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&dialog) || button->width() == 0) continue;
        // In a list that scrolls up and down a row may lie below the fold; never to the side.
        const bool scrolled = button->visibleRegion().isEmpty() || button->visibleRegion().boundingRect() != button->rect();
        const QRect at = globalRect(button);
        const bool fits = scrolled ? at.left() >= inside.left() && at.right() <= inside.right() : inside.contains(at);
        if (!fits) {
            out << button->objectName().toStdString() << " at ";
            describe(globalRect(button).translated(-dialog.mapToGlobal(QPoint())));
            out << " not inside the dialog " << dialog.width() << "x" << dialog.height() << "; ";
        }
    }
    return out.str();
}

class DialogsInWindowTest : public AppWindowFixture {
protected:
    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }
};

TEST_F(DialogsInWindowTest, EachDialogKeepsWithinTheWindowAtAPhoneWidthAndOnALargeScreen) {
    auto* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    QWidget* window = root->window();
    const struct Case {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"accountDialog", [&] { shell->openAccountDialog(); }},
        {"albumDialog", [&] { startDetached(showAlbumDialog(root.get(), PhotoContext(*session), {})); }},
        {"albumPicker", [&] { startDetached(showAlbumPicker(root.get(), {})); }},
        {"blogScriptDialog", [&] {
             BlogEpisodeItem episode;
             episode.id = QStringLiteral("ep-seed-6");
             episode.title = QStringLiteral("AI 早报 第40期");
             startDetached(blog::showBlogScriptDialog(root.get(), *session, episode));
         }},
        {"userCreateDialog", [&] { runDetached(runUserForm(root.get(), std::nullopt, [](UserFormValues) -> QCoro::Task<bool> { co_return false; })); }},
    };
    for (const char* locale : {"en-US", "zh-CN"}) {
        runTask(setLocale(QLatin1String(locale), settings.store));
        for (const QSize size : {QSize(420, 800), QSize(1600, 1000)}) {
            window->resize(size);
            spinFor(100ms);
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << locale << " " << size.width() << "x" << size.height() << " " << c.name);
                c.open();
                QDialog* dialog = shownDialog(root.get(), QLatin1String(c.name));
                ASSERT_TRUE(dialog);
                spinFor(400ms);  // what it loads has come and it has grown
                EXPECT_EQ(faultOf(*dialog, *window), "");
                EXPECT_GE(dialog->width(), std::min(ui::NasDialogFrame::kLeastWidth, size.width() - 24));
                dialog->reject();
                spinUntil([&] { return !dialog->isVisible(); });
            }
        }
    }
}

// The lyric search on a large screen: between 540 and 780 wide, the field and every row's button inside it, and a
// click on a row picks that lyric.
TEST_F(DialogsInWindowTest, TheLyricSearchIsWideEnoughAndARowClickPicksIt) {
    ASSERT_TRUE(startSignedIn(true));
    QWidget* window = root->window();
    window->resize(1600, 1000);
    spinFor(100ms);
    // Outlives the test should it fail before the dialog answers.
    auto picked = std::make_shared<std::optional<std::optional<QString>>>();
    runDetached([](std::shared_ptr<std::optional<std::optional<QString>>> out) -> QCoro::Task<void> {
        *out = co_await music::MusicPlayCtrlFullScreenLyricSearchDialog::show(nullptr, QStringLiteral("/music/Lanterna/Morning Morning.flac"),
                                                                                QStringLiteral("Morning Morning.flac"), std::chrono::seconds(3),
                                                                                [](const QString&, const QString&) {});
    }(picked));
    QDialog* dialog = shownDialog(root.get(), QStringLiteral("musicLyricSearchDialog"));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(spinUntil([&] { return dialog->findChild<QWidget*>(QStringLiteral("musicLyricResult0")) != nullptr; }));
    spinFor(100ms);
    EXPECT_GE(dialog->frameGeometry().width(), 540);
    EXPECT_LE(dialog->frameGeometry().width(), 780);
    EXPECT_EQ(faultOf(*dialog, *window), "");
    const QRect inside = globalRect(dialog);
    EXPECT_TRUE(inside.contains(globalRect(dialog->findChild<QLineEdit*>(QStringLiteral("musicLyricSearchField")))));
    // Every row's Select button shows whole inside the dialog, as far as the list shows it.
    const QList<QWidget*> picks = dialog->findChildren<QWidget*>(QStringLiteral("musicLyricResultPick"));
    ASSERT_FALSE(picks.isEmpty());
    for (QWidget* pick : picks) {
        const QRect at = globalRect(pick);
        EXPECT_GE(at.left(), inside.left());
        EXPECT_LE(at.right(), inside.right()) << "a Select button past the dialog's right edge";
    }
    auto* row = dialog->findChild<QWidget*>(QStringLiteral("musicLyricResult0"));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    ASSERT_TRUE(spinUntil([&] { return picked->has_value(); }));
    ASSERT_TRUE(**picked);
    EXPECT_TRUE((**picked)->contains(QStringLiteral("Morning Morning")));
}

}  // namespace
}  // namespace nas::frame_test
