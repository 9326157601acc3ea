// The kit's action sheet, dialog frame and date dialog; screenshots go to <test program dir>/screenshots.
#include "support/run_task.h"
#include "ui_fixture.h"

#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_date_dialog.h"
#include "nas_ui/feedback/nas_dialog_scroll.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/paint/color_math.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;
using nas::test::runTask;
using nas::test::spinUntil;
using namespace std::chrono_literals;

namespace {

// Screenshots show the English texts.
struct EnglishTexts {
    EnglishTexts() {
        nas::I18n::instance().setLoader(nas::loadLocaleAsset);
        runTask(nas::I18n::instance().load(QStringLiteral("en-US")));
    }
    ~EnglishTexts() { nas::I18n::instance().reset(); }
};

void saveScreenshot(QWidget& widget, const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(widget.grab().save(QStringLiteral("%1/%2.png").arg(dir, name))) << name.toStdString();
}

QString brightnessName(NasBrightness brightness) { return brightness == NasBrightness::dark ? "dark" : "light"; }

// Starts `task` and keeps it running on the event loop while the test drives the dialog it opened.
template <class T>
struct Pending {
    std::optional<T> value;
    bool done = false;
    QCoro::Task<void> runner;

    explicit Pending(QCoro::Task<T> task) : runner(run(std::move(task))) {}
    QCoro::Task<void> run(QCoro::Task<T> task) {
        value = co_await std::move(task);
        done = true;
    }
};

template <class D>
D* openDialog(QWidget* window) {
    D* found = nullptr;
    spinUntil([&] {
        for (D* d : window->findChildren<D*>())
            if (d->isVisible()) found = d;
        return found != nullptr;
    }, 3s);
    return found;
}

TEST(ActionSheet, ChoosingARowClosesTheSheetThenRunsItsEntry) {
    StyledWindow w;
    w.show();
    QStringList ran;
    bool closedFirst = false;
    QPointer<NasActionSheet> sheet = NasActionSheet::openOver(
        {{"Rename", NasIcon::edit, [&] { ran << "rename"; }},
         NasMenuEntry::divider(),
         {"Unavailable", NasIcon::block, {}},
         {"Delete", NasIcon::deleteIcon, [&] {
              closedFirst = sheet && !sheet->isVisible();
              ran << "delete";
          }, true}},
        w.window.get());
    ASSERT_TRUE(spinUntil([&] { return sheet->isVisible(); }));
    // The divider is left out; the entry without an action is there but does nothing.
    ASSERT_EQ(sheet->rowCount(), 3u);
    EXPECT_TRUE(sheet->findChild<QWidget*>("sheetRow:2"));
    sheet->choose(1);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(ran.isEmpty());

    sheet->choose(2);
    EXPECT_EQ(ran, QStringList{"delete"});
    EXPECT_TRUE(closedFirst);
    EXPECT_TRUE(spinUntil([&] { return sheet.isNull(); }));  // it deletes itself once closed
}

TEST(ActionSheet, Screenshots) {
    EnglishTexts english;
    for (NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        StyledWindow w("aurora", brightness, {420, 320});
        w.show();
        NasActionSheet sheet({{"Add to favorites", NasIcon::star, [] {}},
                              {"Rename", NasIcon::edit, [] {}},
                              {"Delete", NasIcon::deleteIcon, [] {}, true}},
                             w.window.get(), "holiday-notes.txt");
        sheet.adjustSize();
        saveScreenshot(sheet, "kit_action_sheet_" + brightnessName(brightness));
    }
}

TEST(DialogFrame, AwaitingGivesTheResultOrNoneWhenTheWindowGoes) {
    struct Case {
        const char* name;
        std::function<void(QDialog*, std::unique_ptr<QWidget>&)> end;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"accepted", [](QDialog* d, auto&) { d->accept(); }, QDialog::Accepted},
        {"rejected", [](QDialog* d, auto&) { d->reject(); }, QDialog::Rejected},
        {"window closed", [](QDialog*, auto& window) { window.reset(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        StyledWindow w;
        w.show();
        QPointer<NasDialogFrame> dialog = new NasDialogFrame(w.window.get(), "Question");
        Pending<std::optional<int>> pending(awaitNasDialog(dialog));
        ASSERT_TRUE(spinUntil([&] { return dialog->isVisible(); })) << c.name;
        EXPECT_TRUE(dialog->isModal()) << c.name;
        EXPECT_EQ(dialog->palette().color(QPalette::WindowText), w.theme().colors.onSurface) << c.name;
        c.end(dialog, w.window);
        ASSERT_TRUE(spinUntil([&] { return pending.done; })) << c.name;
        EXPECT_EQ(*pending.value, c.expected) << c.name;
        delete dialog;
    }
}

TEST(TitledDialog, ABodyWidthGivesWayToANarrowWindowDownToItsLeast) {
    const struct {
        int window;
        int wanted;
        int width;
    } cases[] = {{1200, 420, 420}, {420, 420, 348}, {200, 420, 200}, {200, 150, 150}};
    for (const auto& c : cases) {
        QWidget window;
        window.resize(c.window, 600);
        EXPECT_EQ(NasTitledDialog::bodyWidthFor(&window, c.wanted), c.width) << c.window << " px for " << c.wanted;
    }
    EXPECT_EQ(NasTitledDialog::bodyWidthFor(nullptr, 420), 420);
}

TEST(TitledDialog, ReplacingTheBodyRemovesTheOldOneAtOnce) {
    StyledWindow w;
    w.show();
    QPointer<NasTitledDialog> dialog = new NasTitledDialog("Automatic sync", w.window.get());
    EXPECT_EQ(dialog->findChild<QLabel*>("dialogTitle")->text(), "Automatic sync");
    QPointer<QWidget> first = new QLabel("first");
    dialog->setBody(first);
    dialog->setBody(new QLabel("second"));
    EXPECT_FALSE(first && first->parent());  // out of the dialog before it is deleted
    QStringList shown;
    for (QLabel* label : dialog->findChildren<QLabel*>()) shown << label->text();
    EXPECT_TRUE(shown.contains("second"));
    EXPECT_FALSE(shown.contains("first"));
    dialog->open();
    dialog->reject();
    // Deletions asked for outside any event handler wait for an explicit flush here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(dialog.isNull());
}

// Tab goes from control to control, each with its ring: a scroll area holding a body takes no Tab stop of its own,
// also one of a body that comes while the dialog shows (content loaded or built again).
TEST(TitledDialog, AScrollAreaOfTheBodyTakesNoTabStopAlsoWhenItComesWhileShown) {
    StyledWindow w;
    w.show();
    QPointer<NasTitledDialog> dialog = new NasTitledDialog("Play queue", w.window.get());
    auto* before = new NasDialogScroll(new QLabel("first"));
    dialog->setBody(before);
    dialog->open();
    EXPECT_EQ(before->focusPolicy(), Qt::NoFocus);
    auto* later = new NasDialogScroll(new QLabel("second"));
    dialog->setBody(later);
    EXPECT_TRUE(nas::test::spinUntil([&] { return later->focusPolicy() == Qt::NoFocus; }, 5s))
        << "a scroll area that came while the dialog showed takes Tab";
    dialog->reject();
    delete dialog;
}

TEST(TitledDialog, ATallerBodyWhileShownKeepsTheDialogOnItsScreen) {
    StyledWindow w;
    w.show();
    QPointer<NasTitledDialog> dialog = new NasTitledDialog("Script", w.window.get());
    dialog->setBody(new QLabel("loading"));
    dialog->open();
    const QRect room = dialog->screen()->availableGeometry();
    dialog->move(dialog->pos().x(), room.bottom() - dialog->frameGeometry().height() - 10);  // low on the screen
    auto* tall = new QWidget;
    tall->setFixedSize(300, room.height() * 2 / 3);
    dialog->setBody(tall);
    EXPECT_TRUE(room.contains(dialog->frameGeometry())) << "the actions stay reachable";
    dialog->reject();
}

// A body of a given least and wished size (a form with a fixed field, a list that wants room).
QWidget* sizedBody(QSize least, QSize wished) {
    struct Body : QWidget {
        QSize least, wished;
        QSize sizeHint() const override { return wished; }
        QSize minimumSizeHint() const override { return least; }
    };
    auto* body = new Body;
    body->least = least;
    body->wished = wished;
    body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return body;
}

std::string outside(const QDialog& dialog, const QRect& room) {
    if (room.contains(dialog.frameGeometry())) return {};
    const QRect f = dialog.frameGeometry();
    return QStringLiteral("%1,%2 %3x%4 outside %5,%6 %7x%8")
        .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height())
        .toStdString();
}

// Whatever its body asks for, a dialog takes a size within its window and its screen, at least its least width where
// the window has it, and stays there when its body grows while shown or its window narrows.
TEST(DialogFrame, KeepsWithinItsWindowAndScreenAtEverySize) {
    const struct Case {
        const char* name;
        QSize window;
        QSize least, wished;
    } cases[] = {
        {"a wide form in a phone-wide window", {420, 560}, {200, 120}, {568, 300}},
        {"a short question", {700, 560}, {120, 40}, {180, 40}},
        {"a tall list", {700, 560}, {200, 80}, {400, 2000}},
        {"a wide window", {780, 580}, {200, 80}, {500, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyledWindow w("aurora", NasBrightness::dark, c.window);
        w.show();
        auto* dialog = new NasTitledDialog("Question", w.window.get());
        dialog->setBody(sizedBody(c.least, c.wished));
        dialog->open();
        const QRect room = NasDialogFrame::roomFor(w.window.get());
        EXPECT_EQ(outside(*dialog, room), "");
        const int width = dialog->frameGeometry().width();  // with its frame, where the platform draws one
        EXPECT_LE(width, c.window.width());
        EXPECT_GE(width, std::min(NasDialogFrame::kLeastWidth, room.width()));
        EXPECT_GE(width, std::min(c.wished.width(), room.width()));

        // Content that arrives later (a loaded text) makes it grow, within the same room.
        dialog->setBody(sizedBody(c.least, c.wished + QSize(0, 900)));
        EXPECT_EQ(outside(*dialog, room), "");
        auto* grown = static_cast<QWidget*>(dialog->body());
        grown->setMinimumHeight(c.least.height() + 40);  // grows by its layout, with no new body
        spinUntil([&] { return false; }, 50ms);
        EXPECT_EQ(outside(*dialog, NasDialogFrame::roomFor(w.window.get())), "");

        // A window that gets narrower takes the dialog along.
        w.window->resize(c.window.width() * 3 / 4, c.window.height());
        spinUntil([&] { return false; }, 50ms);
        EXPECT_LE(dialog->width(), w.window->width());
        EXPECT_EQ(outside(*dialog, NasDialogFrame::roomFor(w.window.get())), "");
        dialog->reject();
    }
}

// A least width that the dialog or its body was given (a form as wide as its window, a calendar of a fixed width)
// gives way to a window narrower than it from the first show: the dialog lies inside its window's room, not as wide as
// the window and placed a margin in.
TEST(DialogFrame, ALeastWidthWiderThanTheRoomGivesWayWhenShown) {
    const struct Case {
        const char* name;
        int dialogLeast;  // on the dialog itself
        int bodyFixed;    // a body of this fixed width
        int bodyLeast;    // a body whose content is no narrower than this
    } cases[] = {
        {"a dialog as wide as its window", 420, 0, 0},
        {"a dialog wider than its window", 460, 0, 0},
        {"a body of a fixed width", 0, 360, 0},
        {"content that cannot be narrower than the room", 0, 0, 366},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyledWindow w("aurora", NasBrightness::dark, {420, 700});
        w.show();
        auto* dialog = new NasTitledDialog("Question", w.window.get());
        if (c.dialogLeast) dialog->setMinimumWidth(c.dialogLeast);
        auto* body = c.bodyFixed ? new QWidget : sizedBody({std::max(200, c.bodyLeast), 120}, {std::max(300, c.bodyLeast), 200});
        if (c.bodyFixed) body->setFixedSize(c.bodyFixed, 200);
        dialog->setBody(body);
        dialog->open();
        ASSERT_TRUE(spinUntil([&] { return dialog->isVisible(); }));
        // Content that cannot give way stands on the margins kept around a dialog, inside the window.
        EXPECT_EQ(outside(*dialog, c.bodyLeast ? w.window->frameGeometry() : NasDialogFrame::roomFor(w.window.get())), "");

        // It takes its width again where the window has the room.
        w.window->resize(1200, 800);
        spinUntil([&] { return false; }, 50ms);
        EXPECT_GE(dialog->width(), std::max({c.dialogLeast, c.bodyFixed + 48, c.bodyLeast + 48}));
        dialog->reject();
    }
}

// A dialog opened in a phone-wide window that then grows (the window made larger or full-screen) takes its wished
// width and stands in the middle of the larger window, not at the left edge where the narrow window had room for it.
TEST(DialogFrame, FollowsItsWindowWhenTheWindowGrows) {
    StyledWindow w("aurora", NasBrightness::dark, {420, 700});
    w.show();
    auto* dialog = new NasTitledDialog("Question", w.window.get());
    dialog->setBody(sizedBody({200, 120}, {568, 300}));
    dialog->open();
    ASSERT_LE(dialog->frameGeometry().width(), 420);
    w.window->resize(1200, 800);
    spinUntil([&] { return false; }, 50ms);
    const QRect room = NasDialogFrame::roomFor(w.window.get());
    EXPECT_EQ(outside(*dialog, room), "");
    EXPECT_GE(dialog->width(), 568);
    EXPECT_LE(std::abs(dialog->frameGeometry().center().x() - room.center().x()), 1) << "in the middle of the grown window";
    EXPECT_LE(std::abs(dialog->frameGeometry().center().y() - room.center().y()), 1);
    dialog->reject();
}

// A body sized for the window its dialog opened in (a picker's fixed grid, a list with a least size) follows the window
// when it narrows while the dialog is open, so that the dialog stays inside it, and takes its size again when the
// window grows back.
TEST(DialogFrame, ABodySizedForItsWindowFollowsTheWindowWhenItNarrowsAndGrowsAgain) {
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "a fixed body" : "a body with a least size");
        StyledWindow w("aurora", NasBrightness::light, {1200, 800});
        w.show();
        auto* dialog = new NasTitledDialog("Pick", w.window.get());
        auto* body = new QWidget;
        const QSize wished = NasDialogFrame::bodySizeFor(w.window.get(), QSize(560, 420));
        ASSERT_EQ(wished, QSize(560, 420));
        if (fixed) body->setFixedSize(wished);
        else body->setMinimumSize(wished);
        dialog->setBody(body);
        dialog->open();
        ASSERT_TRUE(spinUntil([&] { return dialog->isVisible(); }));

        w.window->resize(420, 800);
        spinUntil([&] { return false; }, 50ms);
        EXPECT_EQ(outside(*dialog, NasDialogFrame::roomFor(w.window.get())), "");
        EXPECT_LE(body->width(), 420 - 48);

        w.window->resize(1200, 800);
        spinUntil([&] { return false; }, 50ms);
        EXPECT_EQ(outside(*dialog, NasDialogFrame::roomFor(w.window.get())), "");
        EXPECT_EQ(body->size(), wished) << body->width() << "x" << body->height();
        dialog->reject();
    }
}

// A dialog over another reads as above it: the one below is dimmed by the barrier colour while the one above is open
// (and clear again once it closes), and each dialog has an edge apart from its fill. A dialog over the window dims
// the window in the same way.
TEST(DialogFrame, ADialogOverADialogDimsTheOneBelowAndEachHasAnEdge) {
    for (NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        StyledWindow w("aurora", brightness, {1200, 800});
        w.show();
        auto* below = new NasTitledDialog("Below", w.window.get());
        below->setBody(sizedBody({200, 120}, {568, 300}));
        below->open();
        ASSERT_TRUE(spinUntil([&] { return below->isVisible(); }));
        auto* windowScrim = w.window->findChild<QWidget*>("dialogScrim");
        ASSERT_TRUE(windowScrim) << "a dialog over the window dims it";
        EXPECT_TRUE(windowScrim->isVisible());
        EXPECT_EQ(windowScrim->geometry(), w.window->rect());
        const QColor fill = nasTheme(below).dialog.color;
        const QImage belowAlone = below->grab().toImage();
        EXPECT_NE(belowAlone.pixelColor(0, belowAlone.height() / 2).rgb(), fill.rgb()) << "no edge on the left";
        EXPECT_EQ(belowAlone.pixelColor(2, belowAlone.height() - 3).rgb(), fill.rgb());

        auto* above = new NasTitledDialog("Above", below);
        above->setBody(sizedBody({200, 80}, {400, 160}));
        above->open();
        ASSERT_TRUE(spinUntil([&] { return above->isVisible(); }));
        auto* scrim = below->findChild<QWidget*>("dialogScrim");
        ASSERT_TRUE(scrim);
        EXPECT_TRUE(scrim->isVisible());
        EXPECT_EQ(scrim->geometry(), below->rect());
        const QImage dimmed = below->grab().toImage();
        const QColor corner = dimmed.pixelColor(2, dimmed.height() - 3);
        EXPECT_LT(corner.lightness(), fill.lightness()) << "the dialog below is not dimmed";
        above->reject();
        ASSERT_TRUE(spinUntil([&] { return !below->findChild<QWidget*>("dialogScrim"); }));
        below->reject();
        ASSERT_TRUE(spinUntil([&] { return !w.window->findChild<QWidget*>("dialogScrim"); }));
    }
}

// A scrolling body asks for all of its content, so that only what its window cannot hold scrolls, and never for less
// than its content's least width, which it cannot scroll to.
TEST(DialogScroll, AsksForItsWholeContentAndItsLeastWidth) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    for (int i = 0; i < 20; ++i) column->addWidget(new QLabel(QStringLiteral("Field %1").arg(i)));
    auto* wide = new QWidget;
    wide->setMinimumWidth(300);
    column->addWidget(wide);
    NasDialogScroll scroll(content);
    EXPECT_GE(scroll.sizeHint().height(), content->sizeHint().height());
    EXPECT_GE(scroll.minimumSizeHint().width(), 300);
    EXPECT_LT(scroll.minimumSizeHint().height(), content->sizeHint().height());
    scroll.setWantedWidth(560);
    EXPECT_EQ(scroll.sizeHint().width(), 560);
}

TEST(DateDialog, GivesThePickedDayOrNoneWhenCancelled) {
    struct Case {
        const char* name;
        QDate initial, minimum, maximum;
        QDate click;       // selected before answering; null keeps the initial day
        const char* answer;  // "confirm", "cancel", "enter" or "escape"
        std::optional<QDate> expected;
    };
    const QDate day(2024, 5, 17);
    const Case cases[] = {
        {"confirm", day, {}, {}, QDate(2024, 5, 3), "confirm", QDate(2024, 5, 3)},
        {"enter on a day", day, {}, {}, QDate(2024, 6, 1), "enter", QDate(2024, 6, 1)},
        {"initial day kept", day, {}, {}, {}, "confirm", day},
        {"cancel", day, {}, {}, QDate(2024, 5, 3), "cancel", std::nullopt},
        {"escape", day, {}, {}, {}, "escape", std::nullopt},
        {"clamped to the range", day, QDate(2024, 5, 10), QDate(2024, 5, 20), QDate(2024, 5, 1), "confirm", QDate(2024, 5, 10)},
    };
    for (const Case& c : cases) {
        StyledWindow w;
        w.show();
        Pending<std::optional<QDate>> pending(
            NasDateDialog::pick(w.window.get(), {.title = verbatim(QStringLiteral("Taken on")), .initial = c.initial, .minimum = c.minimum, .maximum = c.maximum}));
        NasDateDialog* dialog = openDialog<NasDateDialog>(w.window.get());
        ASSERT_TRUE(dialog) << c.name;
        EXPECT_EQ(dialog->calendar()->selectedDate(), c.initial) << c.name;
        if (c.click.isValid()) dialog->calendar()->setSelectedDate(c.click);
        const std::string answer = c.answer;
        if (answer == "confirm") QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        else if (answer == "cancel") QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (answer == "enter") emit dialog->calendar()->activated(dialog->calendar()->selectedDate());
        else QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(spinUntil([&] { return pending.done; })) << c.name;
        EXPECT_EQ(*pending.value, c.expected) << c.name;
    }
}

TEST(DateDialog, NoneWhenTheWindowGoesFirst) {
    auto w = std::make_unique<StyledWindow>();
    w->show();
    Pending<std::optional<QDate>> pending(NasDateDialog::pick(w->window.get(), {.title = verbatim(QStringLiteral("Taken on"))}));
    ASSERT_TRUE(openDialog<NasDateDialog>(w->window.get()));
    w.reset();
    ASSERT_TRUE(spinUntil([&] { return pending.done; }));
    EXPECT_EQ(*pending.value, std::nullopt);
}

// The month grid in the kit's colours: every day it shows reads on its cell at 4.5:1, the days of the months around
// the one shown (the platform's disabled colour, 2.4-3.4:1) and those out of the range as well, in both schemes, the
// other months' days fainter than the month's own; the month bar's buttons are as tall as the kit's icon buttons.
TEST(DateDialog, TheMonthGridReadsAndItsButtonsTakeAFinger) {
    for (NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        SCOPED_TRACE(brightnessName(brightness).toStdString());
        StyledWindow w("aurora", brightness, {520, 520});
        w.show();
        NasDateDialog dialog({.title = verbatim(QStringLiteral("Taken on")), .initial = QDate(2024, 5, 17), .maximum = QDate(2024, 5, 20)},
                             w.window.get());
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* view = dialog.calendar()->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_TRUE(view);
        const QAbstractItemModel* model = view->model();
        // The least contrast of the shown month's days and the most of the other months' days.
        double monthLeast = 21, otherMost = 0;
        for (int row = 1; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                const int day = cell.data(Qt::DisplayRole).toInt();
                const bool otherMonth = (row == 1 && day > 20) || (row > 3 && day < 15);
                const auto colourOf = [&cell](int role) {
                    const QVariant value = cell.data(role);
                    return value.typeId() == QMetaType::QBrush ? value.value<QBrush>().color() : value.value<QColor>();
                };
                const QColor ink = colourOf(Qt::ForegroundRole);
                const QColor ground = colourOf(Qt::BackgroundRole);
                const double ratio = contrastRatio(ink, ground);
                EXPECT_GE(ratio, 4.5) << "row " << row << ", day " << day << ": " << ink.name().toStdString() << " on " << ground.name().toStdString();
                if (otherMonth) otherMost = std::max(otherMost, ratio);
                else if (day <= 20) monthLeast = std::min(monthLeast, ratio);  // the days after the maximum stand on another ground
            }
        }
        EXPECT_GT(otherMost, 0) << "the grid shows days of the months around";
        EXPECT_LT(otherMost * 1.5, monthLeast) << "the other months' days stand back from the month's own";
        const QList<QToolButton*> buttons = dialog.calendar()->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))->findChildren<QToolButton*>();
        ASSERT_GE(buttons.size(), 4);
        for (const QToolButton* button : buttons)
            if (button->isVisible()) EXPECT_GE(button->height(), NasIconButton::Look{}.box) << button->objectName().toStdString();
    }
}

TEST(DateDialog, Screenshots) {
    EnglishTexts english;
    for (NasBrightness brightness : {NasBrightness::light, NasBrightness::dark}) {
        StyledWindow w("aurora", brightness, {520, 520});
        w.show();
        NasDateDialog dialog({.title = verbatim(QStringLiteral("Taken on")), .initial = QDate(2024, 5, 17)}, w.window.get());
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.resize(400, 380);
        saveScreenshot(dialog, "kit_date_dialog_" + brightnessName(brightness));
    }
}

}  // namespace
