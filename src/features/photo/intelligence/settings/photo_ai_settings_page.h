#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/json/json_value.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/scope/latest_answer_guard.h"
#include "nas_ui/scope/kept_text.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace nas::ui {
class NasIconButton;
class NasPollTimer;
class NasSwitch;
}  // namespace nas::ui

namespace nas {

class AiCardSlot;

// The server's photo analysis settings: the task queue, the assistant's model endpoint, MCP access, the GPU
// preference, the analysis modules and the face engine. Every change goes to the server at once; the page re-reads
// the settings every 5 seconds while it is shown. Edits that are not sent yet (face tuning, the model endpoint
// fields) survive those re-reads.
class PhotoAiSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit PhotoAiSettingsPage(PhotoContext context, QWidget* parent = nullptr);
    ~PhotoAiSettingsPage() override;

    bool loading() const { return _loading; }
    bool busy() const { return _busy; }
    bool modelApiBusy() const { return _modelApiBusy; }
    // The stored model endpoint has been read at least once (Save waits for it).
    bool modelApiRead() const { return _modelApi.has_value(); }
    double matchSim() const { return _matchSim; }
    qint64 minVotes() const { return _minVotes; }
    qint64 threads() const { return _threads; }
    ui::NasPollTimer* pollTimer() const { return _timer; }

    QCoro::Task<void> _load();
    QCoro::Task<void> _refresh();
    // The re-read asked for with the refresh button: a failure is told, what is shown stays.
    QCoro::Task<void> _refreshAsked();

private:
    // A server action started from the page; its answer gives the snack text (none: the action's label).
    using Action = std::function<QCoro::Task<std::optional<QString>>()>;

    // A server call through the runner, given the client it is made on.
    using ApiCall = std::function<QCoro::Task<std::optional<QString>>(const ApiClient&)>;

    QCoro::Task<void> _run(QString label, Action action);
    // Starts `call` through the runner on the current client, without waiting.
    void startAction(const QString& label, ApiCall call);
    // How a re-read ended: its failure, if any (what is shown then stays).
    struct ReadOutcome {
        std::exception_ptr failure;
    };
    QCoro::Task<ReadOutcome> _reread();
    QCoro::Task<void> _save(PhotoAiConfigBody body);
    QCoro::Task<void> _setAiMaster(bool on);
    QCoro::Task<void> _queueScan();
    QCoro::Task<void> _backfillFaces();
    QCoro::Task<bool> _confirm(QString title, QString message);
    QCoro::Task<void> _resetAllFaces();
    // Model endpoint and MCP access.
    QCoro::Task<void> _loadModelApi();
    QCoro::Task<void> _saveModelApi();
    QCoro::Task<void> _testModelApi();
    QCoro::Task<void> _rotateToken();
    void _copyMcpConfig();

    std::shared_ptr<const ApiClient> client() const;
    void setBusy(bool busy);
    void setModelApiBusy(bool busy);
    // Enabled only while no action of the page runs.
    QWidget* gated(QWidget* widget);
    // A text as it is (a server's message), or a translated one, read again when the language changes while it shows.
    void snack(const QString& text);
    void snack(ui::TextSource text);
    void applyReads(PhotoAiSettings settings, PhotoMcpStatus mcp);
    void rebuild();
    QWidget* buildContent();
    void rebuildSettingsCards();
    void syncModelApiCard();

    QWidget* _card(const QString& objectName, QVBoxLayout*& column);
    QWidget* _titleRow(const QString& title, const QString& hint, QWidget* control = nullptr);
    QWidget* _kv(const QString& label, const QString& value, const QString& objectName);
    QWidget* _queueCard();
    QWidget* _queueRow(const PhotoAiQueueJob& job);
    QWidget* _gpuCard();
    QWidget* _modulesCard();
    QWidget* _faceStatus();
    QWidget* _faceCard(QWidget* status);
    QWidget* _faceTuning();
    QWidget* _modelApiCard();
    QWidget* _modelApiButtons();
    QWidget* _mcpCard();

    PhotoContext _context;
    bool _loading = true;
    LiveText _error;
    std::optional<PhotoAiSettings> _settings;
    std::optional<PhotoMcpStatus> _mcp;
    std::vector<Json> _users;
    double _matchSim = 0.45;
    qint64 _minVotes = 2;
    qint64 _threads = 3;
    bool _busy = false;
    ui::NasPollTimer* _timer = nullptr;
    // Loads, settings reads and model endpoint reads are numbered apart: only the newest answer of each lands.
    ui::LatestAnswerGuard _loads;
    ui::LatestAnswerGuard _reads;
    ui::LatestAnswerGuard _modelReads;

    ui::NasTextController _baseUrlField;
    ui::NasTextController _modelField;
    ui::NasTextController _keyField;
    std::optional<PhotoModelApi> _modelApi;
    bool _modelApiEnabled = true;
    bool _showKey = false;
    bool _modelApiBusy = false;
    // Save stays off until the stored settings have been read once, so that it never writes empty fields over them.
    bool _modelApiReadFailed = false;

    QWidget* _content = nullptr;
    AiCardSlot* _queueSlot = nullptr;
    AiCardSlot* _mcpSlot = nullptr;
    AiCardSlot* _gpuSlot = nullptr;
    AiCardSlot* _modulesSlot = nullptr;
    AiCardSlot* _faceStatusSlot = nullptr;
    AiCardSlot* _modelButtonsSlot = nullptr;
    QPointer<QLabel> _keyCaption;
    QPointer<QWidget> _modelUnread;
    QPointer<QLineEdit> _keyEdit;
    QPointer<ui::NasIconButton> _keyEye;
    QPointer<ui::NasSwitch> _modelEnableSwitch;
    std::vector<QPointer<QWidget>> _gated;
};

}  // namespace nas
