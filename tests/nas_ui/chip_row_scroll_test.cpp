// A sideways chip row shows that more chips lie past an edge by fading that edge out, and only that edge.
#include "ui_fixture.h"

#include "nas_ui/inputs/nas_chip_row_scroll.h"
#include "nas_ui/inputs/nas_floating_chips.h"

#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace nas::ui;
using namespace nas::ui::test;

namespace {

const QColor kChip(0xD0, 0x20, 0x20);

// Stands in for a row of chips: a solid colour edge to edge, so that any fade shows in its pixels.
class SolidRow : public QWidget {
public:
    explicit SolidRow(int width) { setFixedSize(width, 30); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kChip); }
};

int distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Whether the row's pixel `x` px in from its left edge (`fromLeft`) or right edge shows the chip colour as painted.
bool solidAt(QWidget* window, NasChipRowScroll* row, int x, bool fromLeft) {
    const QImage image = window->grab().toImage();
    const QPoint at = row->mapTo(window, QPoint(fromLeft ? x : row->width() - 1 - x, row->height() / 2));
    return distance(image.pixelColor(at), kChip) <= 8;
}

}  // namespace

TEST(ChipRowScroll, AnEdgePastWhichMoreChipsLieFadesOut) {
    StyledWindow w("aurora", NasBrightness::light, {240, 160});
    auto* row = w.add(new NasChipRowScroll(new SolidRow(600)));
    auto* fits = w.add(new NasChipRowScroll(new SolidRow(120)));
    row->setFixedHeight(30);
    fits->setFixedHeight(30);
    w.show();
    QScrollBar* bar = row->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the row overflows";

    const struct {
        const char* where;
        int value;
        bool before, after;
    } cases[] = {{"at the start", 0, false, true}, {"in the middle", bar->maximum() / 2, true, true}, {"at the end", bar->maximum(), true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        bar->setValue(c.value);
        EXPECT_EQ(row->moreBefore(), c.before);
        EXPECT_EQ(row->moreAfter(), c.after);
        // The outermost pixels of an edge with more past it let what is behind show; the middle is as painted.
        EXPECT_EQ(solidAt(w.window.get(), row, 1, true), !c.before);
        EXPECT_EQ(solidAt(w.window.get(), row, 1, false), !c.after);
        EXPECT_TRUE(solidAt(w.window.get(), row, row->width() / 2, true));
        // The fade stays at the edge: a chip a fade's width in is whole.
        EXPECT_TRUE(solidAt(w.window.get(), row, NasChipRowScroll::kFadeWidth + 2, true));
        EXPECT_TRUE(solidAt(w.window.get(), row, NasChipRowScroll::kFadeWidth + 2, false));
    }

    // A row that shows all its chips has no fade at either edge.
    EXPECT_FALSE(fits->moreBefore());
    EXPECT_FALSE(fits->moreAfter());
    EXPECT_TRUE(solidAt(w.window.get(), fits, 1, true));
    EXPECT_FALSE(fits->viewport()->graphicsEffect()->isEnabled());

    // Made wide enough for all its chips, the overflowing row drops its fades.
    w.window->resize(700, 160);
    QTest::qWait(20);
    EXPECT_FALSE(row->moreAfter());
    EXPECT_FALSE(row->viewport()->graphicsEffect()->isEnabled());
}

TEST(ChipRowScroll, TheKitsScrollingChipBarUsesIt) {
    StyledWindow w("aurora", NasBrightness::light, {220, 200});
    auto* wide = w.add(new NasFloatingChips({"Home", "Movies", "Series", "Catalogue", "Pictures", "Archive"}, 0, {}, true));
    w.show();
    auto* row = wide->findChild<NasChipRowScroll*>();
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->moreAfter());
}

// Tab goes from the field before the row to its chips, chip by chip, and brings each into view; the row itself is no
// stop (it would hold the focus with no ring to show where it is).
TEST(ChipRowScroll, TabGoesFromChipToChipNeverToTheRow) {
    StyledWindow w("aurora", NasBrightness::light, {220, 200});
    auto* before = w.add(new QLineEdit);
    auto* wide = w.add(new NasFloatingChips({"Home", "Movies", "Series", "Catalogue", "Pictures", "Archive"}, 0, {}, true));
    w.show();
    auto* row = wide->findChild<NasChipRowScroll*>();
    ASSERT_TRUE(row);
    QList<QWidget*> chips;
    for (QWidget* child : row->widget()->findChildren<QWidget*>())
        if (child->focusPolicy() & Qt::TabFocus) chips << child;
    ASSERT_GE(chips.size(), 2);
    before->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(before->hasFocus());
    QList<QWidget*> reached;
    for (int step = 0; step < chips.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_NE(focused, row) << "after " << step + 1 << " Tabs";
        if (chips.contains(focused)) reached << focused;
    }
    EXPECT_EQ(reached, chips);
    ASSERT_FALSE(reached.isEmpty());
    // The last chip reached is shown, scrolled into the row.
    const QRect shown(reached.back()->mapTo(row->viewport(), QPoint()), reached.back()->size());
    EXPECT_TRUE(row->viewport()->rect().contains(shown)) << shown.x() << "," << shown.y();
}
