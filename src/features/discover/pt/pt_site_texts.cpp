/*
 * Turns the server's words for a tracker site's kind and test result into interface texts. A
 * status is first sorted into one of four results, and both the short label and the full test
 * sentence start from that, so they agree on what counts as passed or failed. Words that are not
 * recognised are shown as the server gave them.
 */
#include "features/discover/pt/pt_site_texts.h"

#include "core/display_labels.h"
#include "features/discover/core/compat/compat_tr.h"

namespace nas::discover {
namespace {

enum class TestResult { passed, failed, untested, other };

TestResult testResultOf(const QString& status) {
    // Case and surrounding spaces do not count: " OK " is passed. An unlisted word such as
    // "timeout" becomes other.
    const QString key = status.trimmed().toLower();
    if (key == QLatin1String("ok") || key == QLatin1String("success")) return TestResult::passed;
    if (key == QLatin1String("error") || key == QLatin1String("fail") || key == QLatin1String("failed")) return TestResult::failed;
    if (key.isEmpty() || key == QLatin1String("-") || key == QLatin1String("untested")) return TestResult::untested;
    return TestResult::other;
}

}  // namespace

QString siteKindLabel(const QString& kind) {
    // Compared exactly, unlike the test status; any other kind comes back unchanged.
    if (kind == QLatin1String("mteam")) return dtr(QStringLiteral("discover_site_kind_api"));
    if (kind == QLatin1String("nexusphp")) return dtr(QStringLiteral("discover_site_kind_web"));
    return kind;
}

QString siteTestStatusLabel(const QString& status) {
    switch (testResultOf(status)) {
    case TestResult::passed: return dtr(QStringLiteral("discover_pt_status_ok"));
    case TestResult::failed: return dtr(QStringLiteral("discover_pt_status_failed"));
    case TestResult::untested: return dtr(QStringLiteral("discover_pt_untested"));
    case TestResult::other: break;
    }
    return status;
}

SiteTestOutcome siteTestOutcome(bool answered, const QString& status, const QString& message) {
    // Without an answer the status and message are ignored, and the test counts as failed.
    if (!answered) return {dtr(QStringLiteral("discover_settings_token_test_fail")), true, false};
    const TestResult result = testResultOf(status);
    // False for untested and other too, as is the passed flag below, so such a test is told as
    // neither.
    const bool failed = result == TestResult::failed;
    QString sentence;
    switch (result) {
    case TestResult::passed: sentence = dtr(QStringLiteral("discover_pt_test_ok")); break;
    case TestResult::failed: sentence = dtr(QStringLiteral("discover_pt_test_failed")); break;
    // No word on the outcome: the test finished, and the server's status follows as it gave it.
    case TestResult::untested:
    case TestResult::other:
        sentence = dtr(QStringLiteral("discover_pt_test_done")) + (status.trimmed().isEmpty() ? QString() : captionColon() + status);
        break;
    }
    // The stop comes after whatever was appended: the status "partial" gives the done text, the
    // colon, "partial" and then the stop. A message of spaces only adds nothing after it.
    sentence += discoverTextsInChinese() ? QStringLiteral("。") : QStringLiteral(".");
    return {message.trimmed().isEmpty() ? sentence : afterSentence(sentence, serverSaid(message.trimmed())), failed,
            result == TestResult::passed};
}

}  // namespace nas::discover
