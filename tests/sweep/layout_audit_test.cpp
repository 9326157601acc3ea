// The audit's checks on a small window: a text is read against what is painted behind it, and not against a widget
// laid over it (a snack, a floating bar), whose colour is not the text's background; a text on a box of a fixed
// colour and a classic scroll bar are found, and so are icons one widget paints against each other or its texts, and
// a slider whose track is faint or whose handle is small.
#include "layout_audit.h"

#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/least_control_size_style.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/nas_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace nas::sweep {
namespace {

// A box painted over the window, as a snack is: the widget spans its parent and shows only where its mask lets it.
class OverBox : public QWidget {
public:
    OverBox(QWidget* parent, const QRect& box, const QColor& colour) : QWidget(parent), box_(box), colour_(colour) {
        setGeometry(parent->rect());
        setMask(QRegion(box));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(box_, colour_); }

private:
    QRect box_;
    QColor colour_;
};

struct CoverCase {
    const char* name;
    const char* ink;       // the label's text colour, on a dark window (#202428)
    bool covered;          // a light box laid over the label
    bool expectFinding;
};

void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.name; }

class LayoutAuditContrast : public ::testing::TestWithParam<CoverCase> {};

TEST_P(LayoutAuditContrast, ReadsTextOnWhatIsPaintedBehindIt) {
    const CoverCase& c = GetParam();
    QWidget window;
    window.resize(320, 140);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor("#202428"));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto* label = new QLabel(QStringLiteral("Harbor Lights"), &window);
    label->setGeometry(20, 60, 200, 30);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(c.ink)));
    // Light as the label's ink: read on the box, the label would fail by far.
    const QRect box = c.covered ? QRect(10, 50, 260, 50) : QRect(10, 4, 260, 40);
    new OverBox(&window, box, QColor("#f0f0f8"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);

    int found = 0;
    for (const Finding& f : auditWindow(&window))
        if (f.check == check::contrast && f.text == QLatin1String("Harbor Lights")) ++found;
    EXPECT_EQ(found > 0, c.expectFinding);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutAuditContrast,
                         ::testing::Values(CoverCase{"lightTextUnderALightBox", "#f5f7fa", true, false},
                                           CoverCase{"lightTextBesideTheBox", "#f5f7fa", false, false},
                                           CoverCase{"faintTextBesideTheBox", "#3a3f44", false, true}),
                         [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

// A window painted as the backdrop is: a gradient, no one colour.
class GradientWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient glow(0, 0, width(), 0);
        glow.setColorAt(0, QColor("#c8d4f0"));
        glow.setColorAt(1, QColor("#e0d0f0"));
        painter.fillRect(rect(), glow);
    }
};

// The findings of `check` on a label `width` px wide over a window painted as the backdrop, dressed by `dress`.
int findingsOverGradient(const QString& text, int width, const std::function<void(QLabel*)>& dress, const QString& check) {
    GradientWindow window;
    window.resize(400, 120);
    auto* label = new QLabel(text, &window);
    label->setGeometry(40, 40, width, 30);
    dress(label);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    int found = 0;
    for (const Finding& f : auditWindow(&window))
        if (f.check == check) ++found;
    return found;
}

// A text on a smooth gradient (a glow behind a line) is read on its darkest and lightest part: white vanishes there,
// dark ink reads.
TEST(LayoutAuditContrast, ReadsTextOnASmoothGradient) {
    for (const auto& [ink, expectFinding] : {std::pair{"#ffffff", true}, std::pair{"#1a1c20", false}}) {
        const auto inked = [ink](QLabel* label) { label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(ink))); };
        EXPECT_EQ(findingsOverGradient(QStringLiteral("The harbour lights come on"), 260, inked, check::contrast) > 0, expectFinding) << ink;
    }
}

// A text on a box of a fixed page colour stands out on the backdrop; a text on the backdrop itself, or a box of the
// colour around it, does not.
TEST(LayoutAuditBox, FindsATextOnABoxOfAFixedColour) {
    const struct {
        const char* name;
        std::function<void(QLabel*)> dress;
        bool expectFinding;
    } cases[] = {
        {"bare", [](QLabel*) {}, false},
        {"held by a scroll area", [](QLabel* label) {
             auto* area = new QScrollArea(label->parentWidget());
             area->setFrameShape(QFrame::NoFrame);
             area->setGeometry(label->geometry());
             area->setWidget(label);  // Qt fills the widget a scroll area holds with the palette's colour
             area->viewport()->setAutoFillBackground(false);
         }, true},
        {"a style sheet's white", [](QLabel* label) { label->setStyleSheet(QStringLiteral("background: white;")); }, true},
        {"a style sheet's translucent tint", [](QLabel* label) { label->setStyleSheet(QStringLiteral("background: #20000000;")); }, false},
    };
    for (const auto& c : cases) EXPECT_EQ(findingsOverGradient(QStringLiteral("Root folder"), 200, c.dress, check::box) > 0, c.expectFinding) << c.name;
}

// A scroll bar of the platform's kind is found; one whose style lays it over the content as the kit's does is not.
TEST(LayoutAuditScrollBar, FindsAClassicScrollBar) {
    class Overlay : public QProxyStyle {
    public:
        Overlay() : QProxyStyle(QStyleFactory::create("Fusion")) {}
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
            return hint == SH_ScrollBar_Transient ? 1 : QProxyStyle::styleHint(hint, option, widget, data);
        }
    };
    Overlay overlay;
    for (const bool kit : {false, true}) {
        QWidget window;
        window.resize(300, 200);
        auto* area = new QScrollArea(&window);
        area->setGeometry(window.rect());
        auto* content = new QWidget;
        content->setFixedSize(200, 1000);
        area->setWidget(content);
        if (kit) area->verticalScrollBar()->setStyle(&overlay);
        area->verticalScrollBar()->show();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        int found = 0;
        for (const Finding& f : auditWindow(&window))
            if (f.check == check::scrollBar) ++found;
        EXPECT_EQ(found > 0, !kit) << (kit ? "the kit's bar" : "a classic bar");
        area->verticalScrollBar()->setStyle(nullptr);
    }
}

// A slider as the platform's style draws it (a faint groove, a 15 px handle) is found by both checks, in both schemes,
// lying or standing; the kit's (the application's style) by neither.
TEST(LayoutAuditSlider, FindsAFaintTrackAndASmallHandle) {
    const std::unique_ptr<QStyle> plain(QStyleFactory::create("Fusion"));
    ui::LeastControlSizeStyle kit(QStyleFactory::create("Fusion"));
    for (const ui::NasBrightness brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            for (const bool kitLook : {false, true}) {
                const bool dark = brightness == ui::NasBrightness::dark;
                SCOPED_TRACE(std::string(kitLook ? "the kit's" : "the plain") + (dark ? " dark " : " light ") +
                             (orientation == Qt::Horizontal ? "lying" : "standing"));
                QWidget window;
                window.resize(320, 320);
                window.setPalette(ui::NasTheme::styled(brightness, std::nullopt, "shadBlue", "windows11", "aurora").palette());
                window.setAutoFillBackground(true);
                auto* slider = new QSlider(orientation, &window);
                slider->setStyle(kitLook ? static_cast<QStyle*>(&kit) : plain.get());
                slider->setRange(0, 100);
                slider->setValue(40);
                const QSize hint = slider->sizeHint();
                slider->setGeometry(orientation == Qt::Horizontal ? QRect(20, 40, 260, hint.height()) : QRect(40, 20, hint.width(), 260));
                window.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                QTest::qWait(50);
                QStringList found;
                for (const Finding& f : auditWindow(&window))
                    if (f.widget.startsWith(QLatin1String("QSlider"))) found << f.check + ": " + f.detail;
                const QString all = found.join(QStringLiteral("; "));
                EXPECT_EQ(all.contains(check::small + ": "), !kitLook) << all.toStdString();
                EXPECT_EQ(all.contains(check::track + ": "), !kitLook) << all.toStdString();
                slider->setStyle(nullptr);
            }
        }
    }
}

// One widget painting small marks as a card does: icons (16 px pictures) and texts, each on a chip or disc of its
// own when it has one.
struct Drawn {
    QRectF under;  // the chip (rounded) or disc (round) it stands on; empty: none
    bool round = false;
    QRectF at;     // the icon's or the text's box
    const char* text = nullptr;  // null: an icon
};

class MarksWidget : public QWidget {
public:
    explicit MarksWidget(std::vector<Drawn> marks) : marks_(std::move(marks)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor("#202428"));
        QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
        icon.fill(QColor("#e8eaed"));
        for (const Drawn& mark : marks_) {
            if (!mark.under.isEmpty()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor("#5a6068"));
                if (mark.round) painter.drawEllipse(mark.under);
                else painter.drawRoundedRect(mark.under, 4, 4);
            }
            if (mark.text) {
                painter.setPen(Qt::white);
                painter.drawText(mark.at, Qt::AlignCenter, QString::fromLatin1(mark.text));
            } else {
                painter.drawImage(mark.at.topLeft(), icon);
            }
        }
    }

private:
    std::vector<Drawn> marks_;
};

struct CrowdCase {
    const char* name;
    std::vector<Drawn> marks;
    bool expectFinding;
};

void PrintTo(const CrowdCase& c, std::ostream* out) { *out << c.name; }

class LayoutAuditCrowded : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(LayoutAuditCrowded, FindsIconsOfOneWidgetAgainstItsOtherMarks) {
    const CrowdCase& c = GetParam();
    QWidget window;
    window.resize(240, 110);
    auto* marks = new MarksWidget(c.marks);
    marks->setParent(&window);
    marks->setObjectName(QStringLiteral("marks"));
    marks->setGeometry(30, 20, 200, 80);  // away from the window's corner: the marks are read in the window's coordinates
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<Finding> crowded = auditWindow(&window);
    std::erase_if(crowded, [](const Finding& f) { return f.check != check::crowded; });
    EXPECT_EQ(!crowded.empty(), c.expectFinding) << (crowded.empty() ? std::string() : crowded.front().detail.toStdString());
    for (const Finding& f : crowded) EXPECT_TRUE(f.widget.endsWith(QLatin1String("#marks"))) << f.widget.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutAuditCrowded,
    ::testing::Values(
        CrowdCase{"iconsOnePixelApart", {{{}, false, {10, 10, 16, 16}}, {{}, false, {27, 10, 16, 16}}}, true},
        CrowdCase{"iconsOverEachOther", {{{}, false, {10, 10, 16, 16}}, {{}, false, {20, 14, 16, 16}}}, true},
        CrowdCase{"iconsEightPixelsApart", {{{}, false, {10, 10, 16, 16}}, {{}, false, {34, 10, 16, 16}}}, false},
        // The icons stand 11 px apart, their buttons' discs 1 px.
        CrowdCase{"discsThatTouch", {{{10, 10, 26, 26}, true, {15, 15, 16, 16}}, {{37, 10, 26, 26}, true, {42, 15, 16, 16}}}, true},
        CrowdCase{"discsApart", {{{10, 10, 26, 26}, true, {15, 15, 16, 16}}, {{44, 10, 26, 26}, true, {49, 15, 16, 16}}}, false},
        CrowdCase{"aFlagsChipAgainstADisc", {{{10, 10, 21, 21}, true, {12, 12, 16, 16}}, {{32, 10, 30, 18}, false, {32, 10, 30, 18}, "DV"}}, true},
        CrowdCase{"aFlagsChipBelowADisc", {{{10, 10, 21, 21}, true, {12, 12, 16, 16}}, {{10, 36, 30, 18}, false, {10, 36, 30, 18}, "DV"}}, false},
        // An icon and its label on one chip are laid out together.
        CrowdCase{"anIconAndItsLabelOnOneChip", {{{10, 10, 70, 24}, false, {14, 14, 16, 16}}, {{}, false, {31, 10, 45, 24}, "Atmos"}}, false}),
    [](const ::testing::TestParamInfo<CrowdCase>& info) { return std::string(info.param.name); });

std::vector<Finding> shownFindings(QWidget& window, const QString& check, const LanguageLeftovers* leftovers = nullptr) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(30);
    std::vector<Finding> found = auditWindow(&window, leftovers);
    std::erase_if(found, [&](const Finding& f) { return f.check != check; });
    return found;
}

QString described(const std::vector<Finding>& found) {
    QStringList all;
    for (const Finding& f : found) all << f.widget + " \"" + f.text + "\": " + f.detail;
    return all.join(QStringLiteral("; "));
}

// A kit label that elides itself is questioned when a row around it leaves its whole text room, at whatever depth
// the row lies (a name in a column beside a stretch); not when what holds it is a card of a fixed width.
TEST(LayoutAuditEllipsis, FindsALabelElidedBesideRoomInARowAroundIt) {
    const struct {
        const char* name;
        int columnWidth;  // 0: the column takes what it asks for
        bool expectFinding;
    } cases[] = {{"a column beside a stretch", 0, true}, {"a card of a fixed width", 90, false}};
    for (const auto& c : cases) {
        QWidget window;
        window.resize(520, 80);
        auto* row = new QHBoxLayout(&window);
        auto* column = new QWidget;
        auto* stack = new QVBoxLayout(column);
        auto* name = new ui::NasElidedLabel(QStringLiteral("Harbor Lights at Midnight"), QColor("#101010"));
        // The fault: the label asks for no width, so the row gives its room to the stretch.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setMinimumWidth(60);
        stack->addWidget(name);
        if (c.columnWidth) column->setFixedWidth(c.columnWidth);
        row->addWidget(column);
        row->addStretch(1);
        const std::vector<Finding> found = shownFindings(window, check::ellipsis);
        EXPECT_EQ(!found.empty(), c.expectFinding) << c.name << ": " << described(found).toStdString();
    }
}

// A button that paints its own label and cuts it to its width, as the music pages' action pills did.
class ElidingButton : public QAbstractButton {
public:
    explicit ElidingButton(const QString& label) { setText(label); }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 30, 36}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width() - 24));
    }
};

// A button's label cut with an ellipsis is found, whatever room lies around it; a label that fits is not, nor one that
// ends in an ellipsis itself.
TEST(LayoutAuditEllipsis, FindsAButtonWhoseLabelIsElided) {
    const struct {
        const char* name;
        const char* label;
        int width;  // 0: the width it asks for
        bool expectFinding;
    } cases[] = {{"cut to its width", "Shuffle all tracks", 70, true},
                 {"the label fits", "Shuffle all tracks", 0, false},
                 {"a label ending in its own ellipsis", "Rename\u2026", 0, false}};
    for (const auto& c : cases) {
        QWidget window;
        window.resize(420, 80);
        auto* row = new QHBoxLayout(&window);
        auto* button = new ElidingButton(QString::fromUtf8(c.label));
        if (c.width) button->setFixedWidth(c.width);
        row->addWidget(button);
        row->addStretch(1);
        const std::vector<Finding> found = shownFindings(window, check::ellipsis);
        EXPECT_EQ(!found.empty(), c.expectFinding) << c.name << ": " << described(found).toStdString();
    }
}

// A column that scrolls down with its sideways bar off, holding a row wider than itself, cuts the row at its side; the
// same column with its sideways bar as needed scrolls across to it.
TEST(LayoutAuditCut, AColumnThatScrollsOnlyDownCutsWhatIsWiderThanIt) {
    for (const Qt::ScrollBarPolicy across : {Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded}) {
        QWidget window;
        window.resize(300, 200);
        auto* column = new QScrollArea(&window);
        column->setGeometry(20, 20, 160, 150);
        column->setHorizontalScrollBarPolicy(across);
        column->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        auto* title = new QLabel(QStringLiteral("港湾音乐厅HarborHall现场全集_TheCompleteLiveRecordings"));
        title->setMinimumWidth(title->sizeHint().width());
        rows->addWidget(title);
        rows->addStretch(1);
        column->setWidget(content);
        const std::vector<Finding> found = shownFindings(window, check::cut);
        EXPECT_EQ(!found.empty(), across == Qt::ScrollBarAlwaysOff) << described(found).toStdString();
    }
}

// A drop-down draws its value in its own room: drawn past it without an ellipsis it is cut. A text field's text
// scrolls under its edges while it is typed, and is not.
TEST(LayoutAuditCut, FindsTextCutInADropDownButNotInATextField) {
    class PaintedDropDown : public QComboBox {
    public:
        explicit PaintedDropDown(bool elide) : elide_(elide) {}

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setPen(Qt::black);
            const QString label = QStringLiteral("Quality of downloaded films");
            painter.drawText(QPointF(6, 16), elide_ ? fontMetrics().elidedText(label, Qt::ElideRight, width() - 12) : label);
        }

    private:
        bool elide_;
    };
    for (const int kind : {0, 1, 2}) {
        QWidget window;
        window.resize(300, 80);
        window.setStyleSheet(QStringLiteral("background: white;"));
        QWidget* field = kind == 2 ? static_cast<QWidget*>(new QLineEdit(QStringLiteral("Quality of downloaded films and series"), &window))
                                   : new PaintedDropDown(kind == 1);
        field->setParent(&window);
        field->setGeometry(20, 20, 90, 30);
        const std::vector<Finding> found = shownFindings(window, check::cut);
        EXPECT_EQ(!found.empty(), kind == 0) << kind << ": " << described(found).toStdString();
    }
}

// A list that does not scroll across cuts a row's text at its side edges; one that scrolls across does not.
TEST(LayoutAuditCut, ScrolledViewsCutAtTheEdgesTheyDoNotScrollPast) {
    const struct {
        const char* name;
        Qt::ScrollBarPolicy across;
        Qt::TextElideMode elide;
        bool expectFinding;
    } cases[] = {
        {"rows cut at a side that does not scroll", Qt::ScrollBarAlwaysOff, Qt::ElideNone, true},
        {"rows that end in an ellipsis", Qt::ScrollBarAlwaysOff, Qt::ElideRight, false},
        {"rows that scroll across", Qt::ScrollBarAsNeeded, Qt::ElideNone, false},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(300, 200);
        auto* list = new QListWidget(&window);
        list->setGeometry(20, 20, 180, 150);
        list->setHorizontalScrollBarPolicy(c.across);
        list->setTextElideMode(c.elide);
        list->addItem(QStringLiteral("Excluded: a release whose title names another season"));
        const std::vector<Finding> found = shownFindings(window, check::cut);
        EXPECT_EQ(!found.empty(), c.expectFinding) << c.name << ": " << described(found).toStdString();
    }
}

// Two icons of different widgets drawn over each other are an overlap; side by side they are not.
TEST(LayoutAuditOverlap, FindsIconsOfTwoWidgetsOverEachOther) {
    for (const int apart : {6, 30}) {
        QWidget window;
        window.resize(200, 80);
        QPixmap icon(16, 16);
        icon.fill(QColor("#3050a0"));
        for (const int x : {20, 20 + apart}) {
            auto* label = new QLabel(&window);
            label->setPixmap(icon);
            label->setGeometry(x, 20, 16, 16);
        }
        const std::vector<Finding> found = shownFindings(window, check::overlap);
        EXPECT_EQ(!found.empty(), apart < 16) << apart << " px apart: " << described(found).toStdString();
    }
}

// A dialog is whole over its window: one that hangs past the window's foot is found while it is still on the screen.
TEST(LayoutAuditDialogPlace, FindsADialogPastItsWindowsEdge) {
    for (const bool hanging : {true, false}) {
        QWidget window;
        window.setGeometry(40, 40, 400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QDialog dialog(&window);
        dialog.setGeometry(120, hanging ? 280 : 100, 200, 150);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const std::vector<Finding> found = auditDialogPlace(&dialog, &window);
        EXPECT_EQ(!found.empty(), hanging) << described(found).toStdString();
    }
}

// A button that marks its focus with a ring in its own fill's colour: nothing to see.
class RingInItsFill : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor fill(0x2F, 0x6F, 0xED);
        QPainter painter(this);
        painter.fillRect(rect(), fill);
        if (hasFocus()) {
            painter.setPen(QPen(fill, 2));
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A dialog's answer reached with Tab must show its ring: one drawn in the answer's own fill is found, the kit's
// filled button is not; the focus goes back where it was.
TEST(LayoutAuditFocusRing, FindsAnAnswerWhoseRingDoesNotShowOnItsFill) {
    for (const bool kit : {false, true}) {
        SCOPED_TRACE(kit ? "the kit's button" : "a ring in the fill's colour");
        QDialog dialog;
        dialog.resize(260, 120);
        auto* other = new QLineEdit(&dialog);
        other->setGeometry(20, 10, 200, 24);
        QAbstractButton* answer = kit ? static_cast<QAbstractButton*>(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [] {}, &dialog))
                                      : new RingInItsFill(&dialog);
        answer->setText(QStringLiteral("Delete"));
        answer->setFocusPolicy(Qt::TabFocus);
        answer->setGeometry(60, 60, 120, 36);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        other->setFocus();
        const std::vector<Finding> found = auditFocusRing(&dialog);
        EXPECT_EQ(found.empty(), kit) << described(found).toStdString();
        if (!found.empty()) EXPECT_EQ(found.front().check, check::focusRing);
        EXPECT_TRUE(other->hasFocus());
    }
}

// Every kind of Tab stop on a page must show its ring: a stop that paints none (a scroll area, a plain button of its
// own) is found, one of each kind; the kit's button is not; a stop outside the page is not read.
TEST(LayoutAuditFocusRing, FindsATabStopOfThePageThatShowsNoRing) {
    QWidget window;
    window.resize(400, 200);
    auto* page = new QWidget(&window);
    page->setGeometry(100, 0, 300, 200);
    auto* outsider = new RingInItsFill(&window);
    outsider->setFocusPolicy(Qt::TabFocus);
    outsider->setGeometry(10, 10, 80, 36);
    auto* kit = new ui::NasButton(QStringLiteral("Save"), ui::NasButton::Variant::filled, [] {}, page);
    kit->setGeometry(20, 20, 120, 36);
    for (int row = 0; row < 2; ++row) {
        auto* silent = new RingInItsFill(page);
        silent->setText(QStringLiteral("Row"));
        silent->setFocusPolicy(Qt::TabFocus);
        silent->setGeometry(20, 80 + row * 50, 120, 36);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    const std::vector<Finding> found = auditTabStops(&window, page);
    ASSERT_EQ(found.size(), 1u) << described(found).toStdString();
    EXPECT_EQ(found.front().check, check::focusRing);
    EXPECT_EQ(found.front().text, QStringLiteral("Row"));
}

// In the Chinese interface, a text of the English catalogue only is left over; the Chinese one is not.
TEST(LayoutAuditLanguage, FindsEnglishLeftInTheChineseInterface) {
    const LanguageLeftovers englishOnly{{QStringLiteral("Open folder")}, false, nullptr, nullptr};
    for (const char* text : {"Open folder", "打开文件夹"}) {
        QWidget window;
        window.resize(300, 80);
        auto* label = new QLabel(QString::fromUtf8(text), &window);
        label->setGeometry(20, 20, 200, 30);
        const std::vector<Finding> found = shownFindings(window, check::language, &englishOnly);
        EXPECT_EQ(!found.empty(), QString::fromUtf8(text) == QLatin1String("Open folder")) << text;
    }
}

// A page pushed over the window paints all of itself: a cut text under it is not shown, so not a finding; the same
// text beside a page that leaves it free is.
TEST(LayoutAuditCut, ReadsNothingUnderAPagePushedOverIt) {
    for (const bool pushed : {true, false}) {
        QWidget window;
        window.resize(300, 200);
        auto* under = new QLabel(QStringLiteral("A title far too long for the room it is given"), &window);
        under->setGeometry(20, 20, 60, 24);
        auto* page = new QWidget(&window);
        page->setAttribute(Qt::WA_OpaquePaintEvent);
        page->setGeometry(pushed ? window.rect() : QRect(150, 0, 150, 200));
        const std::vector<Finding> found = shownFindings(window, check::cut);
        EXPECT_EQ(!found.empty(), !pushed) << described(found).toStdString();
        EXPECT_EQ(hiddenUnderCover(under, &window), pushed);
    }
}

// What an action brings (a form's error after a click on its button) is seen without scrolling: at the foot of a
// scrolled form taller than its view it is not; at the form's top, or above the buttons outside the scrolled form, it is.
TEST(LayoutAuditOutOfView, FindsWhatAnActionBroughtScrolledOutOfView) {
    enum class At { formFoot, formTop, aboveButtons };
    for (const auto& [name, at, expectFinding] : {std::tuple{"at the scrolled form's foot", At::formFoot, true},
                                                  std::tuple{"at the scrolled form's top", At::formTop, false},
                                                  std::tuple{"above the buttons", At::aboveButtons, false}}) {
        QDialog dialog;
        dialog.resize(300, 240);
        auto* outer = new QVBoxLayout(&dialog);
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        auto* error = new QLabel(QStringLiteral("A name is needed"));
        error->hide();
        if (at == At::formTop) column->addWidget(error);
        for (int i = 0; i < 14; ++i) column->addWidget(new QLabel(QStringLiteral("Field %1").arg(i)));
        if (at == At::formFoot) column->addWidget(error);
        auto* area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setWidget(form);
        outer->addWidget(area, 1);
        if (at == At::aboveButtons) outer->addWidget(error);
        outer->addWidget(new QPushButton(QStringLiteral("Next")));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "the form is taller than its view";
        const ShownWords before = shownWords(&dialog);
        error->show();
        QTest::qWait(20);
        const std::vector<Finding> found = auditBroughtInView(&dialog, before);
        EXPECT_EQ(!found.empty(), expectFinding) << name << ": " << described(found).toStdString();
        for (const Finding& f : found) EXPECT_EQ(f.text, QStringLiteral("A name is needed")) << name;
    }
}

// A text held to two lines that writes a third below them is cut, though no line crosses the room's edge; the kit's
// label held to two lines ends the second in an ellipsis and is not.
TEST(LayoutAuditCut, FindsALineWrittenWhollyBelowItsRoom) {
    const QString text = QStringLiteral("· 北岸夜曲NorthShoreNocturne.2019.1080p.WEB-DL.H265-港湾影视HarborFilm · Example Team · 1.86 GB · 命中排除关键词（枪版CAM_TeleSync抢先版HDTS）");
    for (const bool kit : {false, true}) {
        QWidget window;
        window.resize(300, 120);
        auto* column = new QVBoxLayout(&window);
        QLabel* label = nullptr;
        if (kit) {
            auto* elided = new ui::NasElidedLabel(text, ui::NasTextColor::onSurface());
            elided->setWrapping(true);
            label = elided;
        } else {
            label = new QLabel(text);
            label->setWordWrap(true);
        }
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        column->addWidget(label);
        column->addStretch(1);
        const std::vector<Finding> found = shownFindings(window, check::cut);
        EXPECT_EQ(!found.empty(), !kit) << described(found).toStdString();
    }
}

// A page that kept the width it had before the window narrowed (placed by hand, its words at its left end inside the
// window and its other parts wholly past the edge) is wider; one laid out again at the window's width is not, nor a
// strip wider than the window inside a view that scrolls across.
TEST(LayoutAuditWider, FindsAPageThatKeptItsOldWidth) {
    enum class Page { keptOldWidth, laidOutAgain, inAViewThatScrollsAcross };
    for (const auto& [name, kind, expectFinding] : {std::tuple{"kept its old width", Page::keptOldWidth, true},
                                                    std::tuple{"laid out again", Page::laidOutAgain, false},
                                                    std::tuple{"in a view that scrolls across", Page::inAViewThatScrollsAcross, false}}) {
        SCOPED_TRACE(name);
        QWidget window;
        window.resize(420, 300);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("page"));
        new QLabel(QStringLiteral("Album"), page);
        auto* far = new QLabel(QStringLiteral("Play all"), page);
        far->move(900, 0);
        if (kind == Page::inAViewThatScrollsAcross) {
            auto* column = new QVBoxLayout(&window);
            auto* area = new QScrollArea;
            page->setFixedSize(1200, 200);
            area->setWidget(page);
            column->addWidget(area);
        } else {
            page->setParent(&window);
            page->setGeometry(0, 0, kind == Page::keptOldWidth ? 1200 : 420, 300);
            if (kind == Page::laidOutAgain) far->move(300, 0);
        }
        const std::vector<Finding> found = shownFindings(window, check::wider);
        EXPECT_EQ(!found.empty(), expectFinding) << described(found).toStdString();
        if (expectFinding && !found.empty()) EXPECT_TRUE(found.front().widget.endsWith(QStringLiteral("#page"))) << described(found).toStdString();
    }
}

}  // namespace
}  // namespace nas::sweep
