/*
 * Turns the server's photo AI records into the strings, row values and choices that the settings
 * cards put on screen. No widget is touched, and nothing is kept between calls but the constant
 * list of known job names. Queue jobs go through jobRow() for a full row, or through jobCounts()
 * into progressSuffix() for a title. Account entries arrive as loose JSON and pass the two local
 * readers before they become choices.
 */
#include "features/photo/intelligence/settings/ai_settings_texts.h"

#include "core/display_labels.h"
#include "core/log_redaction.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/i18n.h"

#include <algorithm>

namespace nas::ai_settings {
namespace {

using nas::t;

// A member as text: a string as it stands, a number or other value in its written form; empty when absent or null.
QString memberText(const Json& entry, const char* key) {
    if (!entry.is_object()) return {};
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return {};
    return lenient::jsonText(*it);
}

// The first key with a value that is not null wins, even when its text is empty: for name and
// username, {"name": "", "username": "ann"} gives "" and not "ann".
QString firstMember(const Json& entry, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (entry.is_object() && entry.contains(key) && !entry.at(key).is_null()) return memberText(entry, key);
    return {};
}

}  // namespace

JobCounts jobCounts(const PhotoAiQueue& queue, const QString& kind) {
    for (const PhotoAiQueueJob& job : queue.jobs)
        if (job.key == kind) return {job.done, job.total};
    // The 0 / 0 given for a missing kind makes progressSuffix() return nothing, so a title then
    // stands alone.
    return {};
}

QString progressSuffix(qint64 percent, JobCounts counts) {
    if (counts.total < 1) return {};
    return nas::tr(QStringLiteral("photo.ai.progressDoneTotal"),
                   {{QStringLiteral("done"), QString::number(counts.done)},
                    {QStringLiteral("total"), QString::number(counts.total)},
                    {QStringLiteral("percent"), QString::number(percent)}});
}

QString jobName(const PhotoAiQueueJob& job) {
    static const QStringList kKnown{QStringLiteral("face"), QStringLiteral("place"), QStringLiteral("activity"), QStringLiteral("ocr"),
                                    QStringLiteral("similar")};
    // The key is appended to the text key, so a name added to the list needs its own
    // "photo.ai.job." text.
    if (kKnown.contains(job.key)) return nas::tr(QStringLiteral("photo.ai.job.") + job.key);
    return job.label.isEmpty() ? job.key : job.label;
}

JobRow jobRow(const PhotoAiQueueJob& job) {
    JobRow row;
    row.name = jobName(job);
    if (job.status == QLatin1String("disabled")) {
        row.status = JobStatus::disabled;
        row.statusLabel = t("photo.ai.status.disabled");
    } else if (job.status == QLatin1String("running")) {
        row.status = JobStatus::running;
        row.statusLabel = t("photo.ai.status.running");
    } else {
        row.statusLabel = t("photo.ai.status.idle");
    }
    // This percentage reaches the count text and the bar only when the job has no total; otherwise
    // both come from `done` and `total`.
    row.percent = row.status == JobStatus::disabled ? 0 : job.percent;
    if (job.total < 1) {
        row.countText = QString::number(row.percent) + QLatin1Char('%');
        row.bar = std::clamp(double(row.percent) / 100.0, 0.0, 1.0);
    } else {
        row.countText = QStringLiteral("%1 / %2").arg(job.done).arg(job.total);
        // Divided as doubles, since whole numbers would give 0 until the end. 12 of 10 is 1.2 and
        // is held at 1.0, while the text still says "12 / 10".
        row.bar = std::clamp(double(job.done) / double(job.total), 0.0, 1.0);
    }
    return row;
}

bool allJobsDone(const PhotoAiQueue& queue) {
    return std::all_of(queue.jobs.begin(), queue.jobs.end(), [](const PhotoAiQueueJob& job) { return job.pending == 0; });
}

bool baseModulesOn(const PhotoAiConfig& config) {
    return config.faceEnabled && config.placeEnabled && config.activityEnabled && config.ocrEnabled;
}

std::vector<UserChoice> mcpUserChoices(const std::vector<Json>& users, const QString& uid) {
    std::vector<UserChoice> choices;
    bool uidOffered = false;
    for (const Json& entry : users) {
        UserChoice choice{firstMember(entry, {"id", "uid"}), firstMember(entry, {"name", "username", "id"})};
        uidOffered = uidOffered || choice.id == uid;
        choices.push_back(std::move(choice));
    }
    // Keeps the bound account selectable: uid "9" with accounts 7 and 8 gives 7, 8, 9.
    if (!uid.isEmpty() && !uidOffered) choices.push_back({uid, uid});
    return choices;
}

QString toolsText(const LazyList<QString>& tools) {
    QStringList names;
    for (qsizetype i = 0; i < tools.size(); ++i) {
        // The try sits inside the loop, so a throwing entry costs itself alone and the later ones
        // are still read.
        try {
            names << tools.at(i);
        } catch (...) {
            // An entry that is no name is left out.
        }
    }
    return names.join(QStringLiteral(" · "));
}

QString mcpClientConfig(const QString& endpoint, const QString& placeholder) {
    // Built from the inside out, as each object is moved into the one around it.
    Json server = Json::object();
    server["type"] = "http";
    server["url"] = endpoint.toStdString();
    server["headers"] = Json{{"Authorization", ("Bearer " + placeholder).toStdString()}};
    Json servers = Json::object();
    servers["ridivuz-idezo"] = std::move(server);
    Json config = Json::object();
    config["mcpServers"] = std::move(servers);
    return QString::fromStdString(config.dump());
}

QString modelTestSummary(const PhotoModelApiTestResult& result) {
    QString text = t(result.ok ? "photo.modelApi.ok" : "photo.modelApi.fail");
    // The server's own words stand apart from the program's, named as the server's.
    if (!result.ok)
        return result.message.isEmpty() ? text : afterSentence(nas::tr(QStringLiteral("photo.modelApi.failSentence")), serverSaid(result.message));
    text += QStringLiteral(" · %1ms").arg(result.latencyMs);
    if (!result.models.isEmpty()) text += QStringLiteral(" · ") + t("photo.modelApi.models") + QLatin1Char(' ') + QString::number(result.models.size());
    return text;
}

QString withoutSecrets(QString text, const QStringList& secrets) {
    // An empty secret is skipped because replace() with an empty search text would insert the mask
    // between all characters. Callers do pass one when no key was typed.
    for (const QString& secret : secrets)
        if (!secret.isEmpty()) text.replace(secret, QStringLiteral("••••"));
    return redactSecrets(std::move(text));
}

}  // namespace nas::ai_settings
