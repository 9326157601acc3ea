// The scope picker as a user works it: what it shows and what it reports.
#include "features/accounts/account_widgets.h"
#include "features/accounts/scope_picker.h"
#include "nas_core/i18n.h"
#include "nas_ui/theme/style_scope.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

namespace nas {
namespace {

class ScopePickerTest : public ::testing::Test {
protected:
    std::vector<QStringList> reports;
    std::unique_ptr<ScopePicker> picker;

    void SetUp() override {
        I18n::instance().setLoader(loadLocaleAsset);
        test::runTask(I18n::instance().load(QStringLiteral("en-US")));
    }
    void TearDown() override {
        picker.reset();
        I18n::instance().reset();
    }
    void make(const QStringList& start) {
        picker = std::make_unique<ScopePicker>(start, [this](const QStringList& scopes) { reports.push_back(scopes); }, 300, nullptr);
        picker->resize(460, 420);
        picker->show();
    }
    void tick(const QString& scope) { QTest::mouseClick(picker->box(scope), Qt::LeftButton); }
    void press(const char* name) { QTest::mouseClick(picker->findChild<QAbstractButton*>(QLatin1String(name)), Qt::LeftButton); }
};

TEST_F(ScopePickerTest, ReportsOnlyWhatTheUserChanges) {
    make({});
    EXPECT_TRUE(reports.empty());  // never the starting value
    EXPECT_EQ(picker->summaryText(), "0 scopes chosen");
    tick("photo:write");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.back(), (QStringList{"photo:read", "photo:write"}));
    EXPECT_TRUE(picker->box("photo:read")->isChecked());
    // A domain with a scope reads in the normal text colour, the others in the secondary one.
    EXPECT_EQ(picker->findChild<ClampedLabel*>("scopeLabel:photo")->color(), ui::nasTheme(picker.get()).colors.onSurface);
    EXPECT_EQ(picker->findChild<ClampedLabel*>("scopeLabel:music")->color(), ui::nasTextSecondary(picker.get()));
    tick("photo:read");  // unticking read unticks write
    EXPECT_TRUE(reports.back().isEmpty());
    EXPECT_FALSE(picker->box("photo:write")->isChecked());

    // A click on the row beside the cells switches the domain's read scope.
    QWidget* row = picker->findChild<QWidget*>("scopeRow:music");
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    EXPECT_EQ(reports.back(), QStringList{"music:read"});
}

TEST_F(ScopePickerTest, QuickActionsAndTheWildcard) {
    make({"*", "files:read"});
    EXPECT_TRUE(picker->box("*")->isChecked());
    EXPECT_FALSE(picker->domainRowsShown());
    EXPECT_EQ(picker->summaryText(), "28 scopes chosen");
    press("scopeAllRead");  // replaces everything
    EXPECT_EQ(reports.back().size(), 14);
    EXPECT_TRUE(picker->domainRowsShown());
    EXPECT_EQ(picker->summaryText(), "14 scopes chosen");
    press("scopeAllWrite");
    EXPECT_EQ(reports.back().size(), 28);
    press("scopeClear");
    EXPECT_TRUE(reports.back().isEmpty());

    QTest::mouseClick(picker->findChild<QWidget*>("scopeWildcardRow"), Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_EQ(reports.back(), QStringList{"*"});
    tick("*");  // off: nothing, not the earlier choice
    EXPECT_TRUE(reports.back().isEmpty());
}

TEST_F(ScopePickerTest, UnknownEntriesAreCountedButNotReported) {
    make({"backup:read", "files:write"});
    EXPECT_EQ(picker->summaryText(), "3 scopes chosen");
    tick("video:read");
    EXPECT_EQ(reports.back(), (QStringList{"files:read", "files:write", "video:read"}));
    EXPECT_EQ(picker->summaryText(), "4 scopes chosen");
}

}  // namespace
}  // namespace nas
