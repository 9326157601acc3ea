// Travel tickets: the card texts, month grouping and order with "unknown" and slash dates, the kind filter, the
// columns, opening the photo and copying its path.
#include "../photo_page_fixture.h"
#include "features/photo/memories/photo_columns_box.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "features/photo/memories/photo_ticket_texts.h"
#include "features/photo/memories/photo_tickets_page.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/text_label.h"
#include "scoped_time_zone.h"

#include <QRegularExpression>
#include <QAbstractButton>

namespace nas::test {
namespace {

// The defaults leave the time empty and takenAt at 0, which the grouping treats as not known.
PhotoTicket ticketOf(QString date, QString time = {}, qint64 takenAt = 0) {
    PhotoTicket t;
    t.kind = QStringLiteral("train");
    t.date = std::move(date);
    t.time = std::move(time);
    t.takenAt = takenAt;
    return t;
}

TEST(TicketTexts, StationsAndShortDates) {
    // Spaces around the name go first. The ending 站 is then dropped only if more than one
    // character is left: 上海站 becomes 上海, but 北站 and a lone 站 stay whole.
    for (const auto& [name, shortName] : {std::pair{"杭州东站", "杭州东"}, std::pair{"上海站", "上海"}, std::pair{"北站", "北站"},
                                          std::pair{"  Lisbon  ", "Lisbon"}, std::pair{"站", "站"}, std::pair{"", ""}}) {
        EXPECT_EQ(_stationShort(QString::fromUtf8(name)), QString::fromUtf8(shortName)) << name;
    }
    // Three parts joined by dashes lose the year, and the month loses its leading zero while the
    // day keeps it: "2024-05-07" becomes "5/07". Parts are not checked for being numbers, and
    // other shapes stay as they are.
    for (const auto& [date, shortDate] : {std::pair{"2024-05-07", "5/07"}, std::pair{"2024-12-31", "12/31"}, std::pair{"2024-xx-07", "xx/07"},
                                          std::pair{"2024/05/07", "2024/05/07"}, std::pair{"2024-05", "2024-05"}}) {
        EXPECT_EQ(_shortDate(QString::fromLatin1(date)), QString::fromLatin1(shortDate)) << date;
    }
}

TEST(TicketTexts, RouteDetailAndPrice) {
    struct Case {
        QString from, to, code, date, time;
        std::optional<QString> seatClass, seat, price;
        QString route, detail, priceText;
    };
    // The route falls back step by step: the stations if at least one is known, then the code,
    // then the date. A missing departure leaves its side of the arrow empty. In the detail, empty
    // parts take their separator with them, so no dot stands alone.
    const Case cases[] = {
        {"杭州东站", "上海站", "G7311", "2024-05-07", "08:35", " 二等座 ", "07A", "73.00", "杭州东 → 上海", "G7311 · 二等座 07A · 5/07 08:35", "¥73.00"},
        {"", "北京站", "", "2024-05-07", "", std::nullopt, std::nullopt, "", " → 北京", "5/07", ""},
        {"", "", "MU5101", "2024-05-07", "", std::nullopt, "32C", std::nullopt, "MU5101", "MU5101 · 32C · 5/07", ""},
        {"", "", "", "2024-05-07", "21:10", "first", std::nullopt, std::nullopt, "2024-05-07", "first · 5/07 21:10", ""},
    };
    for (const Case& c : cases) {
        PhotoTicket t;
        t.fromStation = c.from;
        t.toStation = c.to;
        t.code = c.code;
        t.date = c.date;
        t.time = c.time;
        t.seatClass = c.seatClass;
        t.seat = c.seat;
        t.price = c.price;
        const TicketTexts texts = ticketTextsOf(t);
        EXPECT_EQ(texts.route, c.route);
        EXPECT_EQ(texts.detail, c.detail);
        // The currency sign comes only with a price; a missing price and an empty one both give an
        // empty text.
        EXPECT_EQ(texts.price, c.priceText);
    }
}

TEST(TicketGroups, MonthsNewestFirstWithUnknownAndOddKeysByText) {
    // The zone decides where the undated ticket lands: 23:59 UTC on 31 December 2023 is 07:59 on 1
    // January 2024 in Shanghai, so its month is 2024-01.
    ScopedTimeZone zone("Asia/Shanghai");
    const std::vector<PhotoTicket> tickets = {
        ticketOf("2024-05-01", "08:00"), ticketOf("2024-05-20", "07:00"), ticketOf("2024-05-20", "09:30"),
        ticketOf("", "", 1704067140),  // 2023-12-31 23:59 UTC: January 2024 in Shanghai
        ticketOf(""),                  // neither date nor time: unknown
        ticketOf("2023/11/02"),        // slashes and no time: a group of its own
        ticketOf("2022-01-09"),
    };
    const TicketGroups groups = _groups(tickets);
    QStringList keys;
    for (const auto& group : groups) keys << group.first;
    // A key is the first seven characters of the date, and keys are sorted as text from high to
    // low. A letter ranks above a digit, which puts "unknown" first, and "2023/11" finds its place
    // by its year.
    EXPECT_EQ(keys, (QStringList{"unknown", "2024-05", "2024-01", "2023/11", "2022-01"}));
    ASSERT_EQ(groups[1].second.size(), 3u);
    // Within a month the newest comes first, by date and then by time: 20 May at 09:30, 20 May at
    // 07:00, then 1 May, although the input had them the other way round.
    EXPECT_EQ(groups[1].second[0].time, "09:30");
    EXPECT_EQ(groups[1].second[1].time, "07:00");
    EXPECT_EQ(groups[1].second[2].date, "2024-05-01");
}

// Tickets of both kinds with every kind of route, seat and date.
const char* kTickets = R"({"tickets":[
  {"kind":"train","kindLabel":"高铁","photoId":"a","path":"/photos/docs/ticket a.jpg","takenAt":1715040000,"date":"2024-05-07","time":"08:35",
   "fromStation":"杭州东站","toStation":"上海站","code":"G7311","seatClass":"二等座","seat":"07A","evidence":[]},
  {"kind":"flight","kindLabel":"航班","photoId":"b","path":"/photos/docs/b.jpg","takenAt":0,"date":"2024-05-09","time":"",
   "fromStation":"","toStation":"","code":"MU5101","price":"1280","evidence":[]},
  {"kind":"flight","kindLabel":"航班","photoId":"c","path":"/photos/docs/c.jpg","takenAt":0,"date":"","time":"",
   "fromStation":"","toStation":"北京站","code":"","evidence":[]}],
  "trips":[{"index":0,"start":"2024-05-07","end":"2024-05-09","ticketCount":2,"kinds":[],"title":"t"}],
  "degraded":false,"reason":"","scanned":420})";

class PhotoTicketsTest : public PhotoPageTest {
protected:
    // The page counts as loaded before its cards have their final sizes. Column counts and widths
    // are read right after this, hence the extra wait.
    PhotoTicketsPage* open(QSize size = QSize(1200, 800)) {
        auto* page = host(new PhotoTicketsPage(context()), size);
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        spinFor(30ms);  // the layout settles
        return page;
    }
    // The label must be there under this name, as the result of the search is used unchecked.
    QString label(QWidget* root, const QString& name) { return root->findChild<ui::NasElidedLabel*>(name)->text(); }
    QStringList months(PhotoTicketsPage* page) {
        QStringList out;
        // The prefix "ticketMonth:" is twelve characters long, so mid(12) leaves just the group's
        // key.
        for (auto* w : page->findChildren<ui::NasElidedLabel*>(QRegularExpression("^ticketMonth:"))) out << w->objectName().mid(12);
        return out;
    }
};

TEST_F(PhotoTicketsTest, GroupsFiltersAndCountsEveryTicketInTheScanLine) {
    server.addKnob({.pathRegex = "/api/v1/photo/memories/tickets", .status = 200, .body = kTickets});
    PhotoTicketsPage* page = open();
    EXPECT_EQ(requestsMatching("/api/v1/photo/memories/tickets").back().target, "/api/v1/photo/memories/tickets?limit=300");
    // The photo count is the answer's scanned value, and one trip is written in the singular.
    EXPECT_EQ(label(page, "ticketScan"), "Scanned 420 photos: 3 tickets, 1 trip");
    // Ticket c has neither a date nor a time taken and goes to "unknown"; a and b share May 2024.
    EXPECT_EQ(months(page), (QStringList{"unknown", "2024-05"}));
    EXPECT_EQ(label(page, "ticketMonth:unknown"), "Unknown");
    EXPECT_EQ(label(page, "ticketMonth:2024-05"), "5/2024");
    // A key with a slash forms a group of its own but cannot be read as a month, so its heading
    // reads the same as that of "unknown".
    EXPECT_EQ(_monthLabel("2023/11"), "Unknown");
    const auto cards = page->findChildren<QWidget*>("ticketCard");
    ASSERT_EQ(cards.size(), 3);
    QStringList routes;
    for (QWidget* card : cards) routes << label(card, "ticketRoute");
    // Ticket c names only its destination, so its route starts with the arrow.
    EXPECT_TRUE(routes.contains(QString::fromUtf8(" → 北京")));
    // Ticket b has no stations at all and shows its code instead.
    EXPECT_TRUE(routes.contains("MU5101"));
    EXPECT_EQ(page->findChild<PhotoColumnsBox*>("ticketCards:2024-05")->columns(), 2);

    click(page, "ticketKind:train");
    EXPECT_EQ(page->kind(), "train");
    EXPECT_EQ(page->findChildren<QWidget*>("ticketCard").size(), 1);
    // The line is the same as before the filter: it counts all tickets of the answer, not the
    // single train card left.
    EXPECT_EQ(label(page, "ticketScan"), "Scanned 420 photos: 3 tickets, 1 trip");

    // A filter that leaves nothing: the scan line, the empty state and no month headings.
    server.clearKnobs();
    // The earlier answer had no limit on its uses, so it was cleared above to let this one reach
    // the reload.
    server.addKnob({.pathRegex = "/api/v1/photo/memories/tickets", .status = 200,
                    .body = R"({"tickets":[],"trips":[],"degraded":false,"reason":"","scanned":3})"});
    page->reload();
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    EXPECT_TRUE(page->findChild<ui::NasEmptyState*>());
    EXPECT_TRUE(months(page).isEmpty());
    // The kind lives on the page and outlasts the reload, even when no ticket of that kind is
    // left.
    EXPECT_EQ(page->kind(), "train") << "the kind stays as chosen";
}

TEST_F(PhotoTicketsTest, OneColumnBelow900Pixels) {
    server.addKnob({.pathRegex = "/api/v1/photo/memories/tickets", .status = 200, .body = kTickets});
    PhotoTicketsPage* page = open(QSize(800, 700));
    PhotoColumnsBox* box = page->findChild<PhotoColumnsBox*>("ticketCards:2024-05");
    ASSERT_TRUE(box);
    // The box's own width is checked as well as the window's, so one column is known to come from
    // a box below the break.
    EXPECT_LT(box->width(), 900);
    EXPECT_EQ(box->columns(), 1);
    // A single column has no gap to share, so the card takes up the full width of the box.
    EXPECT_EQ(box->cards()[0]->width(), box->width());
}

TEST_F(PhotoTicketsTest, TheCardOpensThePhotoAndTheMenuCopiesThePathAsGiven) {
    server.addKnob({.pathRegex = "/api/v1/photo/memories/tickets", .status = 200, .body = kTickets});
    PhotoTicketsPage* page = open();
    // Only ticket a is a train. With the filter on, one card and one menu button are left, so the
    // searches by name below cannot pick another ticket.
    click(page, "ticketKind:train");
    auto* card = page->findChild<QAbstractButton*>("ticketCard");
    ASSERT_TRUE(card);
    card->click();
    QDialog* dialog = nullptr;
    // The dialog may open on a later turn than the click, so the test waits for it and keeps the
    // pointer found in the wait.
    ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog()) != nullptr; }));
    EXPECT_EQ(dialog->objectName(), "ticketPhotoDialog");
    click(dialog, "ticketPhotoClose");
    // The dialog must be gone before the menu is opened, so the two steps do not overlap.
    ASSERT_TRUE(spinUntil([&] { return openDialog() == nullptr; }));

    click(page, "ticketMenu");
    ui::NasMenuPopup* menu = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (menu = page->findChild<ui::NasMenuPopup*>("ticketMenuPopup")) != nullptr; }));
    // Entry 1 is the one that copies the path, as the clipboard shows below. Moving the entries of
    // the menu means changing this number.
    menu->activate(1);
    ASSERT_TRUE(waitSnack("Copied"));
    // The path holds a space on purpose: it must arrive without quotes or percent signs, as a
    // single entry.
    EXPECT_EQ(dialogs->clipboard, QStringList{"/photos/docs/ticket a.jpg"});
}

TEST_F(PhotoTicketsTest, ADegradedAnswerShowsTheReasonWithoutTabs) {
    // A reason from the server is shown word for word; an empty one is replaced by the page's own
    // sentence, so the view does not end up without an explanation.
    for (const auto& [reason, shown] : {std::pair{"OCR model missing", "OCR model missing"}, std::pair{"", "The server cannot read tickets right now"}}) {
        // Without clearing, the first round's answer would still be set when the second round
        // opens its page.
        server.clearKnobs();
        server.addKnob({.pathRegex = "/api/v1/photo/memories/tickets", .status = 200,
                        .body = std::string(R"({"tickets":[],"trips":[],"degraded":true,"reason":")") + reason + R"(","scanned":0})"});
        PhotoTicketsPage* page = open();
        auto* empty = page->findChild<ui::NasEmptyState*>();
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->detailLabel()->text(), QString::fromLatin1(shown));
        // A degraded answer has no tickets to choose among, so the kind filter is left out
        // altogether.
        EXPECT_FALSE(page->findChild<QWidget*>("ticketKinds"));
    }
}

}  // namespace
}  // namespace nas::test
