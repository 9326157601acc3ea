#include "nas_ui/paint/elided_lines.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

using nas::ui::elidedLines;

namespace {

struct LinesCase {
    const char* what;
    QString text;
    QString widthOf;  // the lines are as wide as this text
    int maxLines;
    QStringList expected;  // empty: checked by the rules below only
    bool cut;              // an ellipsis ends the last line
};

QFont testFont() {
    QFont font;
    font.setPixelSize(12);
    return font;
}

}  // namespace

// Every line fits the width; text that is left over, or a word longer than the width (a date in a narrow tile),
// ends in an ellipsis; text that fits comes back as it is, broken at words.
TEST(ElidedLines, WrapAtWordsAndCutWhatDoesNotFit) {
    const QFont font = testFont();
    const QFontMetrics metrics(font);
    const QString ellipsis(QChar(0x2026));
    const LinesCase cases[] = {
        {"fits on one line", QStringLiteral("A short note"), QStringLiteral("A short note, longer"), 2, {QStringLiteral("A short note")}, false},
        {"wraps at a word", QStringLiteral("alpha beta gamma delta"), QStringLiteral("gamma delta"), 2, {QStringLiteral("alpha beta"), QStringLiteral("gamma delta")}, false},
        {"left over on the last line", QStringLiteral("alpha beta gamma delta epsilon zeta eta theta"), QStringLiteral("gamma delta"), 2, {}, true},
        {"one word wider than the line", QStringLiteral("2022-12-16T10:00:00"), QStringLiteral("2022-12"), 2, {}, true},
        {"empty", QString(), QStringLiteral("12345"), 2, {QString()}, false},
    };
    for (const LinesCase& c : cases) {
        const int width = metrics.horizontalAdvance(c.widthOf);
        const QStringList lines = elidedLines(c.text, font, width, c.maxLines);
        ASSERT_FALSE(lines.isEmpty()) << c.what;
        EXPECT_LE(lines.size(), c.maxLines) << c.what;
        for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width) << c.what << ": " << line.toStdString();
        if (!c.expected.isEmpty()) EXPECT_EQ(lines, c.expected) << c.what;
        EXPECT_EQ(lines.last().endsWith(ellipsis), c.cut) << c.what << ": " << lines.join('|').toStdString();
    }
}
