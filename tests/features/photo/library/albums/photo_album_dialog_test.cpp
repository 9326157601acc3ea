// The album dialog and picker: rule labels and equality, whole-day date rules, the name check, the cover choice,
// duplicate rules, people missing on the server, and what the picker offers and returns.
#include "features/photo/library/photo_date_range_dialog.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/detached_task.h"
#include "photo_albums_fixture.h"

#include <QDateTime>

namespace nas::test {
namespace {

// Arguments left out stay empty, so rule("face") has no value at all, which is a different case
// from a value that names an unknown cluster.
PhotoAlbumRule rule(const char* kind, std::optional<QString> value = std::nullopt, std::optional<qint64> from = std::nullopt,
                    std::optional<qint64> to = std::nullopt) {
    PhotoAlbumRule r;
    r.kind = Json(kind);
    r.value = std::move(value);
    r.from = from;
    r.to = to;
    return r;
}

// The name is passed on untouched, so a name of spaces and a missing name reach the label code as
// two separate inputs.
PhotoFaceClusterItem face(const char* id, std::optional<QString> name) {
    PhotoFaceClusterItem f;
    f.id = QLatin1String(id);
    f.name = std::move(name);
    return f;
}

class PhotoAlbumRulesTest : public PhotoAlbumsTest {};

TEST_F(PhotoAlbumRulesTest, LabelsNamePeopleScenesAndWholeDays) {
    const std::vector<PhotoFaceClusterItem> faces{face("c1", QStringLiteral("  Mira ")), face("c2", QStringLiteral("   ")), face("c3", std::nullopt)};
    // Both ends are calendar days that belong to the range: 5, 6 and 7 March.
    const PhotoDateRange march{QDate(2024, 3, 5), QDate(2024, 3, 7)};
    const PhotoAlbumRule days = albumDateRule(march);
    // The rule holds seconds since the epoch and includes its last second, so the end is the start
    // of 8 March minus 1. Taking it from the next day's start, not from adding 24 hours, keeps it
    // right on days when the clocks change.
    EXPECT_EQ(days.from, QDate(2024, 3, 5).startOfDay().toSecsSinceEpoch());
    EXPECT_EQ(days.to, QDate(2024, 3, 8).startOfDay().toSecsSinceEpoch() - 1);
    EXPECT_FALSE(days.value);

    const QString dot = QStringLiteral(" · ");
    const QString unnamed = tr("photo.album.unnamedFace");
    struct Case {
        PhotoAlbumRule rule;
        QString label;
    };
    // Four inputs must end in the unnamed label: a name of spaces (c2), no name (c3), a cluster
    // not in the list (c9) and a rule without a value. A scene without a value keeps the dot with
    // nothing after it, a date rule with only an end shows just that part, and a kind the label
    // code doesn't know is shown as it stands.
    const Case cases[] = {
        {rule("face", QStringLiteral("c1")), tr("photo.album.face") + dot + "Mira"},
        {rule("face", QStringLiteral("c2")), tr("photo.album.face") + dot + unnamed},
        {rule("face", QStringLiteral("c3")), tr("photo.album.face") + dot + unnamed},
        {rule("face", QStringLiteral("c9")), tr("photo.album.face") + dot + unnamed},
        {rule("face"), tr("photo.album.face") + dot + unnamed},
        {rule("scene", QStringLiteral("beach")), tr("photo.album.scene") + dot + "beach"},
        {rule("scene"), tr("photo.album.scene") + dot},
        {days, tr("photo.album.date") + dot + tr("photo.album.dateFrom", {{"d", "2024-03-05"}}) + tr("photo.album.dateTo", {{"d", "2024-03-07"}})},
        {rule("date", std::nullopt, std::nullopt, days.to), tr("photo.album.date") + dot + tr("photo.album.dateTo", {{"d", "2024-03-07"}})},
        {rule("colour", QStringLiteral("red")), "colour"},
    };
    for (const Case& c : cases) EXPECT_EQ(albumRuleLabel(c.rule, faces), c.label) << c.label.toStdString();

    // Equality goes by content: freshly built rules match the held ones. The same value under
    // another kind doesn't match, nor does a range with the same start that ends a day earlier.
    const std::vector<PhotoAlbumRule> held{rule("face", QStringLiteral("c1")), days};
    EXPECT_TRUE(albumRulesContain(held, rule("face", QStringLiteral("c1"))));
    EXPECT_TRUE(albumRulesContain(held, albumDateRule(march)));
    EXPECT_FALSE(albumRulesContain(held, rule("scene", QStringLiteral("c1"))));
    EXPECT_FALSE(albumRulesContain(held, albumDateRule({QDate(2024, 3, 5), QDate(2024, 3, 6)})));
}

class PhotoAlbumDialogTest : public PhotoAlbumsTest {
protected:
    // The outer optional is empty until the dialog's coroutine has finished; the inner one is what
    // the dialog returned, empty when it gave no draft. Tests wait on the outer one before they
    // look inside.
    std::optional<std::optional<AlbumDraft>> answer;

    // Opens the dialog without waiting for its result, so the test can go on to click in it, and
    // returns it once its people and scenes have finished loading, whether or not that worked. The
    // result may be null, which callers check first.
    PhotoAlbumDialog* ask(std::vector<PhotoItem> seeds, std::optional<PhotoAlbum> album = std::nullopt) {
        // A test may call this more than once; later dialogs reuse the window of the first.
        if (!window) host(new QWidget, QSize(900, 760));
        answer.reset();
        runDetached(run(std::move(seeds), std::move(album)));
        auto* dialog = waitDialog<PhotoAlbumDialog>(QStringLiteral("albumDialog"));
        if (dialog) spinUntil([&] { return !dialog->loadingFacets(); });
        return dialog;
    }
    // The arguments are taken by value because the coroutine is still suspended in the dialog
    // after ask() has returned; references to the caller's objects could dangle by then.
    QCoro::Task<void> run(std::vector<PhotoItem> seeds, std::optional<PhotoAlbum> album) {
        answer = co_await showAlbumDialog(window.get(), context(), std::move(seeds), std::move(album));
    }
    // Takes the first n photos of the test server's library, with only id and path filled in. n
    // must not exceed the number of photos there, as the index isn't checked.
    std::vector<PhotoItem> seeds(int n) {
        return library([&](testserver::PhotoLibrary& l) {
            std::vector<PhotoItem> out;
            for (int i = 0; i < n; ++i) {
                PhotoItem item;
                item.id = QString::fromStdString(l.items[std::size_t(i)].id);
                item.path = QString::fromStdString(l.items[std::size_t(i)].path);
                out.push_back(item);
            }
            return out;
        });
    }
    // Reads the chips on screen, not dialog->rules(), so a test can tell whether the display
    // follows the rules.
    QStringList chipLabels(PhotoAlbumDialog* dialog) {
        QStringList out;
        for (auto* label : dialog->findChildren<QLabel*>(QStringLiteral("albumRuleLabel"))) out << label->text();
        return out;
    }
};

TEST_F(PhotoAlbumDialogTest, ABlankNameKeepsTheDialogOpenAndTheResultIsTrimmed) {
    PhotoAlbumDialog* dialog = ask({});
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("albumCoverAuto"))) << "no seeds, no cover choice";
    // Spaces only: the field isn't empty, so this passes only if the check looks at the trimmed
    // name.
    dialog->findChild<QLineEdit*>(QStringLiteral("albumName"))->setText(QStringLiteral("   "));
    click(dialog, QStringLiteral("albumSubmit"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(answer.has_value());
    submitAlbumDialog(QStringLiteral("  Rooftops "), QStringLiteral("  at dusk "));
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer);
    EXPECT_EQ((*answer)->name, "Rooftops");
    EXPECT_EQ((*answer)->description, "at dusk");
    EXPECT_FALSE((*answer)->coverItemId);
    EXPECT_TRUE((*answer)->rules.empty());
}

TEST_F(PhotoAlbumDialogTest, EditingFramesTheCoverOnlyWhenItIsAmongTheSeeds) {
    const std::vector<PhotoItem> three = seeds(3);
    PhotoAlbum album;
    album.id = QStringLiteral("a1");
    album.name = QStringLiteral("Walls");
    album.coverItemId = three[1].id;
    // No cluster on the server has this id, so the chip must fall back to the unnamed label, and
    // the rule must still survive the edit.
    album.rules = {rule("face", QStringLiteral("nobody"))};
    PhotoAlbumDialog* dialog = ask(three, album);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->coverItemId(), three[1].id);
    EXPECT_EQ(chipLabels(dialog), QStringList{tr("photo.album.face") + " · " + tr("photo.album.unnamedFace")});
    // The cover goes from the album's own to automatic, which means no id, and then to the third
    // photo, so both clearing and choosing are covered before submitting.
    click(dialog, QStringLiteral("albumCoverAuto"));
    EXPECT_FALSE(dialog->coverItemId());
    click(dialog, QStringLiteral("albumCover:") + three[2].id);
    EXPECT_EQ(dialog->coverItemId(), three[2].id);
    click(dialog, QStringLiteral("albumSubmit"));
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer);
    // The test never typed a name, so this one was filled in from the album.
    EXPECT_EQ((*answer)->name, "Walls");
    EXPECT_EQ((*answer)->coverItemId, three[2].id);
    ASSERT_EQ((*answer)->rules.size(), 1u) << "a rule the album brought along stays";
}

TEST_F(PhotoAlbumDialogTest, TheSameDateRangeOrSceneIsAddedOnceAndAChipRemovesExactlyItsRule) {
    PhotoAlbumDialog* dialog = ask({});
    ASSERT_TRUE(dialog);
    // Runs the whole path of adding a date: the coroutine opens the range dialog, two picked days
    // set start and end, and accepting resumes the coroutine. The short spin at the end gives it
    // time to add the rule before the caller counts.
    const auto addDate = [&](QDate start, QDate end) {
        runDetached(dialog->_addDate());
        PhotoDateRangeDialog* range = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (range = openDialog<PhotoDateRangeDialog>()) != nullptr; }));
        range->choice().pickDay(start);
        range->choice().pickDay(end);
        range->accept();
        spinFor(30ms);
    };
    // Three additions give two rules: the second range equals the first and is dropped, the third
    // differs and is kept.
    addDate(QDate(2024, 3, 5), QDate(2024, 3, 7));
    addDate(QDate(2024, 3, 5), QDate(2024, 3, 7));
    addDate(QDate(2023, 1, 1), QDate(2023, 1, 2));
    ASSERT_EQ(dialog->rules().size(), 2u);

    runDetached(dialog->_addScene());
    ui::NasTitledDialog* scenes = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (scenes = waitDialog(QString())) != nullptr; }));
    click(scenes, QStringLiteral("pickScene:0"));
    spinFor(30ms);
    ASSERT_EQ(dialog->rules().size(), 3u);
    // A copy, since the dialog's list changes below. The scene sits at index 2, after the two date
    // ranges.
    const PhotoAlbumRule scene = dialog->rules()[2];
    runDetached(dialog->_addScene());
    ASSERT_TRUE(spinUntil([&] { return (scenes = waitDialog(QString())) != nullptr; }));
    // The same row is picked a second time, so the count must stay at three.
    click(scenes, QStringLiteral("pickScene:0"));
    spinFor(30ms);
    EXPECT_EQ(dialog->rules().size(), 3u);

    // The copy taken before the removal is what tells which rule went. Index 1 is the 2023 range,
    // in the middle of the list, so removing a neighbour by mistake would show on either side.
    const std::vector<PhotoAlbumRule> before = dialog->rules();
    auto* chip = dialog->findChild<QWidget*>(QStringLiteral("albumRule:1"));
    ASSERT_TRUE(chip);
    // The remove button is looked up inside the chip because its object name doesn't carry the
    // rule's index.
    chip->findChild<QAbstractButton*>(QStringLiteral("albumRuleRemove"))->click();
    spinFor(20ms);
    ASSERT_EQ(dialog->rules().size(), 2u);
    EXPECT_TRUE(albumRulesContain(dialog->rules(), before[0]));
    EXPECT_FALSE(albumRulesContain(dialog->rules(), before[1]));
    EXPECT_TRUE(albumRulesContain(dialog->rules(), scene));
    EXPECT_EQ(chipLabels(dialog).size(), 2);
}

// People or scenes the server could not give: their button says what failed when pressed, never that there are none,
// and asks again once the server is back.
TEST_F(PhotoAlbumDialogTest, PeopleOrScenesThatFailedToLoadSayWhyWhenTheirButtonIsPressed) {
    struct Case {
        const char* path;
        const char* button;
    };
    // One request fails per pass, people first and then scenes, so each button is tested against
    // its own failure.
    for (const Case c : {Case{"/api/v1/photo/faces/clusters", "albumAddFace"}, Case{"/api/v1/photo/scene-tags/summary", "albumAddScene"}}) {
        SCOPED_TRACE(c.button);
        server.clearKnobs();
        server.addKnob({.pathRegex = c.path, .status = 500, .body = R"({"code":"DOWN","message":"facets offline"})"});
        PhotoAlbumDialog* dialog = ask({});
        ASSERT_TRUE(dialog);
        // The button must be usable although its list failed to load; pressing it is how the user
        // learns the reason.
        ASSERT_TRUE(spinUntil([&] { return dialog->findChild<QWidget*>(QString::fromLatin1(c.button))->isEnabled(); }));
        click(dialog, QString::fromLatin1(c.button));
        EXPECT_TRUE(spinUntil([&] { return snack().contains(QStringLiteral("facets offline")); })) << snack().toStdString();
        EXPECT_TRUE(dialog->rules().empty());
        // Once the server answers again, the button asks again and offers the list.
        server.clearKnobs();
        click(dialog, QString::fromLatin1(c.button));
        ui::NasTitledDialog* pick = nullptr;
        // The album dialog is still open underneath, so finding that one doesn't count; the wait
        // goes on until a second dialog appears.
        EXPECT_TRUE(spinUntil([&] { return (pick = waitDialog(QString())) != nullptr && pick != dialog; }));
        // The picker closes before the album dialog beneath it, and the next pass then starts with
        // neither open. The check is repeated because a failed EXPECT doesn't end the test.
        if (pick && pick != dialog) pick->reject();
        spinFor(50ms);
        dialog->reject();
        spinFor(50ms);
    }
}

TEST_F(PhotoAlbumDialogTest, WithoutPeopleOnTheServerTheFaceButtonSaysSo) {
    // A successful answer with an empty list, unlike the failure above: here the button may say
    // that there is nobody.
    server.addKnob({.pathRegex = "/api/v1/photo/faces/clusters", .status = 200, .body = R"({"items":[]})"});
    PhotoAlbumDialog* dialog = ask({});
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("albumAddFace"))->isEnabled());
    click(dialog, QStringLiteral("albumAddFace"));
    EXPECT_TRUE(waitSnack(tr("photo.album.noFace")));
    EXPECT_TRUE(dialog->rules().empty());
}

TEST_F(PhotoAlbumDialogTest, ThePickerListsTheAlbumsThenNewAlbumAndReturnsTheChoice) {
    host(new QWidget, QSize(900, 760));
    std::optional<std::optional<QString>> chosen;
    // A lambda coroutine reaches its captures through the lambda object, so the lambda has to
    // outlive every run. It is therefore a named local, and the test waits for each choice before
    // it goes on.
    const auto pick = [&](std::vector<PhotoAlbum> albums) -> QCoro::Task<void> { chosen = co_await showAlbumPicker(window.get(), std::move(albums)); };

    runDetached(pick({}));
    auto* picker = waitDialog(QStringLiteral("albumPicker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->findChildren<PhotoDivider*>().size(), 0) << "no divider over an empty list";
    click(picker, QStringLiteral("pickAlbumCreate"));
    ASSERT_TRUE(spinUntil([&] { return chosen.has_value(); }));
    // The entry for a new album comes back through the same string as an album id, marked by this
    // constant.
    EXPECT_EQ(*chosen, QString::fromLatin1(kAlbumPickerCreate));

    PhotoAlbum a, b;
    a.id = QStringLiteral("a1");
    a.name = QStringLiteral("<b>Bold</b>");
    a.items = 3;
    b.id = QStringLiteral("a2");
    b.name = QStringLiteral("Rules");
    // Only the count is set and the rules themselves stay empty, so the sparkle has to come from
    // ruleCount.
    b.ruleCount = 2;
    chosen.reset();
    runDetached(pick({a, b}));
    picker = waitDialog(QStringLiteral("albumPicker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->findChildren<PhotoDivider*>().size(), 1);
    auto* row = picker->findChild<QWidget*>(QStringLiteral("pickAlbum:a1"));
    ASSERT_TRUE(row);
    // With rich text the name would be drawn in bold and its tags would vanish; plain text shows
    // it as typed.
    EXPECT_EQ(row->findChildren<QLabel*>().front()->textFormat(), Qt::PlainText);
    EXPECT_EQ(picker->findChild<QWidget*>(QStringLiteral("pickAlbum:a2"))->findChildren<PhotoIcon*>().size(), 1) << "the sparkle of an album with rules";
    click(picker, QStringLiteral("pickAlbum:a2"));
    ASSERT_TRUE(spinUntil([&] { return chosen.has_value(); }));
    EXPECT_EQ(*chosen, "a2");

    chosen.reset();
    runDetached(pick({a}));
    waitDialog(QStringLiteral("albumPicker"))->reject();
    ASSERT_TRUE(spinUntil([&] { return chosen.has_value(); }));
    // Dismissing still finishes the coroutine: the outer optional is filled and the inner one is
    // empty, which sets it apart from both an id and the entry for a new album.
    EXPECT_FALSE(*chosen);
}

}  // namespace
}  // namespace nas::test
