#pragma once

// The performers whose copies the duplicates page leaves out: a search over the server's performers with their
// item counts, the chosen ones as removable chips, answered as a whole on "OK".

#include "core/live_text.h"
#include "features/video/duplicates/video_excluded_actors.h"
#include "nas_core/api/json/json_value.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QTimer>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace nas {

class ApiSession;

namespace ui {
class NasButton;
class NasTextController;
}  // namespace ui

// One performer of a search answer.
struct ActorOption {
    QString name;
    QString key;
    qint64 count = 0;
    bool operator==(const ActorOption&) const = default;
};

// The performers of an answer of the performer search, in answer order: entries that are not objects or lack a
// name or a key are skipped; names and keys trimmed, a missing count is 0.
std::vector<ActorOption> readActorOptions(const Json& answer);
// The answer's "total", 0 when missing.
qint64 readActorTotal(const Json& answer);

class ActorExcludeDialog : public ui::NasDialogFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchDelay{280};

    ActorExcludeDialog(ApiSession& session, ExcludedActors initial, QWidget* parent);

    // Searches with the field's trimmed text (none when blank); only the newest search's answer is shown.
    QCoro::Task<void> load();
    // A change of the search text: searches once the typing has paused.
    void onSearchChanged();
    // Adds the performer at the end of the chosen ones, or removes it.
    void toggle(const QString& key, const QString& name);
    // Closes with the chosen performers as the answer.
    void confirm();

    const ExcludedActors& chosen() const { return _chosen; }
    const std::vector<ActorOption>& options() const { return _options; }
    qint64 total() const { return _total; }
    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    ui::NasTextController* query() const { return _query; }
    // The answer once confirmed.
    const std::optional<ExcludedActors>& answer() const { return _answer; }

private:
    void redrawChips();
    void redrawBody();
    // Ticks the rows of the chosen performers, without rebuilding the list.
    void syncChecks();
    void redrawTotal();

    ApiSession& _session;
    ui::NasTextController* _query;
    ExcludedActors _chosen;
    std::vector<ActorOption> _options;
    qint64 _total = 0;
    bool _loading = true;
    LiveText _error;
    QTimer _debounce;
    ui::LatestAnswerGuard _seq;
    std::optional<ExcludedActors> _answer;
    QLabel* _totalLabel;
    QWidget* _chips;
    QVBoxLayout* _bodySlot;
    QWidget* _body = nullptr;
    ui::NasButton* _clear;
};

// Shows the dialog over `context`: the chosen performers in the order they were added, or none when cancelled or
// closed otherwise.
QCoro::Task<std::optional<ExcludedActors>> showActorExcludeDialog(QWidget* context, ApiSession& session, ExcludedActors initial);

}  // namespace nas
