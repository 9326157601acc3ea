// The small controls the music lists share: the scroll hook that asks for the next page, the search field that
// follows its owner's text, the padded footer, the delete confirmation and the name field of the name dialog.
#include "features/music/shell/common/music_confirm_delete.h"
#include "features/music/shell/common/music_name_form_dialog.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/common/music_paging.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/compat/music_text_table.h"
#include "music_fixture.h"

#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace nas::test {
namespace {

// A list asks when it can scroll at all and at most 360 remain to its end. At 640 of 1000 exactly
// 360 remain and it asks, while at 639 it is 361 and it does not. A maximum of 0 is excluded
// separately, because its distance of 0 would otherwise ask.
TEST(MusicPagingTest, OnlyAListThatScrollsAsksNearItsEnd) {
    struct Case {
        int value;
        int maximum;
        bool asks;
    } cases[] = {
        {0, 0, false},        // fits without scrolling: never from here
        {0, 360, true},       // the whole extent lies within 360 of the end
        {0, 361, false},
        {640, 1000, true},
        {639, 1000, false},
        {1000, 1000, true},
    };
    for (const Case& c : cases) EXPECT_EQ(music::nearPagedEnd(c.value, c.maximum), c.asks) << c.value << " of " << c.maximum;

    int asked = 0, scrolled = 0;
    music::attachPagedScroll(nullptr, [&] { ++asked; }, [&] { ++scrolled; });  // no list yet: nothing at all
    EXPECT_EQ(asked + scrolled, 0);
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 2000);
    bar.setValue(100);
    // Attaching reports the present position once, without a move. At 100 of 2000 the end is 1900
    // away, so only the scroll callback runs.
    music::attachPagedScroll(&bar, [&] { ++asked; }, [&] { ++scrolled; });
    EXPECT_EQ(scrolled, 1);
    EXPECT_EQ(asked, 0);
    // Now 300 remain, which is within reach of the end. The move and the second attach together
    // must make one request, not two.
    bar.setValue(1700);
    music::attachPagedScroll(&bar, [&] { ++asked; });
    EXPECT_EQ(asked, 1);
}

TEST(MusicSharedFooterTest, ThePaddedFooterKeeps16AtItsSidesAndBelow) {
    // The footer comes back without a parent, so the test owns it. The margins below read left,
    // top, right, bottom, which makes the 0 the top.
    std::unique_ptr<music::MusicPagedListFooter> footer(music::MusicPagedListFooter::padded(music::textOf("no_more"),
                                                                                             music::textOf("load_more"), [] {}));
    EXPECT_EQ(footer->layout()->contentsMargins(), QMargins(16, 0, 16, 16));
    footer->setFlags(false, true, false);  // more pages, none failed: scrolling loads them, no button
    EXPECT_EQ(footer->shown(), music::MusicPagedListFooter::Shown::nothing);
}

class MusicSharedControlsTest : public MusicWindowTest {};

// Text flows two ways: showText brings the owner's text in, and the first callback reports typing
// out. If showText also reported, an owner that answers typing with showText would be called back
// for its own update.
TEST_F(MusicSharedControlsTest, TheSearchFieldShowsTheOwnersTextWithTheCursorAtItsEnd) {
    QStringList typed;
    auto* field = new music::MusicSearchField(music::textOf("music_album_list_search_hint"), {[&](const QString& t) { typed << t; }, {}, {}}, 32, true);
    // Adding the field to the layout gives it the window as parent, which then deletes it, so the
    // raw pointer needs no cleanup.
    window->layout()->addWidget(field);
    QLineEdit* editor = field->editor();
    field->showText(QStringLiteral("K"));  // a letter set elsewhere
    EXPECT_EQ(editor->text(), QStringLiteral("K"));
    EXPECT_EQ(editor->cursorPosition(), 1);
    EXPECT_TRUE(typed.isEmpty());  // not echoed back as typing
    field->showText(QStringLiteral("Kite"));
    editor->setCursorPosition(2);
    field->showText(QStringLiteral("Kite"));  // the text already shown: nothing changes
    // Showing the same text again must leave the cursor alone, or an owner repeating the text
    // would throw the user out of the middle of a word. With the cursor at 2, the "s" lands
    // between "Ki" and "te" and gives "Kiste".
    EXPECT_EQ(editor->cursorPosition(), 2);
    QTest::keyClicks(editor, QStringLiteral("s"));
    EXPECT_EQ(typed, QStringList{QStringLiteral("Kiste")});
}

TEST_F(MusicSharedControlsTest, ACancelledDeleteAnswersFalseAndRunsNothing) {
    // Both answers run through the same steps, so the two buttons differ only in the result and in
    // whether the action ran.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        int ran = 0;
        // A QCoro task starts running at the call and goes on until it first has to wait. The
        // dialog is therefore already up when the test looks for it, and the result is collected
        // after the click.
        auto asking = music::showMusicConfirmDelete({music::textOf("delete"), ui::verbatim(QStringLiteral("Paper Lanterns")),
                                                     music::textOf("cancel"), music::textOf("delete")},
                                                    [&]() -> QCoro::Task<void> {
                                                        ++ran;
                                                        co_return;
                                                    });
        QDialog* dialog = shownDialog(QStringLiteral("musicConfirmDialog"));
        ASSERT_TRUE(dialog);
        auto* button = dialog->findChild<QWidget*>(confirm ? QStringLiteral("musicDialogConfirm") : QStringLiteral("musicDialogCancel"));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The answer follows the button, and the deletion has run exactly once by the time a
        // confirmed task ends.
        EXPECT_EQ(runTask(std::move(asking)), confirm);
        EXPECT_EQ(ran, confirm ? 1 : 0);
    }
}

TEST_F(MusicSharedControlsTest, TheNameFieldSubmitsWhatWasTypedOnReturn) {
    QStringList submitted;
    auto* form = new music::MusicNameForm(QStringLiteral("Road Songs"), music::textOf("name"), [&](const QString& t) { submitted << t; });
    window->layout()->addWidget(form);
    EXPECT_EQ(form->placeholderText(), music::text("name"));
    // Selecting first makes the typed keys replace the old name. Otherwise they would be inserted
    // into it.
    form->selectAll();
    QTest::keyClicks(form, QStringLiteral("Harbour Lights"));
    QTest::keyClick(form, Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("Harbour Lights")});

    // In the dialog, Return closes it with the typed name.
    auto asking = music::askMusicName({music::textOf("rename"), music::textOf("name"), music::textOf("cancel"), music::textOf("confirm"),
                                       music::textOf("operation_failed"), QStringLiteral("Old Name")});
    QDialog* dialog = shownDialog(QStringLiteral("musicNameDialog"));
    ASSERT_TRUE(dialog);
    // The dialog holds the same form class as above, found by its type and already filled with the
    // old name.
    auto* field = dialog->findChild<music::MusicNameForm*>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("Old Name"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("New Name"));
    QTest::keyClick(field, Qt::Key_Return);
    // The task ends with the name as typed, so Return has to both submit the field and close the
    // dialog.
    EXPECT_EQ(runTask(std::move(asking)), std::optional<QString>(QStringLiteral("New Name")));
}

}  // namespace
}  // namespace nas::test
