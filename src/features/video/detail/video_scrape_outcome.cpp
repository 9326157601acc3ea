/*
 * Turns the server's answer to a scrape into one line of text and shows that line as a snack. The
 * status picks the line first, then the reason or the sidecar refines it. A status that is missing
 * or isn't a string reads as empty and ends at the last, general line.
 */
#include "features/video/detail/video_scrape_outcome.h"

#include "nas_core/api/models/video_scrape.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"

namespace nas {
namespace {

// A value of any shape read as text: only a JSON string counts.
QString textOf(const std::optional<Json>& value) {
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

// An absent reason and an empty one both give the translation of `key`.
QString reasonOr(const VideoScrapeResponse& answer, const QString& key) {
    return answer.reason && !answer.reason->isEmpty() ? *answer.reason : tr(key);
}

}  // namespace

QString scrapeOutcomeText(const VideoScrapeResponse& answer) {
    const QString status = textOf(answer.status);
    if (status == QLatin1String("scraped")) {
        QString text = tr(QStringLiteral("video.scrape.done"), {{QStringLiteral("title"), answer.title.value_or(QString())},
                                                                 {QStringLiteral("source"), answer.source.value_or(QString())}});
        if (textOf(answer.sidecar) == QLatin1String("kept-user"))
            text += QStringLiteral(" · ") + tr(QStringLiteral("video.scrape.sidecarKept"));
        return text;
    }
    // Comparing the optional itself means an absent reason doesn't match; a skip for another
    // reason goes on to the last line, which shows that reason.
    if (status == QLatin1String("skipped") && answer.reason == QStringLiteral("excluded"))
        return tr(QStringLiteral("video.scrape.excluded"));
    if (status == QLatin1String("unavailable")) {
        const QString reason = answer.reason.value_or(QString());
        if (reason.isEmpty()) return tr(QStringLiteral("video.scrape.notConfigured"));
        return tr(QStringLiteral("video.scrape.notConfiguredWith"), {{QStringLiteral("reason"), reason}});
    }
    return reasonOr(answer, QStringLiteral("video.scrape.notfound"));
}

void showScrapeOutcome(const QWidget* context, const VideoScrapeResponse& answer) {
    if (!context) return;
    // The lambda holds its own copy of the answer, so it doesn't depend on the caller's reference
    // staying alive.
    ui::NasSnack::showOn(ui::NasSnackHost::of(context), [answer] { return scrapeOutcomeText(answer); },
                         {.error = false, .icon = false, .duration = ui::NasSnackHost::kDefaultDuration});
}

}  // namespace nas
