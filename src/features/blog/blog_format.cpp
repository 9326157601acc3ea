/*
 * Turns plain numbers and server answers into what the podcast page and its player views show:
 * page buttons, labels, estimates, card states and playback times. The functions touch no widgets
 * and keep no changing state, so the same input gives the same result, apart from texts that
 * follow the interface's language. Odd input, such as negative totals or a percentage that isn't
 * finite, is brought into range here, so callers can show the results as they are.
 */
#include "features/blog/blog_format.h"

#include "nas_core/api/models/blog.h"
#include "nas_core/i18n.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace nas::blog {

// Pages count from 0. Up to seven are all listed; beyond that come the first, the last and the
// current page with its neighbours. Of 10 pages, page 5 gives 0, gap, 4, 5, 6, gap, 9, and page 0
// gives 0, 1, gap, 9.
std::vector<int> pageWindow(int pages, int page) {
    std::vector<int> out;
    if (pages <= 7) {
        for (int i = 0; i < pages; ++i) out.push_back(i);
        return out;
    }
    // Both ends are kept within the inner pages, 1 to pages - 2, because the first and last are
    // added separately and would otherwise appear twice.
    const int start = std::clamp(page - 1, 1, pages - 2);
    const int end = std::clamp(page + 1, 1, pages - 2);
    out.push_back(0);
    if (start > 1) out.push_back(kPageGap);
    for (int i = start; i <= end; ++i) out.push_back(i);
    if (end < pages - 2) out.push_back(kPageGap);
    out.push_back(pages - 1);
    return out;
}

int pageCount(qint64 total) {
    // Adding 19 before dividing rounds up: 41 episodes give 60 / 20 = 3 pages. An empty list gives
    // 0 here, which the clamp raises to one page.
    const qint64 pages = (std::max<qint64>(0, total) + kEpisodesPerPage - 1) / kEpisodesPerPage;
    return int(std::clamp<qint64>(pages, 1, 9999));
}

const BlogCategory kBlogCategories[8] = {
    {"domesticGeneral", "blog.cat.domesticGeneral"}, {"worldGeneral", "blog.cat.worldGeneral"},
    {"domesticTech", "blog.cat.domesticTech"},       {"worldTech", "blog.cat.worldTech"},
    {"domesticAi", "blog.cat.domesticAi"},           {"worldAi", "blog.cat.worldAi"},
    {"domesticFinance", "blog.cat.domesticFinance"}, {"worldFinance", "blog.cat.worldFinance"},
};

QString blogCategoryLabel(const QString& key) {
    for (const auto& c : kBlogCategories)
        if (QLatin1String(c.key) == key) return nas::tr(QString::fromLatin1(c.labelKey));
    return key;
}

QString speedLabel(double rate) {
    QString text = QString::number(rate, 'f', 2);
    // Only one zero goes, so 1.50 becomes 1.5x and 2.00 becomes 2.0x, while 1.25 stays whole.
    if (text.endsWith(QLatin1Char('0'))) text.chop(1);
    return text + QLatin1Char('x');
}

double nextSpeed(double rate) {
    static constexpr std::array<double, 4> cycle{1.0, 1.25, 1.5, 2.0};
    for (std::size_t i = 0; i < cycle.size(); ++i)
        if (rate == cycle[i]) return cycle[(i + 1) % cycle.size()];
    return 1.0;
}

// Eight items give 11.2, so 11 minutes; no items still give 1.
int generationMinutes(int totalItems) { return int(std::clamp<long long>(std::llround(totalItems * 1.4), 1, 999)); }

qint64 estimateSeconds(std::optional<qint64> secondsPerItem, int totalItems, double speed) {
    const qint64 product = secondsPerItem.value_or(90) * totalItems;
    // Guards the division; a speed of zero or less gives no estimate. Otherwise 8 items at 90
    // seconds and speed 1.5 give 720 / 1.5 = 480.
    if (speed <= 0) return 0;
    return std::llround(double(product) / speed);
}

int nearestMinuteEntry(qint64 minute) {
    int best = 0;
    // The entries stop at 55 and don't wrap into the next hour, so a stored 58 shows as 55.
    for (int entry = 0; entry <= 55; entry += 5)
        if (std::llabs(entry - minute) < std::llabs(best - minute)) best = entry;
    return best;
}

std::optional<QString> selectedVoice(const std::vector<BlogVoiceItem>& voices, const QString& chosen) {
    const auto has = [&](const QString& id) { return std::any_of(voices.begin(), voices.end(), [&](const auto& v) { return v.id == id; }); };
    if (has(chosen)) return chosen;
    if (has(QStringLiteral("default"))) return QStringLiteral("default");
    if (!voices.empty()) return voices.front().id;
    return std::nullopt;
}

QString voiceLabel(const BlogVoiceItem& voice) {
    if (voice.id == QLatin1String("default")) return nas::tr("blog.voice.default");
    if (voice.id == QLatin1String("warm")) return nas::tr("blog.voice.warm");
    if (voice.id == QLatin1String("deep")) return nas::tr("blog.voice.deep");
    // Uploaded or other voices go by the server's label, or by their id when that is empty.
    return voice.label.isEmpty() ? voice.id : voice.label;
}

QString voiceUploadName(const QString& fileName) {
    static const QRegularExpression lastExtension(QStringLiteral("\\.[^.]+$"));
    QString name = fileName;
    return name.remove(lastExtension);
}

QString statusLabelKey(const QString& status) {
    if (status == QLatin1String("pending")) return QStringLiteral("blog.episodes.status.pending");
    if (status == QLatin1String("running")) return QStringLiteral("blog.episodes.status.running");
    if (status == QLatin1String("failed")) return QStringLiteral("blog.episodes.status.failed");
    // Any status not named above, even an unknown one, reads as done.
    return QStringLiteral("blog.episodes.status.done");
}

namespace {

template <class Status>
ModelCardState baseState(const std::optional<Status>& s) {
    ModelCardState out;
    if (s) {
        out.installed = s->installed;
        out.downloading = s->downloading;
        out.percent = std::isfinite(s->percent) ? std::clamp(s->percent, 0.0, 100.0) : 0.0;
        out.error = s->error.value_or(QString());
        out.modelDir = s->modelDir;
        out.task = s->task;
        out.phase = s->phase;
    }
    // An error counts as failed only while the model isn't installed. A model neither installed,
    // downloading nor failed, but with progress such as 42.5, counts as cancelled; at 0 it has
    // simply not been started.
    out.failed = !out.error.isEmpty() && !out.installed;
    out.cancelled = !out.installed && !out.downloading && !out.failed && s && s->percent > 0;
    out.percentText = QString::number(out.percent, 'f', 1);
    return out;
}

}  // namespace

ModelCardState modelCardState(const std::optional<BlogTtsModelResponse>& status) {
    ModelCardState out = baseState(status);
    if (!status) out.task = QStringLiteral("idle");
    return out;
}

ModelCardState modelCardState(const std::optional<BlogMtModelResponse>& status) { return baseState(status); }

QString ttsStepKey(const QString& task) {
    if (task == QLatin1String("bin")) return QStringLiteral("blog.tts.model.phase.bin");
    if (task == QLatin1String("model1")) return QStringLiteral("blog.tts.model.phase.model");
    if (task == QLatin1String("model2")) return QStringLiteral("blog.tts.model.phase.vocoder");
    return {};
}

PlayerTimes playerTimes(qint64 durationMs, qint64 positionMs, const BlogEpisodeItem* episode) {
    PlayerTimes t;
    // Until the player knows its length, the episode's stored seconds stand in: 90 seconds give
    // 90000 ms, and a position of 45000 then gives a fraction of 0.5.
    t.totalMs = durationMs > 0 ? durationMs : episode ? std::llround(episode->durationSec * 1000) : 0;
    // A negative stored length must become 0 first, since the clamp below needs an upper bound no
    // smaller than its lower one.
    t.totalMs = std::max<qint64>(0, t.totalMs);
    t.positionMs = std::clamp<qint64>(positionMs, 0, t.totalMs);
    t.fraction = t.totalMs >= 1 ? std::clamp(double(t.positionMs) / double(t.totalMs), 0.0, 1.0) : 0.0;
    return t;
}

}  // namespace nas::blog
