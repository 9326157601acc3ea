// The kit's texts follow a change of the interface language: the kept texts of any widget (never what the user
// typed), the refresh button's, the search box's and the narrow app bar's own tool tips, and a question that is open
// at the time.
#include "support/language_switch.h"
#include "support/temp_settings.h"
#include "ui_fixture.h"

#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_date_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/scope/kept_text.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;
using namespace std::chrono_literals;

namespace {

// Each test starts from the Chinese texts that SetUp selects and changes language through
// settings.store. I18n is a single shared instance, so TearDown resets it; otherwise the language
// of one test would carry over into the next.
class KitLanguageTest : public ::testing::Test {
protected:
    // As a member of the fixture, the store exists before SetUp runs and is destroyed after
    // TearDown, so it is valid for the whole test body.
    nas::test::TempSettings settings;

    void SetUp() override { nas::test::useChinese(); }
    void TearDown() override { nas::I18n::instance().reset(); }
};

TEST_F(KitLanguageTest, KeptTextsFollowTheLanguageAndTypedTextStays) {
    QLabel label;
    NasButton button(QString(), NasButton::Variant::text, [] {});
    QLineEdit field;
    keepText(&label, translated(QStringLiteral("common.refresh")));
    keepText(&button, translated(QStringLiteral("common.save")));
    keepToolTip(&button, translated(QStringLiteral("common.close")));
    keepPlaceholder(&field, translated(QStringLiteral("common.search")));
    field.setText(QStringLiteral("half-typed"));
    // Three characters from index 2 of "half-typed" are "lf-". QLineEdit::setText clears a
    // selection, so finding it intact after the switch shows that the field's text was not even
    // written again with the same value.
    field.setSelection(2, 3);
    NasRefreshButton refresh([] {});
    // Declared before the search field that is given its address, so it is destroyed after that
    // field.
    NasTextController query;
    query.setText(QStringLiteral("x"));
    NasSearchField search(&query, QStringLiteral("hint"));
    NasMobileAppBar bar(QStringLiteral("Title"), {}, [] {}, {}, std::nullopt);
    // The bar is searched by type for its icon button, and the tool tip check below confirms that
    // the one found is the back button. The assert stops the test before a null pointer is used.
    auto* back = bar.findChild<NasIconButton*>();
    ASSERT_TRUE(back);
    // Checking the Chinese texts first proves that they were set on registration, so the English
    // ones below can only come from the switch.
    EXPECT_EQ(label.text(), QStringLiteral("刷新"));
    EXPECT_EQ(back->toolTip(), QStringLiteral("返回"));
    EXPECT_EQ(search.clearButton()->toolTip(), QStringLiteral("清除"));

    nas::test::switchToEnglish(settings.store);
    EXPECT_EQ(label.text(), "Refresh");
    EXPECT_EQ(button.text(), "Save");
    EXPECT_EQ(button.toolTip(), "Close");
    EXPECT_EQ(field.placeholderText(), "Search");
    EXPECT_EQ(field.text(), "half-typed");
    EXPECT_EQ(field.selectedText(), "lf-");
    EXPECT_EQ(refresh.toolTip(), "Refresh");
    EXPECT_EQ(search.clearButton()->toolTip(), "Clear");
    EXPECT_EQ(back->toolTip(), "Back") << "the narrow app bar's back button";
    // The hint was passed as a plain string, not as a source that can be read again, so there is
    // no key to look up in the new language.
    EXPECT_EQ(search.editor()->placeholderText(), "hint") << "a hint the caller gave stays the caller's";
}

TEST_F(KitLanguageTest, AnOpenQuestionReadsItsTextsAgainAndStillAnswers) {
    StyledWindow w;
    w.show();
    // The texts are passed as a function, because nas::tr looks a key up in the language current
    // at the call. Calling it again after the switch gives English, with the same error value "x"
    // filled in.
    const auto texts = [] {
        return NasConfirmDialog::Texts{nas::tr(QStringLiteral("common.delete")), nas::tr(QStringLiteral("common.deleteFailed"), {{"error", "x"}}),
                                       nas::tr(QStringLiteral("common.delete")), nas::tr(QStringLiteral("common.cancel"))};
    };
    // The dialog can be found as soon as show returns, before the task is run. The answer is kept
    // until the end, because it must still arrive after the texts have changed.
    auto answer = NasConfirmDialog::show(w.window.get(), texts);
    auto* dialog = w.window->findChild<NasConfirmDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("取消"));

    nas::test::switchToEnglish(settings.store);
    EXPECT_EQ(dialog->confirmButton()->text(), "Delete");
    EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
    const QStringList shown = nas::test::shownTexts(dialog);
    // The value "x" has to come back inside the English sentence, which shows that the parameters
    // are applied again along with the key.
    EXPECT_TRUE(shown.contains("Could not delete: x")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(nas::test::chineseShown(dialog).isEmpty()) << nas::test::chineseShown(dialog).join(" | ").toStdString();
    // English wording can need more lines than Chinese, so a panel left at its old height could
    // cut the text off.
    EXPECT_GE(dialog->panel()->height(), dialog->panel()->sizeHint().height()) << "the panel takes the new texts' size";
    // The click comes before the task is run, so the dialog has to hold the answer until it is
    // asked for. Confirming must give true, through the same button whose text was replaced.
    dialog->confirmButton()->click();
    EXPECT_TRUE(nas::test::runTask(std::move(answer), 3s));
}

TEST_F(KitLanguageTest, AnOpenDateDialogReadsItsButtonsAgainAndKeepsTheChosenDay) {
    StyledWindow w;
    w.show();
    // The title is a source that can be read again, and the initial day is the 17th. The dialog
    // belongs to the window but is deleted by hand below, while the window still exists.
    auto* dialog = new NasDateDialog({.title = translated("photo.smartRule.from"), .initial = QDate(2024, 5, 17)}, w.window.get());
    dialog->show();
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(dialog->windowTitle(), nas::t("photo.smartRule.from"));
    EXPECT_EQ(dialog->calendar()->locale().language(), QLocale::Chinese) << "the month's name in the interface's language";
    // A day other than the initial one is needed here: if the reread built the calendar from its
    // options again, the 17th would come back and the check for the 3rd would fail.
    dialog->calendar()->setSelectedDate(QDate(2024, 5, 3));

    nas::test::switchToEnglish(settings.store);
    EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
    EXPECT_EQ(dialog->confirmButton()->text(), nas::tr(QStringLiteral("common.confirm")));
    EXPECT_EQ(dialog->windowTitle(), "From") << "the title is read again";
    EXPECT_TRUE(nas::test::chineseShown(dialog).isEmpty()) << nas::test::chineseShown(dialog).join(" | ").toStdString();
    EXPECT_EQ(dialog->calendar()->selectedDate(), QDate(2024, 5, 3)) << "the chosen day stays";
    EXPECT_EQ(dialog->calendar()->locale().language(), QLocale::English);
    delete dialog;
}

TEST_F(KitLanguageTest, SnacksWithValuesAreReadAgainAndKeepTheirValues) {
    struct Case {
        const char* name;
        TextSource text;
        QString value;  // what the text carries, in either language
    };
    // The sources are built once, while Chinese is current, and used in both languages. The first
    // two cases give the key as a literal and as a QString, and the second passes the number 42,
    // which must appear in the text as "42".
    const std::vector<Case> cases = {
        {"key with a value", translated("common.saveFailed", {{QStringLiteral("error"), QStringLiteral("disk full")}}), QStringLiteral("disk full")},
        {"key with a value, key as a string", translated(QStringLiteral("common.saveFailed"), {{QStringLiteral("error"), 42}}), QStringLiteral("42")},
        {"fixed key", translated("common.refresh"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before ended in English, so Chinese is selected again before its snack is
        // shown. Each round also has its own window and host, so no snack is left over from an
        // earlier case.
        nas::test::useChinese();
        StyledWindow w;
        w.show();
        // The host is installed before the snack is shown, and the pointer is kept to read the
        // current text before and after the switch.
        NasSnackHost* host = NasSnackHost::install(w.window.get());
        NasSnack::show(w.window.get(), c.text, true);
        ASSERT_TRUE(host->isShowing());
        EXPECT_TRUE(nas::test::holdsChinese(host->currentText())) << host->currentText().toStdString();
        EXPECT_TRUE(host->currentText().contains(c.value));

        nas::test::switchToEnglish(settings.store);
        EXPECT_FALSE(nas::test::holdsChinese(host->currentText())) << host->currentText().toStdString();
        EXPECT_TRUE(host->currentText().contains(c.value)) << "the value stays";
        // This looks through the whole window, beyond the text that the host reports.
        EXPECT_TRUE(nas::test::chineseShown(w.window.get()).isEmpty()) << nas::test::chineseShown(w.window.get()).join(" | ").toStdString();
    }
}

// The title appears in two places, the window title and the label named "dialogTitle", and
// setTitle must change both. The dialog is never shown, so this cannot depend on a show event.
TEST_F(KitLanguageTest, ATitledDialogTakesANewTitle) {
    StyledWindow w;
    auto* dialog = new NasTitledDialog(QStringLiteral("旧"), w.window.get());
    dialog->setTitle(QStringLiteral("New"));
    EXPECT_EQ(dialog->windowTitle(), "New");
    EXPECT_EQ(dialog->findChild<QLabel*>("dialogTitle")->text(), "New");
    delete dialog;
}

}  // namespace
