#include "nas_ui/paint/text_label.h"

#include "support/painted_text.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace nas::ui;

namespace {

const QString kShort = QStringLiteral("Morning briefing");
const QString kLong = QStringLiteral("Morning briefing on the harbour works, the river ferry timetable and the new library wing, read slowly");

NasElidedLabel* wrappingLabel(const QString& text) {
    auto* label = makeLabel(text, 12, QFont::Normal, NasTextColor::onSurface());
    label->setWrapping(true);
    return label;
}

struct LabelChange {
    const char* name;
    QString start;
    std::function<void(NasElidedLabel*)> apply;
};

}  // namespace

// A wrapping label's height for a width follows every change that moves its lines: asked once before the change,
// it answers for the label as it is now, the same as a label built that way from the start.
TEST(TextLabel, HeightForWidthFollowsWhatLaysTheTextOut) {
    const LabelChange changes[] = {
        {"longer text", kShort, [](NasElidedLabel* l) { l->setText(kLong); }},
        {"larger font", kLong, [](NasElidedLabel* l) {
             QFont f = l->font();
             f.setPixelSize(22);
             l->setFont(f);
         }},
        {"contents margins", kLong, [](NasElidedLabel* l) { l->setContentsMargins(0, 10, 0, 14); }},
        {"label margin", kLong, [](NasElidedLabel* l) { l->setMargin(9); }},
        {"indent", kLong, [](NasElidedLabel* l) { l->setIndent(60); }},
        {"wrapping off", kLong, [](NasElidedLabel* l) { l->setWrapping(false); }},
    };
    constexpr int kWidth = 140;
    for (const LabelChange& change : changes) {
        SCOPED_TRACE(change.name);
        std::unique_ptr<NasElidedLabel> asked(wrappingLabel(change.start));
        const int before = asked->heightForWidth(kWidth);
        change.apply(asked.get());
        std::unique_ptr<NasElidedLabel> fresh(wrappingLabel(asked->text()));
        change.apply(fresh.get());
        EXPECT_EQ(asked->heightForWidth(kWidth), fresh->heightForWidth(kWidth));
        EXPECT_NE(asked->heightForWidth(kWidth), before);
    }
}

// Widths asked in turn each get their own height.
TEST(TextLabel, HeightForWidthPerWidth) {
    std::unique_ptr<NasElidedLabel> label(wrappingLabel(kLong));
    const int narrow = label->heightForWidth(120), wide = label->heightForWidth(900);
    EXPECT_GT(narrow, wide);
    EXPECT_EQ(label->heightForWidth(120), narrow);
    EXPECT_EQ(label->heightForWidth(900), wide);
    EXPECT_EQ(label->heightForWidth(300), std::unique_ptr<NasElidedLabel>(wrappingLabel(kLong))->heightForWidth(300));
}

// Given the width its text measures in whole pixels, a one-line label shows it whole (at sizes and weights whose
// widths have fractions); a pixel less, and it ends in an ellipsis.
TEST(TextLabel, AOneLineLabelAsWideAsItsTextShowsItWhole) {
    for (const int pixels : {11, 13, 15, 18, 21})
        for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold}) {
            for (const QString& text : {QStringLiteral("Albums"), QStringLiteral("Morning briefing"), QStringLiteral("Relationships")}) {
                SCOPED_TRACE(text.toStdString() + " " + std::to_string(pixels) + " px");
                std::unique_ptr<NasElidedLabel> label(makeLabel(text, pixels, weight, NasTextColor::onSurface()));
                const int whole = label->fontMetrics().horizontalAdvance(text);
                label->resize(whole, label->sizeHint().height());
                EXPECT_TRUE(nas::test::cutTexts(label.get()).isEmpty());
                label->resize(whole - 2, label->sizeHint().height());
                EXPECT_FALSE(nas::test::cutTexts(label.get()).isEmpty());
            }
        }
}

// A wrapping label whose text runs together without a space (a long name) breaks it where a line ends and grows for
// the lines that takes: every part is drawn and none runs past its side.
TEST(TextLabel, AWordWiderThanALineIsBrokenOntoLinesOfItsOwn) {
    const QString name = QStringLiteral("港湾音乐厅HarborHall现场全集_TheCompleteLiveRecordings2019至2024年珍藏版");
    for (const QString& text : {name, QStringLiteral("Albums: ") + name, kLong}) {
        SCOPED_TRACE(text.toStdString());
        std::unique_ptr<NasElidedLabel> label(wrappingLabel(text));
        constexpr int kWidth = 150;
        label->resize(kWidth, label->heightForWidth(kWidth));
        nas::test::PaintedTextRecorder painted(label->size());
        label->render(&painted);
        EXPECT_EQ(painted.texts().join(QString()).remove(u' '), QString(text).remove(u' '));
        for (const QString& part : painted.texts()) EXPECT_LE(label->fontMetrics().horizontalAdvance(part), kWidth) << part.toStdString();
    }
}
