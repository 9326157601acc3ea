#pragma once

#include "nas_core/api/json/json_value.h"
#include "nas_core/api/models/photo_ai.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the AI settings page shows, worked out from the server's records apart from any widget.
namespace nas::ai_settings {

// `done` and `total` of the first queue job of this kind; both 0 when there is none.
struct JobCounts {
    qint64 done = 0;
    qint64 total = 0;
};
JobCounts jobCounts(const PhotoAiQueue& queue, const QString& kind);

// " done / total (percent%)" after a module's title; empty while the job has nothing to count.
QString progressSuffix(qint64 percent, JobCounts counts);

enum class JobStatus { idle, running, disabled };

// One row of the task queue.
struct JobRow {
    QString name;  // in the language on screen for the jobs this program knows, else the server's label
    JobStatus status = JobStatus::idle;
    QString statusLabel;
    qint64 percent = 0;  // 0 for a disabled job
    QString countText;   // "40%" without a total, else "12 / 10"
    double bar = 0;      // 0..1
};
JobRow jobRow(const PhotoAiQueueJob& job);

// No job has anything pending (also true without jobs).
bool allJobsDone(const PhotoAiQueue& queue);
// The master switch is on only while faces, places, activities and text recognition all are.
bool baseModulesOn(const PhotoAiConfig& config);

// An account of the user list as offered by the MCP user choice.
struct UserChoice {
    QString id;
    QString label;
};
// One choice per account in list order; a bound `uid` that no account carries comes last, labelled by itself.
std::vector<UserChoice> mcpUserChoices(const std::vector<Json>& users, const QString& uid);

// The tools joined by " · "; an element that is not text is left out.
QString toolsText(const LazyList<QString>& tools);

// The client configuration a user pastes into an outside AI client: compact JSON that names the endpoint and
// leaves the token to the user (`placeholder` stands where it goes).
QString mcpClientConfig(const QString& endpoint, const QString& placeholder);

// The snack after a connection test.
QString modelTestSummary(const PhotoModelApiTestResult& result);

// `text` with every occurrence of each secret (an API key the user typed, a token just received) masked, then
// with bearer tokens and secret parameters masked too; for any text that may echo what was sent.
QString withoutSecrets(QString text, const QStringList& secrets);

}  // namespace nas::ai_settings
