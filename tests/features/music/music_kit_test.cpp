// The music kit's toast and dialogs over a host window: what they answer, that they close, and how they look in the
// light and dark themes (screenshots).
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/dialog_util.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/theme/style_scope.h"
#include "support/page_fixture.h"

#include <QDialog>
#include <QLabel>
#include <QTest>

namespace nas::test {
namespace {

using music::DialogUtil;
using music::ToastUtil;

// Each case runs once per brightness. The window built here is the one registered as the music
// host, so toasts and dialogs turn up among its children and the cases find them there by object
// name.
class MusicKitTest : public SignedInPageTest, public ::testing::WithParamInterface<ui::NasBrightness> {
protected:
    std::unique_ptr<QWidget> window;

    void SetUp() override {
        SignedInPageTest::SetUp();
        window = hostPage(new QWidget, GetParam(), QSize(900, 640));
        music::setMusicHostWindow(window.get());
    }
    // Order matters: the loading dialog goes first, then the registration is cleared, and only
    // then is the window destroyed, so the music code is never left holding a pointer to a deleted
    // widget.
    void TearDown() override {
        DialogUtil::dismissLoading();
        music::setMusicHostWindow(nullptr);
        window.reset();
        SignedInPageTest::TearDown();
    }
    QString suffix() const { return GetParam() == ui::NasBrightness::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    // Looks the child up again on every pass, because it may be created only after the wait has
    // begun. If the wait runs out, the result is null or a child that is still hidden, so callers
    // assert on it.
    template <class T>
    T* shownChild(const QString& name) {
        T* found = nullptr;
        spinUntil([&] {
            found = window->findChild<T*>(name);
            return found && found->isVisible();
        });
        return found;
    }
};

TEST_P(MusicKitTest, ToastShowsPlainTextAndGoes) {
    // Shortened to 300 ms so that the wait for the toast to go away, further down, stays brief.
    ToastUtil::setDuration(std::chrono::milliseconds(300));
    // The tags are deliberate: with automatic text format QLabel would take them for markup and
    // drop them from view.
    ToastUtil::show(QStringLiteral("<b>已添加到</b> 歌单"));
    QWidget* toast = ToastUtil::current();
    ASSERT_TRUE(toast);
    auto* text = toast->findChild<QLabel*>(QStringLiteral("musicToastText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    saveScreenshot(*window, "music_toast_" + suffix());
    // A new toast replaces the one shown.
    ToastUtil::show(QStringLiteral("second"));
    int shown = 0;
    // Counts the visible toasts instead of the children found, since a replaced toast may still
    // exist as a hidden child.
    for (QWidget* band : window->findChildren<QWidget*>(QStringLiteral("musicToast"))) shown += band->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(spinUntil([] { return ToastUtil::current() == nullptr; }));
    // The duration is static and outlives the fixture, so it is put back for the cases that
    // follow.
    ToastUtil::setDuration(ToastUtil::kDuration);
}

TEST_P(MusicKitTest, ToastStaysAsLongAsTheKitsSnacksAndAboveThePagesFootBars) {
    EXPECT_EQ(ToastUtil::kDuration, ui::NasSnackHost::kDefaultDuration);
    // A pager standing where a toast would otherwise show.
    auto* pager = new QWidget(window.get());
    // With a window 640 high the pager covers rows 490 to 537. A toast in its usual place ends at
    // 640 - 96 = 544 and would overlap it.
    pager->setGeometry(0, window->height() - 150, window->width(), 48);
    pager->show();
    ToastUtil::keepClear(pager);
    ToastUtil::show(QStringLiteral("Cannot reach the server"));
    QWidget* toast = ToastUtil::current();
    ASSERT_TRUE(toast);
    EXPECT_LE(toast->geometry().bottom(), pager->geometry().top()) << "over the pager";
    // QRect::bottom() is the last row inside the rectangle, so the comparison above alone would
    // let the two share one row.
    EXPECT_FALSE(toast->geometry().intersects(pager->geometry()));
    // Once the bar goes, the toast keeps its usual place.
    pager->hide();
    // The pager is still registered with keepClear but hidden, so this also shows that only a
    // visible bar pushes the toast up.
    ToastUtil::show(QStringLiteral("Cannot reach the server"));
    // The + 1 turns the last row into the lower edge: 543 + 1 = 544 = 640 - 96.
    EXPECT_EQ(ToastUtil::current()->geometry().bottom() + 1, window->height() - 96);
    delete pager;
}

TEST_P(MusicKitTest, LoadingDialogClosesOnlyByItsOwner) {
    DialogUtil::showLoading(music::textOf("loading"));
    QDialog* loading = DialogUtil::loadingDialog();
    ASSERT_TRUE(loading);
    spinUntil([&] { return loading->isVisible(); });
    saveScreenshot(*loading, "music_loading_" + suffix());
    // Escape reaches QDialog as a reject, and the next line calls reject directly, so both routes
    // a user or a caller could take are tried before the owner dismisses it.
    QTest::keyClick(loading, Qt::Key_Escape);
    loading->reject();
    EXPECT_TRUE(loading->isVisible());
    DialogUtil::dismissLoading();
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(DialogUtil::loadingDialog(), nullptr);
}

// A question whose answer deletes says so with the danger fill; any other keeps the scheme's primary.
TEST_P(MusicKitTest, ConfirmAnswersTrueOnlyForItsConfirmButton) {
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "destructive, confirmed" : "accent, cancelled");
        int confirmed = 0;
        const ui::NasButton::Tone tone = confirm ? ui::NasButton::Tone::destructive : ui::NasButton::Tone::accent;
        // The task is kept without being awaited while the dialog is found and clicked; runTask
        // collects its answer afterwards. Awaiting it here would block before any button could be
        // pressed.
        auto asking = DialogUtil::showConfirmDialog(music::textOf("need_confirm"), ui::verbatim(QStringLiteral("Night Drive")),
                                                    music::textOf("delete"), music::textOf("cancel"), tone, [&] { ++confirmed; });
        auto* dialog = shownChild<QDialog>(QStringLiteral("musicConfirmDialog"));
        ASSERT_TRUE(dialog);
        if (confirm) saveScreenshot(*dialog, "music_confirm_" + suffix());
        // Colours come from the dialog's own theme, so the expected fill follows the brightness of
        // the run.
        const ui::NasColorScheme& colors = ui::nasTheme(dialog).colors;
        auto* confirmButton = dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm"));
        ASSERT_TRUE(confirmButton);
        EXPECT_EQ(confirmButton->effectiveBackground(), confirm ? colors.errorFill() : colors.primary);
        auto* button = confirm ? confirmButton : dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogCancel"));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(runTask(std::move(asking)), confirm);
        // The callback has to run exactly once on confirm and not at all on cancel, separately
        // from the returned answer.
        EXPECT_EQ(confirmed, confirm ? 1 : 0);
    }
}

TEST_P(MusicKitTest, InfoDialogEndsWithItsButton) {
    auto telling = DialogUtil::showInfoDialog(music::textOf("tip"), music::textOf("loading"));
    auto* dialog = shownChild<QDialog>(QStringLiteral("musicInfoDialog"));
    ASSERT_TRUE(dialog);
    saveScreenshot(*dialog, "music_info_" + suffix());
    auto* ok = dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogOk"));
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    // Returns only when the task has finished, so this line is the proof that the button ends the
    // dialog.
    runTask(std::move(telling));

    // Without a host window nothing is shown and the answer is no.
    music::setMusicHostWindow(nullptr);
    // No one clicks here, so the task must finish by itself.
    EXPECT_FALSE(runTask(DialogUtil::showConfirmDialog(music::textOf("tip"), music::textOf("tip"), music::textOf("ok"), music::textOf("cancel"))));
}

// The lambda gives the runs readable names ending in light or dark in place of an index.
INSTANTIATE_TEST_SUITE_P(Themes, MusicKitTest, ::testing::Values(ui::NasBrightness::light, ui::NasBrightness::dark),
                         [](const auto& info) { return info.param == ui::NasBrightness::dark ? "dark" : "light"; });

}  // namespace
}  // namespace nas::test
