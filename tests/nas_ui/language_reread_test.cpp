// Widgets keep their translated texts current across changes of the interface language, and a page that fills
// itself again keeps its scroll place, also when the change came while it was hidden.
#include "ui_fixture.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace nas::ui {
namespace {

// Stands for a change of language: what the texts read, and the signal every reread follows.
struct Language {
    QString word = QStringLiteral("甲");
    void switchTo(const QString& next) {
        // The word is set before the signal goes out, because whoever rereads during increment
        // calls the source at once. In the other order the widgets would take the old word and
        // keep it until the next change.
        word = next;
        I18nRevision::instance().increment();
    }
};

TEST(KeptText, LabelsButtonsHintsToolTipsTitlesAndStateViewsFollowEachChange) {
    // Declared before the owner, because the sources hold it by reference: the owner and its child
    // widgets are destroyed first.
    Language language;
    const TextSource source = [&language] { return language.word; };
    QWidget owner;
    // kept hands back the widget it was given, so creating it and registering its source fit in
    // one expression.
    auto* label = kept(new QLabel(&owner), source);
    auto* button = kept(new NasButton(QString(), NasButton::Variant::text, {}, &owner), source);
    auto* tipped = keptToolTip(new QWidget(&owner), source);
    auto* field = new QLineEdit(&owner);
    keepPlaceholder(field, source);
    auto* empty = new NasEmptyState(QString(), QString(), NasIcon::movie, &owner);
    // The second source adds "!" to the word, so the two lines of the state view can be told apart
    // and a mix-up would show.
    keepStateTexts(empty, source, [&language] { return language.word + QStringLiteral("!"); });
    keepWindowTitle(&owner, source);
    auto* dialog = new NasTitledDialog(source, &owner);
    for (const QString& word : {QStringLiteral("甲"), QStringLiteral("One"), QStringLiteral("乙")}) {
        // The first word equals the starting one, so the first round sends no signal and checks
        // the texts set on registration. The other two rounds each make one change, which shows
        // that following does not stop after the first.
        if (word != language.word) language.switchTo(word);
        EXPECT_EQ(owner.windowTitle(), word);
        EXPECT_EQ(dialog->windowTitle(), word);
        EXPECT_EQ(dialog->findChild<QLabel*>("dialogTitle")->text(), word);
        EXPECT_EQ(label->text(), word);
        EXPECT_EQ(button->text(), word);
        EXPECT_EQ(tipped->toolTip(), word);
        EXPECT_EQ(field->placeholderText(), word);
        const QList<QLabel*> lines = empty->findChildren<QLabel*>();
        // The count is asserted first, because the two lines are then read by index.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0]->text(), word);
        EXPECT_EQ(lines[1]->text(), word + QStringLiteral("!"));
    }
}

// A page that builds a long scrolling column anew on each fill, the way the area pages do.
class RefilledPage : public QWidget {
public:
    RefilledPage() {
        // The layout has to exist before fill, which adds the column to it. The default values of
        // the members below are already set by then, so the first fill finds no old body.
        new QVBoxLayout(this);
        fill();
    }
    void fill() {
        if (_body) {
            _body->hide();
            // Detaching takes the old column out of the page at once, so a search of its children
            // finds just the new one. The deletion itself waits for the event loop.
            _body->setParent(nullptr);
            _body->deleteLater();
        }
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("column"));
        auto* rows = new QWidget;
        // Rows of wrapping text take their height on a later layout pass.
        rows->setFixedHeight(growLater && fills > 0 ? 10 : 3000);
        // The rows are the timer's context object, so the call is dropped if they are destroyed
        // within the 30 ms, as can happen when the page is filled again.
        if (growLater && fills > 0) QTimer::singleShot(30, rows, [rows] { rows->setFixedHeight(3000); });
        scroll->setWidget(rows);
        _body = scroll;
        layout()->addWidget(scroll);
        // Raised last, so the conditions above see the number of earlier fills.
        ++fills;
    }
    // The cast holds because fill stores nothing but a QScrollArea in _body.
    QScrollArea* scroll() const { return static_cast<QScrollArea*>(_body); }
    int fills = 0;
    bool growLater = false;

private:
    QWidget* _body = nullptr;
};

TEST(ScrollKeeper, APageFilledAgainInANewLanguageStaysWhereItWasScrolled) {
    for (const bool hiddenDuringTheChange : {false, true}) {
        SCOPED_TRACE(hiddenDuringTheChange ? "hidden" : "shown");
        RefilledPage page;
        page.resize(300, 400);
        refillOnLanguageChange(&page, [&page] { page.fill(); });
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // A scroll bar limits a value to its range, so the page must be laid out first. Rows of
        // 3000 in a page 400 high leave a range of at least 2600, and 1200 fits.
        page.scroll()->verticalScrollBar()->setValue(1200);
        if (hiddenDuringTheChange) page.hide();
        I18nRevision::instance().increment();
        I18nRevision::instance().increment();  // two changes before the page is seen again
        // One fill from the constructor and one for each change make 3. The hidden case expects
        // the same number, so filling is not put off until the page is shown.
        EXPECT_EQ(page.fills, 3);
        if (hiddenDuringTheChange) page.show();
        // The bar is looked up again on each try, and the wait leaves time for the new column to
        // be laid out.
        EXPECT_TRUE(QTest::qWaitFor([&page] { return page.scroll()->verticalScrollBar()->value() == 1200; }));
    }
}

TEST(ScrollKeeper, RowsThatTakeTheirHeightLaterStillGetThePlaceBackUnlessThePersonScrolledFirst) {
    enum class Meanwhile { nothing, personScrolled, filledAgain };
    const std::pair<const char*, Meanwhile> cases[] = {
        {"left alone", Meanwhile::nothing}, {"scrolled meanwhile", Meanwhile::personScrolled}, {"filled again meanwhile", Meanwhile::filledAgain}};
    for (const auto& [name, meanwhile] : cases) {
        SCOPED_TRACE(name);
        RefilledPage page;
        // Set after the constructor has filled the page, so the first column has its full height
        // at once and just the later ones start at 10 and grow.
        page.growLater = true;
        page.resize(300, 400);
        refillOnLanguageChange(&page, [&page] { page.fill(); });
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        page.scroll()->verticalScrollBar()->setValue(1200);
        I18nRevision::instance().increment();
        // Unlike setValue, triggerAction emits actionTriggered, so a move by the person can be
        // told from one made by code, even when the short column hardly lets the value change.
        if (meanwhile == Meanwhile::personScrolled) page.scroll()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        // A second change (or a refresh) before the first fill was laid out: the place is still the one scrolled to.
        if (meanwhile == Meanwhile::filledAgain) I18nRevision::instance().increment();
        // Fetched after the last fill, because each fill replaces the column together with its
        // bar.
        QScrollBar* bar = page.scroll()->verticalScrollBar();
        ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 1200; }));
        // The range has just grown, so a late attempt to restore the place gets time to happen.
        // Without this pause, the case that expects 0 could pass before a wrong jump to 1200.
        QTest::qWait(20);
        EXPECT_EQ(bar->value(), meanwhile == Meanwhile::personScrolled ? 0 : 1200);
    }
}

TEST(ScrollKeeper, ANamedAreaKeepsItsPlaceWhenTheRebuildAddsOrDropsOtherAreas) {
    // A wide frame has a side list before the body; a narrow one has none.
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    page.resize(300, 400);
    const auto build = [&](bool withSideList) {
        // findChildren returns a list of its own, so detaching areas inside the loop does not
        // disturb it. The search stops at direct children and leaves alone any area nested deeper.
        for (QAbstractScrollArea* old : page.findChildren<QAbstractScrollArea*>(Qt::FindDirectChildrenOnly)) {
            old->setParent(nullptr);
            old->deleteLater();
        }
        if (withSideList) {
            auto* side = new QScrollArea;
            auto* entries = new QWidget;
            entries->setFixedHeight(900);
            side->setWidget(entries);
            column->addWidget(side);
        }
        auto* body = new QScrollArea;
        // The name is what identifies the body across rebuilds: it is the second area beside a
        // side list and the first without one, so its position would point to the wrong area.
        body->setObjectName(QStringLiteral("body"));
        auto* rows = new QWidget;
        rows->setFixedHeight(3000);
        body->setWidget(rows);
        column->addWidget(body);
    };
    // Each build replaces the body, so its bar is looked up on every call; a stored pointer would
    // belong to a detached area.
    const auto bodyBar = [&] { return page.findChild<QScrollArea*>(QStringLiteral("body"))->verticalScrollBar(); };
    build(true);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    bodyBar()->setValue(1200);
    rebuildKeepingScroll(&page, [&] { build(false); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return bodyBar()->value() == 1200; })) << bodyBar()->value();
    // The second rebuild starts once the place is back at 1200, and now the body moves from first
    // to second. A match by position would give 1200 to the side list.
    rebuildKeepingScroll(&page, [&] { build(true); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return bodyBar()->value() == 1200; })) << bodyBar()->value();
}

}  // namespace
}  // namespace nas::ui
