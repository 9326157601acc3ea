// The assistant: which banner shows for which model record and answer, blank questions, one question at a time,
// and the answer, no-answer, empty and error cards.
#include "features/photo/intelligence/photo_assistant_page.h"
#include "features/photo/shared/photo_widgets.h"
#include "../photo_page_fixture.h"
#include "support/language_switch.h"
#include "support/painted_text.h"
#include "support/wrapped_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace nas::test {
namespace {

// Runs the assistant page against a test server whose answers are overridden with knobs, then
// checks the banner, the cards and the requests the server received. A knob for the model record
// has to be added before the page opens, because opening waits for that read; a knob for the ask
// call only has to be there before a question goes out. Tests ask through the page's _ask task,
// the question field or an example chip. They then find widgets by object name and compare what is
// shown with what was sent.
class PhotoAssistantTest : public PhotoPageTest {
protected:
    // Waits until modelRead() is true, which must also happen when the read fails, as the "read
    // failed" row below opens its page here. EXPECT is used because gtest's ASSERT macros cannot
    // return from a function that has a result.
    PhotoAssistantPage* open(QSize size = QSize(1200, 800)) {
        auto* page = host(new PhotoAssistantPage(context()), size);
        EXPECT_TRUE(spinUntil([&] { return page->modelRead(); }));
        return page;
    }
    void modelAnswer(const char* body) { server.addKnob({.pathRegex = "/api/v1/photo/ai/model-api", .method = "GET", .status = 200, .body = body}); }
    void askAnswer(const char* body) { server.addKnob({.pathRegex = "/api/v1/photo/ai/ask", .method = "POST", .status = 200, .body = body}); }
    // A missing label and an empty one both give an empty string, so comparing with a non-empty
    // text also proves that the label exists.
    static QString text(QWidget* page, const char* name) {
        auto* label = page->findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }
};

TEST_F(PhotoAssistantTest, TheBannerFollowsTheModelAndTheAnswer) {
    using B = PhotoAssistantPage::Banner;
    struct Case {
        const char* what;
        const char* model;  // null: the read fails
        const char* answer;
        B banner;
        // Kept apart from the banner because the two can differ: with "no_model" the banner is
        // still the model's, while the answer itself came from the rules.
        bool byModel;
    };
    const char* ready = R"({"enabled":true,"provider":"x","baseUrl":"http://127.0.0.1:1","model":"m","webSearch":false,"hasKey":true,"keyTail":"1234"})";
    const char* noKey = R"({"enabled":true,"provider":"x","baseUrl":"","model":"","webSearch":false,"hasKey":false,"keyTail":""})";
    // The fallback banner needs both a usable model and a rule answer with a real failure reason
    // such as "timeout". "no_model" and an empty reason leave the model banner in place, and
    // without a key or a model record the result is the rules banner.
    for (const Case& c : {Case{"ready, model answer", ready, R"({"mode":"llm","answer":"Plenty","reason":""})", B::model, true},
                          Case{"ready, rules stood in", ready, R"({"mode":"rule","answer":"12","reason":"timeout"})", B::fallback, false},
                          Case{"ready, no_model", ready, R"({"mode":"rule","answer":"12","reason":"no_model"})", B::model, false},
                          Case{"ready, empty reason", ready, R"({"mode":"rule","answer":"12","reason":""})", B::model, false},
                          Case{"enabled without a key", noKey, R"({"mode":"rule","answer":"12","reason":""})", B::rules, false},
                          Case{"read failed", nullptr, R"({"mode":"rule","answer":"12","reason":"no_model"})", B::rules, false}}) {
        // Every row adds knobs for the same two paths, so those of the row before must go first.
        server.clearKnobs();
        if (c.model) modelAnswer(c.model);
        else server.addKnob({.pathRegex = "/api/v1/photo/ai/model-api", .method = "GET", .status = 500, .body = R"({"message":"x"})"});
        askAnswer(c.answer);
        PhotoAssistantPage* page = open();
        // The outer spaces must be gone both from the request and from the question repeated on
        // the card.
        runTask(page->_ask(QStringLiteral("  how many?  ")));
        EXPECT_EQ(page->banner(), c.banner) << c.what;
        EXPECT_EQ(lastBody("/api/v1/photo/ai/ask"), (Json{{"question", "how many?"}})) << c.what;
        auto* card = page->findChild<QWidget*>("askAnswer");
        ASSERT_TRUE(card) << c.what;
        EXPECT_EQ(text(card, "answerQuestion"), "how many?");
        EXPECT_EQ(card->findChild<PhotoIcon*>("answerIcon")->icon(), c.byModel ? ui::NasIcon::autoAwesome : ui::NasIcon::barChart) << c.what;
    }
}

TEST_F(PhotoAssistantTest, BlankAndOverlappingQuestionsAreIgnoredAndFailuresShowAnErrorCard) {
    askAnswer(R"({"mode":"rule","answer":"","reason":""})");
    PhotoAssistantPage* page = open();
    EXPECT_TRUE(page->findChild<QWidget*>("askEmpty"));
    runTask(page->_ask(QStringLiteral("   ")));
    EXPECT_EQ(requestsTo("/api/v1/photo/ai/ask"), 0);

    // Holds one question open for 300 ms so that asking() can be seen as true. It sets no body:
    // the empty answer added at the start is what leads to the no-answer card below.
    server.addKnob({.pathRegex = "/api/v1/photo/ai/ask", .method = "POST", .latencyMs = 300, .times = 1});
    page->questionField()->setText("first");
    QTest::keyClick(page->questionField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return page->asking(); }));
    EXPECT_FALSE(page->findChild<QAbstractButton*>("askSend")->isEnabled());
    // This must finish without sending anything, while "first" is still waiting for its answer.
    runTask(page->_ask(QStringLiteral("second")));
    ASSERT_TRUE(spinUntil([&] { return !page->asking(); }));
    EXPECT_EQ(requestsTo("/api/v1/photo/ai/ask"), 1) << "no second question while one is asked";
    // A question nothing could answer stays in view, with word that there is no answer (not the hint of a page
    // where nothing was asked).
    EXPECT_FALSE(page->findChild<QWidget*>("askEmpty"));
    auto* none = page->findChild<QWidget*>("askNoAnswer");
    ASSERT_TRUE(none);
    EXPECT_EQ(text(none, "answerQuestion"), "first");
    EXPECT_EQ(text(none, "answerText"), nas::tr(QStringLiteral("photo.ask.noAnswer")));
    EXPECT_EQ(page->questionField()->text(), "first");

    server.clearKnobs();
    // The markup in the message is there for the text format check below: a QLabel left on Qt's
    // automatic format could render it as bold.
    server.addKnob({.pathRegex = "/api/v1/photo/ai/ask", .method = "POST", .status = 502, .body = R"({"message":"<b>down</b>"})"});
    runTask(page->_ask(QStringLiteral("again")));
    auto* error = page->findChild<QWidget*>("askError");
    ASSERT_TRUE(error);
    EXPECT_TRUE(text(error, "answerText").startsWith("Could not answer: ")) << text(error, "answerText").toStdString();
    EXPECT_EQ(error->findChild<QLabel*>("answerText")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(page->findChild<QAbstractButton*>("askSend")->isEnabled());
}

TEST_F(PhotoAssistantTest, AnExampleChipAsksItsOwnText) {
    PhotoAssistantPage* page = open();
    page->findChild<QAbstractButton*>("example:q1")->click();
    // The click returns before the request has arrived, so the test waits for the server to count
    // it before reading its body.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/ai/ask") == 1; }));
    EXPECT_EQ(lastBody("/api/v1/photo/ai/ask")["question"], "How many beach photos do I have?");
    EXPECT_TRUE(page->questionField()->text().isEmpty()) << "the chip's text is not copied into the field";
    ASSERT_TRUE(spinUntil([&] { return !page->asking(); }));
}

// Without a model, the stand-in's rules answer every example, in the language it was asked in.
TEST_F(PhotoAssistantTest, EveryExampleChipGetsAnAnswerInEitherLanguage) {
    // English has to come first: useChinese() is called for the second pass only, and nothing in
    // the loop switches back.
    for (const bool chinese : {false, true}) {
        if (chinese) useChinese();
        PhotoAssistantPage* page = open();
        for (const char* chip : {"example:q1", "example:q2", "example:q3", "example:q4"}) {
            page->findChild<QAbstractButton*>(chip)->click();
            // From the second chip on, a card from the previous question may still be present, so
            // finding the card is not enough and asking() must be false too.
            ASSERT_TRUE(spinUntil([&] { return !page->asking() && page->findChild<QWidget*>("askAnswer"); })) << chip;
            const QString answer = page->findChild<QWidget*>("askAnswer")->findChild<QLabel*>("answerText")->text();
            EXPECT_FALSE(answer.isEmpty()) << chip;
            // Comparing with the flag checks both directions: a Chinese answer needs at least one
            // Han character, an English one must have none.
            EXPECT_EQ(answer.contains(QRegularExpression(QStringLiteral("\\p{Han}"))), chinese) << chip << " " << answer.toStdString();
        }
    }
}

// On a phone the hint under the assistant's title wraps instead of ending in an ellipsis.
TEST_F(PhotoAssistantTest, TheHintWrapsOnAPhone) {
    PhotoAssistantPage* page = open(QSize(420, 800));
    // Gives the layout a moment to settle at the narrow width before line breaks are measured.
    spinFor(20ms);
    auto* hint = page->findChild<QLabel*>("assistantHint");
    EXPECT_TRUE(wrapsOntoSeveralLines(hint));
    EXPECT_EQ(cutTexts(page), QStringList());
}

}  // namespace
}  // namespace nas::test
