#include "support/run_task.h"
#include "support/text_contrast.h"
#include "ui_fixture.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_async_view.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/mobile/nas_tab_bar.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_section_header.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;
using namespace std::chrono_literals;

TEST(Snack, LookPerFlagsAndDurations) {
    StyledWindow w;
    NasSnackHost* host = NasSnackHost::install(w.window.get());
    EXPECT_EQ(NasSnackHost::install(w.window.get()), host);
    auto* page = w.add(new QWidget);
    w.show();

    NasSnack::show(page, "Saved");
    EXPECT_EQ(host->currentText(), "Saved");
    EXPECT_EQ(host->currentDuration(), 4000ms);
    EXPECT_FALSE(host->currentOptions().icon);
    EXPECT_EQ(host->currentBackground(), w.theme().colors.snackBackground());

    // Queued behind the visible one; each keeps its own flags and time.
    NasSnack::showOn(host, "Failed", {.error = true, .icon = false, .duration = 5000ms});
    NasSnack::showOn(host, "Copied", {.error = false, .icon = true, .duration = std::nullopt});
    EXPECT_EQ(host->queued(), 2u);
    EXPECT_EQ(host->currentText(), "Saved");
}

TEST(Snack, HidesAfterItsTimeThenShowsTheNext) {
    StyledWindow w;
    NasSnackHost* host = NasSnackHost::install(w.window.get());
    w.show();
    NasSnack::showOn(host, "first", {.error = true, .icon = false, .duration = 300ms});
    NasSnack::showOn(host, "second", {.error = false, .icon = true, .duration = 300ms});
    EXPECT_EQ(host->currentBackground(), nasDangerFill());
    EXPECT_EQ(host->currentDuration(), 300ms);
    QCoreApplication::processEvents();  // pending events alone do not end a snack: only its timer does
    EXPECT_EQ(host->currentText(), "first");
    ASSERT_TRUE(nas::test::spinUntil([&] { return host->currentText() == "second"; }, 3s));
    EXPECT_TRUE(host->currentOptions().icon);
    EXPECT_EQ(host->currentBackground(), w.theme().colors.snackBackground());
    ASSERT_TRUE(nas::test::spinUntil([&] { return !host->isShowing(); }, 3s));
    EXPECT_FALSE(host->isVisible());
}

TEST(Snack, DismissingShowsTheNextAtOnce) {
    StyledWindow w;
    NasSnackHost* host = NasSnackHost::install(w.window.get());
    w.show();
    NasSnack::showOn(host, "first");
    NasSnack::showOn(host, "second");
    host->dismissCurrent();
    EXPECT_EQ(host->currentText(), "second");
    EXPECT_EQ(host->queued(), 0u);
    host->dismissCurrent();
    EXPECT_FALSE(host->isShowing());
    EXPECT_FALSE(host->isVisible());
    host->dismissCurrent();  // nothing on show: nothing happens
    EXPECT_FALSE(host->isShowing());
}

// A snack repaints only the part of the window it is drawn over: the page above it is not painted again while the
// snack fades in, and the snack is seen where it is drawn.
TEST(Snack, ItsFadeRepaintsOnlyWhereItIsDrawn) {
    struct PaintCounting : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    StyledWindow w("aurora", NasBrightness::dark, {480, 360});
    NasSnackHost* host = NasSnackHost::install(w.window.get());
    auto* top = w.add(new PaintCounting);
    auto* bottom = w.add(new PaintCounting);
    w.show();
    ASSERT_TRUE(nas::test::spinUntil([&] { return top->paints > 0 && bottom->paints > 0; }));
    QTest::qWait(50);
    const int topBefore = top->paints, bottomBefore = bottom->paints;
    NasSnack::showOn(host, "Saved", {.error = false, .icon = false, .duration = 2000ms});
    QTest::qWait(400);  // longer than the fade
    EXPECT_EQ(top->paints, topBefore);
    EXPECT_GT(bottom->paints, bottomBefore) << "the page under the snack is painted beneath it";
    EXPECT_TRUE(host->isVisible());
    EXPECT_TRUE(host->mask().contains(QPoint(w.window->width() / 2, w.window->height() - 30)));
}

// A window that changed its size while no snack showed gets the next snack at its new foot.
TEST(Snack, ComesAtTheFootOfAWindowResizedWhileNoneShowed) {
    StyledWindow w("aurora", NasBrightness::dark, {480, 360});
    NasSnackHost* host = NasSnackHost::install(w.window.get());
    w.show();
    w.window->resize(720, 640);
    ASSERT_TRUE(nas::test::spinUntil([&] { return host->geometry() == w.window->rect(); }));
    NasSnack::showOn(host, "Saved", {.error = false, .icon = false, .duration = 2000ms});
    ASSERT_TRUE(nas::test::spinUntil([&] { return host->isVisible(); }));
    EXPECT_TRUE(host->mask().contains(QPoint(360, 640 - 30)));
    EXPECT_FALSE(host->mask().contains(QPoint(360, 360 - 30)));
}

// A snack shows above a tab bar or selection bar at the window's foot, also one that comes while it shows, and
// back at the foot once the bar is gone: a bar at the very foot (the compact frame), and one of a page beside the
// window's navigation a frame's margin above the foot (the wide frame), where the snack stands over that page.
TEST(Snack, ShowsAboveTheBarsAtTheWindowsFoot) {
    struct Case {
        int besideColumn;
        int underBar;
    };
    for (const Case c : {Case{0, 0}, Case{220, 16}}) {
        SCOPED_TRACE(c.underBar);
        StyledWindow w("aurora", NasBrightness::dark, {700, 600});
        w.column->setContentsMargins(c.besideColumn, 0, 0, c.underBar);
        NasSnackHost* host = NasSnackHost::install(w.window.get());
        auto* page = w.add(new QWidget);
        page->setMinimumHeight(200);
        auto* bar = new NasBottomTabBar({{"a", "Songs", NasIcon::musicNote}, {"b", "More", NasIcon::moreHoriz}}, "a", nullptr);
        bar->hide();
        w.add(bar);
        w.show();
        NasSnack::showOn(host, "Saved", {.error = false, .icon = false, .duration = 5000ms});
        const auto drawn = [&] { return host->mask().boundingRect(); };
        const int alone = drawn().bottom();
        bar->show();
        ASSERT_TRUE(nas::test::spinUntil([&] { return drawn().bottom() < alone; }));
        EXPECT_EQ(alone - drawn().bottom(), bar->height() + c.underBar) << "the snack rises over the tab bar";
        EXPECT_GE(drawn().left(), c.besideColumn) << "the snack stands over the bar's page";
        bar->hide();
        EXPECT_TRUE(nas::test::spinUntil([&] { return drawn().bottom() == alone; }));
    }
}

// A failure told in a snack is read whole: a text longer than the snack's width wraps onto more lines and the snack
// grows upwards inside the window, at a wide and at a phone's width.
TEST(Snack, ALongTextWrapsAndShowsWhole) {
    const QString text = QStringLiteral("Could not turn on two-factor sign-in: Cannot reach the server. Check the address and "
                                        "that the server is running.");
    for (const int width : {1200, 420}) {
        SCOPED_TRACE(width);
        StyledWindow w("aurora", NasBrightness::dark, {width, 700});
        NasSnackHost* host = NasSnackHost::install(w.window.get());
        w.show();
        NasSnack::showOn(host, "Saved", {.error = false, .icon = false, .duration = 5000ms});
        const QRect oneLine = host->mask().boundingRect();
        host->dismissCurrent();
        NasSnack::showOn(host, text, {.error = true, .icon = false, .duration = 5000ms});
        const QStringList lines = host->shownLines();
        EXPECT_GT(lines.size(), 1);
        EXPECT_EQ(lines.join(QLatin1Char(' ')), text) << "no part of the text is cut";
        const QRect drawn = host->mask().boundingRect();
        EXPECT_GT(drawn.height(), oneLine.height());
        EXPECT_EQ(drawn.bottom(), oneLine.bottom()) << "it grows upwards from its place at the foot";
        EXPECT_GE(drawn.top(), 0) << "inside the window";
    }
}

TEST(Snack, WithoutHostNothingHappens) {
    QWidget orphan;
    NasSnack::show(&orphan, "nobody listens");
    NasSnack::showOn(nullptr, "ignored");
    SUCCEED();
}

// A page left while it showed its failure loads again when the user comes back to it; a state hidden by itself (a
// stack of states while its page loads) or a page hidden only for a moment does not retry.
TEST(States, AFailedPageTriesAgainWhenTheUserComesBack) {
    StyledWindow w;
    auto* page = w.add(new QWidget);
    auto* column = new QVBoxLayout(page);
    int retries = 0;
    auto* failed = new NasErrorState("Cannot reach the server.", [&] { ++retries; }, "Retry");
    column->addWidget(failed);
    w.show();
    const auto away = [&](QWidget* hidden, std::chrono::milliseconds time) {
        hidden->hide();
        QTest::qWait(int(time.count()));
        hidden->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    away(page, 20ms);
    EXPECT_EQ(retries, 0) << "hidden only for a moment";
    away(failed, NasErrorState::kRetryAfterAway + 100ms);
    EXPECT_EQ(retries, 0) << "hidden by itself";
    away(page, NasErrorState::kRetryAfterAway + 100ms);
    EXPECT_TRUE(nas::test::spinUntil([&] { return retries == 1; })) << "the page was left and shown again";
    QCoreApplication::processEvents();
    EXPECT_EQ(retries, 1);
}

TEST(States, EmptyErrorAndLoadingParts) {
    NasEmptyState noDetail("Nothing here", std::nullopt, NasIcon::inbox);
    NasEmptyState withDetail("Nothing here", QString("Add files to start"), NasIcon::inbox);
    EXPECT_EQ(noDetail.detailLabel(), nullptr);
    ASSERT_NE(withDetail.detailLabel(), nullptr);
    EXPECT_GT(withDetail.sizeHint().height(), noDetail.sizeHint().height());

    int retries = 0;
    NasErrorState retryable("Load failed", [&] { ++retries; }, "重试");
    NasErrorState stuck("Load failed", {}, "重试");
    EXPECT_TRUE(retryable.retryButton()->isEnabled());
    EXPECT_FALSE(stuck.retryButton()->isEnabled());
    EXPECT_EQ(retryable.retryButton()->text(), "重试");
    retryable.retryButton()->click();
    stuck.retryButton()->click();
    EXPECT_EQ(retries, 1);

    NasLoading withCaption(QString("Loading photos"));
    EXPECT_NE(withCaption.findChild<NasSpinner*>(), nullptr);
    EXPECT_EQ(withCaption.findChildren<QLabel*>().size(), 1);
    EXPECT_TRUE(NasLoading().findChildren<QLabel*>().isEmpty());
}

// The texts of the empty, error and loading views, and of a section header, read against the background of either
// scheme.
TEST(States, TextsReadInBothSchemes) {
    for (NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        StyledWindow window("aurora", brightness, {480, 700});
        window.add(new NasEmptyState("Nothing here", QString("Add files to start"), NasIcon::inbox));
        window.add(new NasErrorState("Load failed", {}, "Retry"));
        window.add(new NasLoading(QString("Loading photos")));
        window.add(new NasSectionHeader("Albums", QString("12 items")));
        window.show();
        const QImage shot = window.window->grab().toImage();
        int checked = 0;
        for (QLabel* label : window.window->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || label->text() == "Retry") continue;
            const QRect area(label->mapTo(window.window.get(), QPoint(0, 0)), label->size());
            EXPECT_GE(nas::test::inkContrastIn(shot, area), 4.5) << label->text().toStdString() << (brightness == NasBrightness::light ? " light" : " dark");
            ++checked;
        }
        EXPECT_EQ(checked, 6);
    }
}

// The message of an error state is as tall as its wrapped lines need at whatever width it gets, in English and in
// Chinese (which breaks between any two characters and draws with a taller fallback font).
TEST(States, ALongErrorShowsAllItsLinesAtEveryWidth) {
    const QString messages[] = {
        QStringLiteral("Could not load: the server at http://127.0.0.1:18035 did not answer, so nothing new can be shown until "
                       "it is running again; check the address and the network, then try once more"),
        QStringLiteral("加载失败：服务器 http://127.0.0.1:18035 没有响应，在它重新运行之前无法显示新的内容；请检查地址和网络连接，"
                       "然后再试一次。如果问题一直存在，请联系管理员查看服务器的运行状态和日志。"),
    };
    for (const QString& message : messages) {
        StyledWindow w;
        auto* state = w.add(new NasErrorState(message, [] {}, "Retry"));
        w.show();
        QLabel* text = nullptr;
        for (QLabel* label : state->findChildren<QLabel*>())
            if (label->text() == message) text = label;
        ASSERT_TRUE(text);
        const auto needed = [&] {
            return text->fontMetrics()
                .boundingRect(QRect(0, 0, text->contentsRect().width(), 100000), int(text->alignment()) | Qt::TextWordWrap, message)
                .height();
        };
        for (int width = 160; width <= 1000; width += 7) {
            w.window->resize(width, 700);
            // The label settles once drawn at its new width.
            for (int round = 0; round < 20 && text->contentsRect().height() < needed(); ++round) QTest::qWait(5);
            ASSERT_GE(text->contentsRect().height(), needed()) << "width " << width << ": " << message.left(10).toStdString();
        }
    }
}

// A wrapping label that was emptied with clear() has no height for its width (-1): drawn again, it keeps the
// minimum it had instead of asking for a negative one (which Qt refuses with a warning at every paint).
TEST(States, AClearedWrappingLabelKeepsItsMinimum) {
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        warnings << text;
    });
    StyledWindow w;
    NasElidedLabel* label = w.add(makeLabel(QStringLiteral("A message long enough to wrap onto a second line here"), 14, QFont::Normal,
                                            NasTextColor::onSurface()));
    label->setWrapping(true);
    w.show();
    QTest::qWait(20);
    label->clear();
    label->repaint();
    QTest::qWait(20);
    qInstallMessageHandler(previous);
    EXPECT_GE(label->minimumHeight(), 0);
    EXPECT_TRUE(warnings.filter(QStringLiteral("Negative sizes")).isEmpty()) << warnings.join(QStringLiteral("\n")).toStdString();
}

TEST(AsyncView, DecisionOrder) {
    auto state = [](bool loading, std::optional<QString> error, std::optional<QStringList> data) {
        NasAsyncState<QStringList> s;
        s.loading = loading;
        s.error = std::move(error);
        s.data = std::move(data);
        s.isEmpty = [](const QStringList& list) { return list.isEmpty(); };
        s.empty = [] { return new NasEmptyState("empty", std::nullopt, NasIcon::inbox); };
        s.builder = [](const QStringList& list) { return new QLabel(list.join(",")); };
        return s;
    };
    NasAsyncView view;
    view.update(state(true, QString("boom"), QStringList{"a"}));
    EXPECT_NE(qobject_cast<NasLoading*>(view.current()), nullptr);
    view.update(state(false, QString("boom"), QStringList{"a"}));
    auto* error = qobject_cast<NasErrorState*>(view.current());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message(), "boom");
    EXPECT_EQ(error->retryButton()->text(), nas::tr(QStringLiteral("common.retry")));
    view.update(state(false, std::nullopt, QStringList{}));
    EXPECT_NE(qobject_cast<NasEmptyState*>(view.current()), nullptr);
    view.update(state(false, std::nullopt, QStringList{"a", "b"}));
    auto* label = qobject_cast<QLabel*>(view.current());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "a,b");
}

class ConfirmDialogTest : public ::testing::Test {
protected:
    // Opens the dialog through the awaiting API, lets `act` close it, and returns the answer.
    bool answer(const std::function<void(NasConfirmDialog*)>& act) {
        StyledWindow w;
        w.show();
        auto task = NasConfirmDialog::show(w.window.get(), {"Delete?", "This cannot be undone.", "Delete", "Cancel"});
        auto* dialog = w.window->findChild<NasConfirmDialog*>();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return false;
        EXPECT_EQ(dialog->confirmButton()->effectiveBackground(), nasDangerFill());
        act(dialog);
        return nas::test::runTask(std::move(task), 3s);
    }
};

// White words on the kit's red fills read 4.5:1 on the grabbed pixels, in both schemes: a destructive question's
// button, and an error's snack.
TEST(DangerFill, WhiteWordsOnItReadInBothSchemes) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        StyledWindow w("aurora", dark ? NasBrightness::dark : NasBrightness::light);
        NasSnackHost* host = NasSnackHost::install(w.window.get());
        w.show();
        auto question = NasConfirmDialog::show(w.window.get(), {"Delete?", "This cannot be undone.", "Delete", "Cancel"});
        auto* dialog = w.window->findChild<NasConfirmDialog*>();
        ASSERT_NE(dialog, nullptr);
        NasButton* button = dialog->confirmButton();
        EXPECT_GE(nas::test::inkContrastIn(button->grab().toImage(), button->rect().adjusted(4, 4, -4, -4)), 4.5);
        dialog->cancelButton()->click();
        NasSnack::showOn(host, "Failed", {.error = true, .icon = false, .duration = std::chrono::minutes(1)});
        ASSERT_TRUE(nas::test::spinUntil([&] { return host->fadedIn(); }));
        EXPECT_GE(nas::test::inkContrastIn(host->grab().toImage(), host->rect().adjusted(8, 8, -8, -8)), 4.5);
        host->dismissCurrent();
    }
}

TEST_F(ConfirmDialogTest, EveryWayOfClosingYieldsAFlag) {
    EXPECT_TRUE(answer([](NasConfirmDialog* d) { d->confirmButton()->click(); }));
    EXPECT_FALSE(answer([](NasConfirmDialog* d) { d->cancelButton()->click(); }));
    EXPECT_FALSE(answer([](NasConfirmDialog* d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(2, 2)); }));
    EXPECT_FALSE(answer([](NasConfirmDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }));
    // The page (and the dialog with it) going away still answers.
    EXPECT_FALSE(answer([](NasConfirmDialog* d) { delete d; }));
    // A click inside the panel is not a dismissal.
    EXPECT_TRUE(answer([](NasConfirmDialog* d) {
        QTest::mouseClick(d, Qt::LeftButton, {}, d->panel()->geometry().center());
        d->confirmButton()->click();
    }));
}
