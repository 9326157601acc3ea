// Keys, pointer gestures, the control hide timer and the menus of the player page.
#include "features/video/player_page_fixture.h"

#include "features/video/player/player_gesture_area.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "support/text_contrast.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QToolButton>

namespace nas::test {
namespace {

class PlayerInput : public PlayerPageTest {
protected:
    PlayerPage* page = nullptr;
    // The controls stay until a test hides them: a click on a bar's button is never raced by the hide timer.
    std::chrono::milliseconds hideControls = std::chrono::hours(1);

    void SetUp() override {
        PlayerPageTest::SetUp();
        PlayerEnvironment env = environment();
        env.timings.hideControls = hideControls;
        page = open(directArgs(QStringLiteral("m8")), env, QSize(1000, 600));
        ASSERT_TRUE(waitFor([&] { return playing(page); }));
        page->state().player()->pause();
        page->state().player()->seek(60);
        ASSERT_TRUE(waitFor([&] { return std::abs(page->state().player()->position() - 60) < 0.5; }));
        page->setFocus();
    }

    double position() const { return page->state().player()->position(); }
    bool near(double seconds) const { return std::abs(position() - seconds) < 0.6; }
};

TEST_F(PlayerInput, KeysSeekToggleAndMute) {
    QTest::keyClick(page, Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return near(90); }));
    QTest::keyClick(page, Qt::Key_Left);
    ASSERT_TRUE(waitFor([&] { return near(80); }));
    QTest::keyClick(page, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return !page->state().player()->isPaused(); }));
    QTest::keyClick(page, Qt::Key_M);
    ASSERT_TRUE(waitFor([&] { return page->state().volume() == 0; }));
    QTest::keyClick(page, Qt::Key_M);
    ASSERT_TRUE(waitFor([&] { return page->state().volume() == 100; }));

    QTest::keyClick(page, Qt::Key_F);
    EXPECT_TRUE(page->immersive());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(page, &escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_FALSE(page->immersive());
    // Not immersive: Escape is left to the route.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(page, &again);
    EXPECT_FALSE(again.isAccepted());
}

TEST_F(PlayerInput, PlayAtTheEndStartsTheFilmAgainFromItsBeginning) {
    MpvPlayer* p = page->state().player();
    std::vector<std::pair<const char*, std::function<void()>>> ways{{"Space", [&] { QTest::keyClick(page, Qt::Key_Space); }}};
    for (QToolButton* b : page->findChildren<QToolButton*>())
        if (b->toolTip() == tr(QStringLiteral("player.play"))) ways.emplace_back(qPrintable(b->objectName()), [b] { b->click(); });
    ASSERT_EQ(ways.size(), 3u) << "Space, the bar's play button and the one on the picture";
    for (const auto& [way, press] : ways) {
        SCOPED_TRACE(way);
        p->seek(118);
        p->play();
        ASSERT_TRUE(waitFor([&] { return p->isEofReached(); })) << position();
        page->setFocus();
        press();
        // The last frame does not stand in for the beginning while the engine goes back there.
        EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("playerFrameCover"))->isVisible());
        ASSERT_TRUE(waitFor([&] { return !p->isEofReached() && !p->isPaused() && position() > 0.2 && position() < 20; })) << position();
        EXPECT_FALSE(page->state().error());
        EXPECT_TRUE(waitFor([&] { return !page->findChild<QWidget*>(QStringLiteral("playerFrameCover"))->isVisible(); }));
    }
}

TEST_F(PlayerInput, DoubleTapZonesSkipOrToggle) {
    struct Case {
        double fraction;
        double expect;  // seconds after the tap; negative: play/pause toggles
        const char* flash;  // what the tap flashes; none: the flash shown stays as it was
    };
    // The flash is read at the tap: it ends on its timer, which may run out while the player seeks.
    for (const Case& c : {Case{0.6, 70, "player.seekForward"}, Case{0.4, 60, "player.seekBack"}, Case{0.5, -1, nullptr}}) {
        const bool paused = page->state().player()->isPaused();
        const std::optional<QString> flashBefore = page->flashText();
        page->doubleTap(QPointF(page->width() * c.fraction, 100));
        if (c.flash) EXPECT_EQ(page->flashText(), tr(QString::fromLatin1(c.flash), {{QStringLiteral("n"), QStringLiteral("10")}})) << c.fraction;
        else EXPECT_EQ(page->flashText(), flashBefore) << c.fraction;
        if (c.expect < 0) {
            ASSERT_TRUE(waitFor([&] { return page->state().player()->isPaused() != paused; })) << c.fraction;
        } else {
            ASSERT_TRUE(waitFor([&] { return near(c.expect); })) << c.fraction << " at " << position();
        }
    }
    ASSERT_TRUE(waitFor([&] { return !page->flashText(); }));
}

TEST_F(PlayerInput, ADragSeeksAQuarterOfTheVideoAcrossTheWidthWithinItsBounds) {
    // 2 minutes: a full-width drag moves the 60 s floor.
    page->seekDragStart();
    ASSERT_TRUE(page->dragging());
    page->seekDragUpdate(page->width() / 2.0);
    EXPECT_EQ(page->seekPreviewText(), QStringLiteral("01:30  +00:30"));
    page->seekDragEnd();
    EXPECT_FALSE(page->dragging());
    ASSERT_TRUE(waitFor([&] { return near(90); }));

    // Less than a second does not seek, but the preview goes.
    page->seekDragStart();
    page->seekDragUpdate(page->width() * 0.999 / 60.0);
    page->seekDragEnd();
    spinFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(near(90));

    // Past the end: the preview keeps the raw offset, the seek goes to the end.
    page->seekDragStart();
    page->seekDragUpdate(page->width() * 2.0);
    EXPECT_EQ(page->seekPreviewText(), QStringLiteral("02:00  +02:00"));
    page->seekDragEnd();
    ASSERT_TRUE(waitFor([&] { return position() > 118; }));
}

TEST_F(PlayerInput, ALockedScreenIgnoresTapsAndDragsButNotKeysOrTheLongPress) {
    page->setLocked(true);
    const bool visible = page->controlsVisible();
    page->toggleControls();
    EXPECT_EQ(page->controlsVisible(), visible);
    page->seekDragStart();
    EXPECT_FALSE(page->dragging());
    QTest::keyClick(page, Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return near(90); }));

    // A held press plays at 2x without changing the chosen rate.
    PlayerGestureArea* area = page->gestureArea();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(300, 300));
    ASSERT_TRUE(waitFor([&] { return page->state().speedBoost(); }));
    ASSERT_TRUE(waitFor([&] { return page->state().player()->speed() == 2.0; }));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_FALSE(page->state().speedBoost());
    ASSERT_TRUE(waitFor([&] { return page->state().player()->speed() == 1.0; }));
    EXPECT_EQ(page->state().rate(), 1.0);
}

TEST_F(PlayerInput, AControlBarMenuOpensAtItsButton) {
    if (!page->controlsVisible()) page->toggleControls();
    auto* quality = page->findChild<QToolButton*>(QStringLiteral("playerQuality"));
    ASSERT_NE(quality, nullptr);
    ASSERT_TRUE(quality->isVisible());
    quality->click();
    ui::NasMenuPopup* menu = nullptr;
    ASSERT_TRUE(waitFor([&] { return (menu = page->findChild<ui::NasMenuPopup*>(QStringLiteral("playerMenu"))) && menu->isVisible(); }));
    const QRect button(quality->mapToGlobal(QPoint(0, 0)), quality->size());
    // Just above the button, reaching to its right edge, not somewhere in the middle of the picture.
    EXPECT_EQ(menu->geometry().bottom() + 1, button.top());
    EXPECT_EQ(menu->geometry().right(), button.right());
    menu->close();
}

// The hide timer itself, short.
class PlayerControlsTimer : public PlayerInput {
protected:
    PlayerControlsTimer() { hideControls = std::chrono::milliseconds(200); }
};

TEST_F(PlayerControlsTimer, ControlsHideAfterTheTimerAndATapShowsThem) {
    page->poke();
    ASSERT_TRUE(waitFor([&] { return !page->controlsVisible(); }));
    page->toggleControls();
    EXPECT_TRUE(page->controlsVisible());
    page->toggleControls();
    EXPECT_FALSE(page->controlsVisible());
}

TEST_F(PlayerInput, MenusMarkTheCurrentChoices) {
    const auto rates = page->rateMenu();
    ASSERT_EQ(rates.size(), 6u);
    EXPECT_EQ(rates[2].label, QStringLiteral("1.0x"));
    EXPECT_TRUE(rates[2].checked);

    // A 360-line source offers the original and the 480P preset, then the codecs.
    const auto quality = page->qualityMenu();
    std::vector<QString> rows;
    for (const auto& r : quality) rows.push_back(r.divider ? QStringLiteral("-") : r.label);
    EXPECT_EQ(rows, (std::vector<QString>{tr(QStringLiteral("player.qualityHint"), {{QStringLiteral("preset"), QStringLiteral("480P 1Mbps")}}),
                                          tr(QStringLiteral("video.quality.original")), QStringLiteral("480P 1Mbps"), QStringLiteral("-"), QStringLiteral("H.264 / AVC"),
                                          QStringLiteral("H.265 / HEVC"), QStringLiteral("AV1")}));
    EXPECT_FALSE(quality[0].run);

    runTask(page->state().setLoop(PlayerLoopMode::loop, true));
    EXPECT_EQ(page->loopIcon(), ui::NasIcon::repeat);
    const auto loops = page->loopMenu();
    EXPECT_EQ(std::count_if(loops.begin(), loops.end(), [](const PlayerMenuRow& r) { return r.checked; }), 1);
    EXPECT_TRUE(loops[3].checked);
    loops[0].run();
    EXPECT_FALSE(page->state().shuffle());
    EXPECT_EQ(page->loopIcon(), ui::NasIcon::formatListNumbered);

    const auto audio = page->audioMenu();
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0].label, QStringLiteral("1 · Mandarin · AAC 5.1"));
    EXPECT_TRUE(audio[0].checked);
}

}  // namespace
}  // namespace nas::test

namespace nas::test {
namespace {

// How light the middle of a label's top edge (its padding, never its text) is when drawn over white.
int edgeLightnessOverWhite(QLabel* label) {
    label->adjustSize();
    QImage canvas(label->size(), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    label->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return QColor(canvas.pixel(label->width() / 2, 1)).lightness();
}

TEST_F(PlayerInput, TextOverThePictureHasABackingBoxThatReadsOverABrightFrame) {
    for (const char* name : {"playerSubtitle", "playerCenterBox", "playerBoostBadge"}) {
        auto* label = page->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        label->setText(QStringLiteral("Caption 1"));
        EXPECT_LT(edgeLightnessOverWhite(label), 160) << name << ": bare white text over a bright picture";
    }
}

// The page's texts and buttons carry their colours and fonts themselves: a style sheet on any of them would be read
// widget by widget on the page's first open.
TEST_F(PlayerInput, NoWidgetOfThePageReadsAStyleSheet) {
    for (QWidget* widget : page->findChildren<QWidget*>())
        EXPECT_TRUE(widget->styleSheet().isEmpty()) << widget->metaObject()->className() << " " << widget->objectName().toStdString();
}

TEST_F(PlayerInput, TheButtonsOnThePictureSitOnADarkDiscThatReadsOverABrightFrame) {
    for (const char* name : {"playerCenterBack", "playerCenterPlay", "playerCenterForward"}) {
        auto* button = page->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QImage canvas(button->size(), QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        button->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        // Toward the rim, up and to the right of the centre: inside the disc, clear of the glyph.
        const double reach = std::min(button->width(), button->height()) / 2.0 - 4;
        const QPoint rim(int(button->width() / 2.0 + reach * 0.7), int(button->height() / 2.0 - reach * 0.7));
        EXPECT_LT(QColor(canvas.pixel(rim)).lightness(), 200) << name << ": a bare white glyph over a bright picture";
    }
}

using PlayerSheets = PlayerPageTest;

// Every wrapped line of words over the picture that is on show in `page` is whole (not squeezed into a lower label),
// on one line when it is short and the page wide, and inside the page.
void expectWrappedWordsWhole(PlayerPage* page) {
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->wordWrap() || label->text().isEmpty()) continue;
        SCOPED_TRACE(label->text().toStdString());
        const QFontMetrics metrics = label->fontMetrics();
        const int oneLine = metrics.horizontalAdvance(label->text());
        // What the words take wrapped at the label's width, measured apart from the label, with its padding.
        const QMargins padding = label->contentsMargins();
        const int inner = label->width() - padding.left() - padding.right();
        const int needed = metrics.boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap, label->text()).height() + padding.top() + padding.bottom();
        EXPECT_GE(label->height(), needed) << "the words are squeezed";
        EXPECT_LE(label->height(), needed + metrics.lineSpacing()) << "empty lines around the words";
        if (oneLine < std::min(540, page->width() - 64)) EXPECT_GE(inner, oneLine) << "short words wrapped where a line has room";
        EXPECT_TRUE(page->rect().contains(QRect(label->mapTo(page, QPoint()), label->size())));
    }
}

// While a compatible stream is made, the reason stands on one line in a wide page and wraps whole in a narrow one.
TEST_F(PlayerSheets, ThePreparingReasonWrapsOnlyWhereItMust) {
    // The stream stays in the making while the page is looked at.
    server.addKnob({.pathRegex = "/api/v1/player/sessions.*", .latencyMs = 3000});
    for (const QSize size : {QSize(1280, 720), QSize(420, 800)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        PlayerPage* page = open(directArgs(QStringLiteral("m7")), size);
        // The preparing layer is made the first time it shows.
        QLabel* reason = nullptr;
        ASSERT_TRUE(waitFor([&] {
            reason = page->findChild<QLabel*>(QStringLiteral("playerPreparingHint"));
            return page->state().preparing() && reason && reason->isVisible() && !page->state().reasonText().isEmpty();
        }));
        spinFor(std::chrono::milliseconds(50));
        expectWrappedWordsWhole(page);
        delete page;
    }
}

// A playback that fails shows why on a box sized to its words: each line whole (not squeezed into a lower label),
// short words on one line in a wide page, and the box inside a phone-wide page.
TEST_F(PlayerSheets, TheFailureBoxShowsItsWordsWholeAndWrapsThemOnlyWhereItMust) {
    PlayerPageArgs bad = directArgs(QStringLiteral("m8"));
    bad.url = QStringLiteral("ftp://127.0.0.1/film.mp4");
    for (const QSize size : {QSize(1280, 720), QSize(420, 800)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        PlayerPage* failed = open(bad, size);
        ASSERT_TRUE(waitFor([&] { return failed->state().error().has_value(); }));
        auto* box = failed->findChild<QWidget*>(QStringLiteral("playerErrorBox"));
        ASSERT_TRUE(box);
        ASSERT_TRUE(waitFor([&] { return box->isVisible(); }));
        // A short failure, as the engine words a dropped connection.
        emit failed->state().player()->errorOccurred(QStringLiteral("connection reset"));
        spinFor(std::chrono::milliseconds(100));
        EXPECT_TRUE(QRect(QPoint(), failed->size()).contains(QRect(box->mapTo(failed, QPoint()), box->size())));
        expectWrappedWordsWhole(failed);
        delete failed;
    }
}



TEST_F(PlayerSheets, ThePlaylistOpensWithTheCurrentEpisodeInView) {
    // The fourth of twelve episodes: near the top, so a sheet scrolled to the end would hide it.
    PlayerPage* page = open(directArgs(QStringLiteral("e4")));
    ASSERT_TRUE(waitFor([&] { return page->state().hasPlaylist(); }));
    const int current = page->state().currentPlaylistIndex();
    ASSERT_EQ(current, 3);
    QWidget* sheet = page->showPlaylist();
    ASSERT_NE(sheet, nullptr);
    auto* list = sheet->findChild<QListWidget*>(QStringLiteral("playlistRows"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([&] { return list->isVisible() && list->viewport()->height() > 64; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(current))))
        << "the current row is out of view";
    // The sheet is dark in both schemes: the current row's white play mark must read on its highlight.
    const QImage drawn = sheet->grab().toImage();
    const QRect row(list->viewport()->mapTo(sheet, list->visualItemRect(list->item(current)).topLeft()),
                    list->visualItemRect(list->item(current)).size());
    const QRect mark(row.left(), row.top(), std::min(row.width(), 36), row.height());
    EXPECT_GE(inkContrastIn(drawn, mark), 3.0) << "the current row's play mark vanishes on its highlight";
    EXPECT_GE(inkContrastIn(drawn, row.adjusted(mark.width(), 0, 0, 0)), 4.5) << "the current row's title";
    sheet->close();
}

TEST_F(PlayerSheets, ASnackStandsAboveTheControlsWhileTheyShow) {
    PlayerEnvironment env = environment();
    env.timings.hideControls = std::chrono::hours(1);  // the controls stay until the test hides them
    auto* page = open(directArgs(QStringLiteral("m8")), env, window->size());
    ASSERT_TRUE(waitFor([&] { return playing(page); }));
    auto* bar = page->findChild<QWidget*>(QStringLiteral("playerBottomBar"));
    ASSERT_NE(bar, nullptr);
    if (page->controlsVisible()) page->toggleControls();
    ASSERT_TRUE(waitFor([&] { return !bar->isVisible(); }));
    ui::NasSnack::show(page, QStringLiteral("Seek failed"), true);
    const auto drawn = [&] { return snacks->mask().boundingRect(); };
    ASSERT_TRUE(waitFor([&] { return snacks->isShowing(); }));
    const int alone = drawn().bottom();
    page->toggleControls();
    ASSERT_TRUE(waitFor([&] { return bar->isVisible() && drawn().bottom() < alone; })) << "the snack covers the controls";
    EXPECT_EQ(alone - drawn().bottom(), bar->height()) << "the snack stands right above the controls";
    page->toggleControls();
    EXPECT_TRUE(waitFor([&] { return drawn().bottom() == alone; })) << "with the controls gone the snack goes back down";
}

}  // namespace
}  // namespace nas::test
