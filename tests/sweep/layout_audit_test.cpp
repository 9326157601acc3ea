// The audit's contrast check on a small window: a text is read against what is painted behind it, and not against a
// widget laid over it (a snack, a floating bar), whose colour is not the text's background.
#include "layout_audit.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace nas::sweep
