/*
 * Creates or edits a sync task in three steps: device, rules and paths. The input fields are made
 * once in the constructor and live as long as the wizard, while the step views around them are
 * rebuilt on a language change and take the fields over. Other choices are held in _mode, _config
 * and _filter, which the controls write to directly. Saving checks the input, asks the server
 * about the remote folder, sends the task and then registers the local folder for this device. Two
 * flags guard this: _saveRunning blocks a second save, and _saving also blocks navigation and
 * closing.
 */
#include "features/sync/sync_create_wizard.h"

#include "features/sync/engine/sync_local_folders.h"

#include "core/api_session.h"
#include "features/sync/engine/sync_scheduler.h"
#include "features/sync/sync_filter_dialog.h"
#include "features/sync/sync_remote_dir_picker.h"
#include "features/sync/sync_wizard_rules.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

using ui::makeLabel;
using ui::NasIcon;
using ui::NasTextColor;

namespace {

// Used both as the field's length limit and in the counter, so the two cannot disagree.
constexpr int kNameMax = 32;

using nas::t;

// Zero or less shows as an empty field, 30 as "30".
QString intervalText(qint64 minutes) { return minutes <= 0 ? QString() : QString::number(minutes); }

QLineEdit* lineField(const char* name, const QString& text) {
    auto* field = new QLineEdit(text);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// One pattern per line. With a line spacing of 16 the height is 16 * 4 + 14 = 78 pixels.
QPlainTextEdit* patternField(const char* name, const QStringList& lines, const QString& placeholder) {
    auto* field = new QPlainTextEdit(lines.join(u'\n'));
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    const int line = field->fontMetrics().lineSpacing();
    field->setFixedHeight(line * 4 + 14);  // four lines shown, the rest scrolls
    return field;
}

// A field with a square button at its right.
QWidget* withButton(QWidget* field, QWidget* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return row;
}

// A card of the device step: icon, title and badge on top, the body below.
QWidget* deviceCard(NasIcon icon, const QString& title, SyncBadge* badge, QWidget* body) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->addWidget(new ui::NasIconView(icon, 20));
    head->addWidget(makeLabel(title, 12, QFont::DemiBold, NasTextColor::onSurface()), 1);
    head->addWidget(badge);
    column->addLayout(head);
    column->addWidget(body);
    column->addStretch(1);
    return new ui::NasCard(content, {}, QMargins(14, 14, 14, 14));
}

ui::NasElidedLabel* note(const QString& text, int size = 12) {
    ui::NasElidedLabel* label = makeLabel(text, size, QFont::Normal, NasTextColor::secondary());
    label->setWrapping(true);
    return label;
}

// The closing stretch takes up spare height, so the widgets stay together at the top.
QWidget* column(std::initializer_list<QWidget*> widgets, int spacing = 12) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets) layout->addWidget(w);
    layout->addStretch(1);
    return box;
}

}  // namespace

// The base class is initialized before _in, so the title still reads inputs.editing before inputs
// is moved from.
SyncCreateWizard::SyncCreateWizard(ApiSession& session, SyncWizardInputs inputs, QWidget* parent)
    : ui::NasDialogFrame(parent, inputs.editing ? t("sync.editTask") : t("sync.createTask")), _session(session), _in(std::move(inputs)) {
    setObjectName(QStringLiteral("syncCreateWizard"));
    _thisDeviceId = _in.deviceId;
    const SyncTask* task = _in.editing ? &*_in.editing : nullptr;
    _mode = task ? task->mode : QStringLiteral("bidirectional");
    _filter = task ? task->filterConfig : SyncFilterConfig{};
    // A new task starts with the proposed interval and "prefer_newer", whereas a bare
    // SyncTaskConfig would say "manual". An edited task keeps its own settings.
    _config = task ? task->syncConfig
                   : SyncTaskConfig{.realtime = false, .intervalMinutes = _in.defaultIntervalMin,
                                    .conflictStrategy = QStringLiteral("prefer_newer"), .deleteExtra = true};
    _name = lineField("name", task ? task->name : QString());
    _name->setMaxLength(kNameMax);
    // An edited task without a device name gets this computer's name, as a new one does. If that
    // is empty too, resolveThisDevice() may fill it later.
    _deviceName = lineField("deviceName", task && !task->deviceName.isEmpty() ? task->deviceName : _in.deviceName);
    _localDir = lineField("localDir", task ? task->localDir : QString());
    _remoteDir = lineField("remoteDir", task ? task->remoteDir : QString());
    _include = patternField("include", task ? task->include : QStringList(), QStringLiteral("*"));
    _exclude = patternField("exclude", task ? task->exclude : QStringList(), QStringLiteral("node_modules\n*.tmp"));
    _intervalCtrl = lineField("interval", intervalText(_config.intervalMinutes));
    // These connections are made once, because the fields survive every rebuild of the steps. They
    // come after the initial texts are set, so updatePathSummary() does not run before pathsStep()
    // has created its label.
    connect(_intervalCtrl, &QLineEdit::textChanged, this, [this](const QString& text) { _config.intervalMinutes = parseSyncWholeNumber(text); });
    connect(_localDir, &QLineEdit::textChanged, this, [this] { updatePathSummary(); });
    connect(_remoteDir, &QLineEdit::textChanged, this, [this] { updatePathSummary(); });

    const int width = syncDialogWidth(parent, 680);
    auto* content = new QWidget;
    content->setFixedWidth(width - 20);
    auto* layout = new QVBoxLayout(content);
    _steps = layout;
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(14);
    _heading = makeLabel(windowTitle(), 18, QFont::DemiBold, NasTextColor::onSurface());
    layout->addWidget(_heading);
    _strip = buildStrip();
    layout->addWidget(_strip);
    // The position in this list is the step number that showStep(), next() and save() work with.
    // The step builders need the fields created above.
    _stepViews = {deviceStep(), rulesStep(), pathsStep()};
    for (QWidget* view : _stepViews) layout->addWidget(view);
    // What stops the next step stands above the buttons, outside the scrolled steps: seen whatever part of a long
    // step is on show.
    _errorLabel = makeLabel(QString(), 12, QFont::Normal, NasTextColor::danger());
    _errorLabel->setObjectName(QStringLiteral("error"));
    _errorLabel->setWordWrap(true);
    _errorLabel->setContentsMargins(20, 0, 20, 8);
    _errorLabel->hide();

    QScrollArea* scroll = syncScroll(content, Qt::Vertical);

    _cancel = syncDialogButton("cancel", "common.cancel", false, [this] { reject(); });
    _prev = syncDialogButton("prev", "sync.wizard.prev", false, [this] { previous(); });
    _next = syncDialogButton("next", "sync.wizard.next", true, [this] { next(); });
    _save = syncDialogButton("save", "common.save", true, [this] { save(); });
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(20, 0, 20, 0);
    actions->addStretch(1);
    for (QWidget* b : {_cancel, _prev, _next, _save}) actions->addWidget(b);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 14);
    outer->addWidget(scroll, 1);
    outer->addWidget(_errorLabel);
    outer->addLayout(actions);
    content->adjustSize();
    resize(width, 640);

    // Comes after the strip, the views and the buttons exist, since showStep() touches all three.
    // The summaries follow because their labels are created empty.
    showStep(0);
    updateFilterSummary();
    updatePathSummary();
    // Tasks are stored with the device that runs them: resolve this computer now rather than save a placeholder.
    if (_thisDeviceId.isEmpty()) runDetached(resolveThisDevice());
    ui::onLanguageChange(this, [this] { retranslate(); });
}

QString SyncCreateWizard::title() const { return _in.editing ? t("sync.editTask") : t("sync.createTask"); }

SyncStepStrip* SyncCreateWizard::buildStrip() const {
    return new SyncStepStrip({t("sync.wizard.step.device"), t("sync.wizard.step.rules"), t("sync.wizard.step.paths")});
}

// All new views are built before the old ones are discarded, so the fields have already moved to
// their new parents and do not go down with the old views. Choices outside the fields come back
// from _mode, _config and _filter.
void SyncCreateWizard::retranslate() {
    // The fields live as long as the wizard: the rebuilt steps take them over with their text, cursor and selection.
    QPointer<QWidget> focused = focusWidget();  // the wizard's focus child, whether or not it is active now
    setWindowTitle(title());
    _heading->setText(windowTitle());
    SyncStepStrip* strip = buildStrip();
    // replaceWidget() hands back the old layout item for the caller to delete; the old strip
    // widget is discarded separately.
    delete _steps->replaceWidget(_strip, strip);
    ui::discardWidget(_strip);
    _strip = strip;
    const std::vector<QWidget*> views = {deviceStep(), rulesStep(), pathsStep()};
    for (std::size_t i = 0; i < views.size(); ++i) {
        delete _steps->replaceWidget(_stepViews[i], views[i]);
        ui::discardWidget(_stepViews[i]);
    }
    _stepViews = views;
    // Fresh views are not yet limited to the current step, and the new summary labels are blank,
    // so step and summaries are applied again.
    showStep(_step);
    updateFilterSummary();
    updatePathSummary();
    // _error holds a way to word the message, not fixed text, so setting it again shows it in the
    // new language.
    setError(_error);
    // Moving a field to a new parent can cost it the focus. The pointer is null if the focused
    // widget was destroyed in the rebuild.
    if (focused) focused->setFocus(Qt::OtherFocusReason);
}

// Shows the device name for editing and the server address for information. It adopts _deviceName
// and makes everything else anew, so it can be called repeatedly.
QWidget* SyncCreateWizard::deviceStep() {
    QWidget* deviceBody = syncLabelledField(t("sync.device"), _deviceName, t("sync.wizard.deviceHint"));
    ui::NasElidedLabel* address = makeLabel(_session.baseUrl(), 12, QFont::Normal, NasTextColor::secondary());
    address->setObjectName(QStringLiteral("serverAddress"));
    auto* cards = new QWidget;
    auto* row = new QHBoxLayout(cards);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(deviceCard(NasIcon::computer, t("sync.wizard.deviceTitle"), new SyncBadge(t("sync.wizard.ready"), ui::argb(0xFF22C55E)), deviceBody), 1);
    row->addWidget(deviceCard(NasIcon::dns, t("sync.wizard.nasTitle"), new SyncBadge(t("sync.wizard.loggedIn"), std::nullopt), address), 1);
    return column({cards, note(t("sync.wizard.deviceConfirmHint"))});
}

// Each control starts from _mode or _config and writes changes straight back, which is what lets
// the step be rebuilt without losing anything. _filterSummary is replaced here and stays blank
// until updateFilterSummary() runs.
QWidget* SyncCreateWizard::rulesStep() {
    ui::NasElidedLabel* count = makeLabel(QString(), 11, QFont::Normal, NasTextColor::secondary());
    const auto showCount = [this, count] { count->setText(QStringLiteral("%1/%2").arg(_name->text().size()).arg(kNameMax)); };
    // The label is the connection's context, so the connection ends with it. With the wizard as
    // context, a rebuild would leave a handler writing to a deleted label.
    connect(_name, &QLineEdit::textChanged, count, showCount);
    showCount();
    auto* nameBox = new QWidget;
    auto* nameLayout = new QVBoxLayout(nameBox);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(2);
    nameLayout->addWidget(syncLabelledField(t("sync.wizard.name"), _name, t("sync.wizard.nameHint")));
    nameLayout->addWidget(count, 0, Qt::AlignRight);

    // The first string of each entry is the value stored in _mode and sent to the server; only the
    // second is translated.
    auto* modes = new SyncSegmented({{QStringLiteral("bidirectional"), t("sync.modeBoth"), NasIcon::syncAlt},
                                     {QStringLiteral("upload_only"), t("sync.modeUp"), NasIcon::upload},
                                     {QStringLiteral("download_only"), t("sync.modeDown"), NasIcon::download}},
                                    _mode, [this](const QString& v) { _mode = v; });
    modes->setObjectName(QStringLiteral("mode"));

    auto* realtime = new SyncSwitchRow(t("sync.wizard.realtime"), t("sync.wizard.realtimeHint"), _config.realtime,
                                       [this](bool on) { _config.realtime = on; });
    realtime->box()->setObjectName(QStringLiteral("realtime"));

    _intervalCtrl->setFixedWidth(140);
    // This is a hint for on-screen keyboards and does not restrict typing; the text handler turns
    // the input into a number.
    _intervalCtrl->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* intervalRow = new QWidget;
    auto* intervalLayout = new QHBoxLayout(intervalRow);
    intervalLayout->setContentsMargins(0, 0, 0, 0);
    intervalLayout->addWidget(makeLabel(t("sync.wizard.interval"), 13, QFont::Normal, NasTextColor::onSurface()), 1);
    QWidget* intervalField = syncLabelledField(t("sync.wizard.intervalMinutes"), _intervalCtrl, t("sync.wizard.intervalHint"));
    intervalField->setFixedWidth(140);
    intervalLayout->addWidget(intervalField);

    // The same four words that SyncTaskConfig::fromJson() accepts. A word added only here would
    // read back as "manual".
    auto* conflict = new SyncSegmented({{QStringLiteral("prefer_newer"), t("sync.wizard.conflictNewer")},
                                        {QStringLiteral("prefer_local"), t("sync.wizard.conflictLocal")},
                                        {QStringLiteral("prefer_remote"), t("sync.wizard.conflictRemote")},
                                        {QStringLiteral("manual"), t("sync.wizard.conflictManual")}},
                                       _config.conflictStrategy, [this](const QString& v) { _config.conflictStrategy = v; });
    conflict->setObjectName(QStringLiteral("conflict"));

    auto* deleteExtra = new SyncSwitchRow(t("sync.wizard.deleteExtra"), t("sync.wizard.deleteExtraHint"), _config.deleteExtra,
                                          [this](bool on) { _config.deleteExtra = on; });
    deleteExtra->box()->setObjectName(QStringLiteral("deleteExtra"));

    auto* filterHead = new QWidget;
    auto* filterLayout = new QHBoxLayout(filterHead);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(makeLabel(t("sync.wizard.filterTitle"), 14, QFont::DemiBold, NasTextColor::onSurface()), 1);
    filterLayout->addWidget(new ui::NasIconView(NasIcon::tune, 18));
    auto* editFilterButton = new ui::NasButton(t("sync.wizard.editFilter"), ui::NasButton::Variant::text, [this] { editFilter(); });
    editFilterButton->setObjectName(QStringLiteral("editFilter"));
    filterLayout->addWidget(editFilterButton);
    _filterSummary = makeLabel(QString(), 12, QFont::Normal, NasTextColor::onSurface());
    _filterSummary->setObjectName(QStringLiteral("filterSummary"));

    auto* patterns = new QWidget;
    auto* patternLayout = new QHBoxLayout(patterns);
    patternLayout->setContentsMargins(0, 0, 0, 0);
    patternLayout->setSpacing(12);
    patternLayout->addWidget(syncLabelledField(t("sync.wizard.include"), _include, std::nullopt), 1);
    patternLayout->addWidget(syncLabelledField(t("sync.wizard.exclude"), _exclude, std::nullopt), 1);

    return column({nameBox, column({modes, note(t("sync.wizard.modeHint"), 11)}, 4), realtime, intervalRow,
                   syncDivider(), makeLabel(t("sync.wizard.advanced"), 14, QFont::DemiBold, NasTextColor::onSurface()),
                   syncLabelledField(t("sync.wizard.conflict"), conflict, std::nullopt), deleteExtra, syncDivider(), filterHead,
                   _filterSummary, note(t("sync.wizard.ruleHint")), patterns, presetRow()});
}

QWidget* SyncCreateWizard::presetRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(makeLabel(t("sync.wizard.rulePreset") + QStringLiteral(": "), 12, QFont::Normal, NasTextColor::secondary()));
    for (const QString& preset : syncExcludePresets()) {
        // The chip acts as a button: its checked state is ignored. The preset is captured by value
        // because the handler runs long after the loop.
        auto* chip = new ui::NasChip(preset, false, [this, preset](bool) { applyPreset(preset); });
        chip->setObjectName(QStringLiteral("preset:") + preset);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    return row;
}

// Adopts the two path fields and creates a new _pathSummary, which stays empty until
// updatePathSummary() is called.
QWidget* SyncCreateWizard::pathsStep() {
    _localDir->setPlaceholderText(t("sync.wizard.localHint"));
    _remoteDir->setPlaceholderText(t("sync.wizard.remoteHint"));
    auto* pickLocalButton = new ui::NasIconButton(NasIcon::folder, {}, t("sync.wizard.pickDir"), [this] { pickLocal(); });
    pickLocalButton->setObjectName(QStringLiteral("pickLocal"));
    auto* pickRemoteButton = new ui::NasIconButton(NasIcon::dns, {}, t("sync.picker.title"), [this] { pickRemote(); });
    pickRemoteButton->setObjectName(QStringLiteral("pickRemote"));
    _pathSummary = makeLabel(QString(), 12, QFont::Normal, NasTextColor::secondary());
    _pathSummary->setObjectName(QStringLiteral("pathSummary"));
    _pathSummary->setWordWrap(true);
    // Room for two lines: with a spacing of 16 the limit is 34 pixels, so long paths cannot push
    // the card's height up.
    _pathSummary->setMaximumHeight(_pathSummary->fontMetrics().lineSpacing() * 2 + 2);
    auto* card = new ui::NasCard(column({makeLabel(t("sync.wizard.pathSummary"), 12, QFont::DemiBold, NasTextColor::onSurface()), _pathSummary}, 6), {},
                                 QMargins(14, 12, 14, 12));
    return column({syncLabelledField(t("sync.localDir"), withButton(_localDir, pickLocalButton), std::nullopt),
                   syncLabelledField(t("sync.remoteDir"), withButton(_remoteDir, pickRemoteButton), std::nullopt), card,
                   note(t("sync.wizard.safety"))});
}

void SyncCreateWizard::next() {
    if (_saving || _step >= 2) return;
    // The name is required when leaving the rules step. runSave() tests it again, as it is the
    // last check before sending.
    if (_step == 1 && _name->text().trimmed().isEmpty()) {
        setErrorOf("sync.wizard.nameRequired");
        return;
    }
    setError(std::nullopt);
    showStep(_step + 1);
}

void SyncCreateWizard::previous() {
    if (_saving || _step == 0) return;
    showStep(_step - 1);
}

// Tests _saveRunning rather than _saving, because the latter is not yet set while the remote
// folder is being probed.
void SyncCreateWizard::save() {
    if (_saveRunning || _step != 2) return;
    runDetached(runSave());
}

void SyncCreateWizard::pickLocal() { runDetached(runPickLocal()); }
void SyncCreateWizard::pickRemote() { runDetached(runPickRemote()); }
void SyncCreateWizard::editFilter() { runDetached(runEditFilter()); }

void SyncCreateWizard::applyPreset(const QString& preset) {
    const QString text = _exclude->toPlainText();
    const QString updated = withSyncPreset(text, preset);
    // setPlainText() resets the cursor and the undo history, so it is skipped when the preset
    // changes nothing.
    if (updated != text) _exclude->setPlainText(updated);
}

// Cancel and Escape both come through here. While the task is being sent the wizard stays open, so
// the outcome can still be shown.
void SyncCreateWizard::reject() {
    if (_saving) return;
    ui::NasDialogFrame::reject();
}

QCoro::Task<void> SyncCreateWizard::resolveThisDevice() {
    QPointer<SyncCreateWizard> self(this);
    // A copy, as the wizard and its inputs may be destroyed during the awaits below.
    const IoSyncFs fs = _in.fs;
    const QString id = co_await fs.resolveDeviceId();
    const QString name = co_await fs.resolveDeviceName();
    if (!self) co_return;
    // Only empty values are filled in: the user may have typed a name, or runSave() may have
    // resolved the id, while this was waiting.
    if (_thisDeviceId.isEmpty()) _thisDeviceId = id;
    if (_deviceName->text().isEmpty()) _deviceName->setText(name);
}

// Runs in order: check the input, probe the remote folder, resolve the device if needed, send,
// register the local folder, close. After each await self is tested before a member is used, since
// the wizard can be closed during the probe. Returns that leave the wizard open clear _saveRunning
// so that saving can be tried again.
QCoro::Task<void> SyncCreateWizard::runSave() {
    QPointer<SyncCreateWizard> self(this);
    _saveRunning = true;
    const QString name = _name->text().trimmed();
    const QString localDir = _localDir->text().trimmed();
    // Checked after normalizing, so input that normalizes to nothing counts as missing.
    const QString remoteDir = normalizeSyncRemoteDir(_remoteDir->text());
    if (name.isEmpty() || localDir.isEmpty() || remoteDir.isEmpty()) {
        _saveRunning = false;
        // Goes to the step holding the missing field: the name is on step 1, both folders are on
        // step 2. A missing name is reported first.
        showStep(name.isEmpty() ? 1 : 2);
        setErrorOf(name.isEmpty() ? "sync.wizard.nameRequired" : "sync.wizard.required");
        co_return;
    }
    // Holding a shared pointer keeps the client alive across the awaits, whatever happens to the
    // session's own.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<Json> probe;
    try {
        Json body = Json::object();
        body["remoteDir"] = remoteDir.toStdString();
        probe = co_await client->syncProbe(body);
    } catch (const std::exception&) {
        probe.reset();  // the server decides again on upsert; an unanswered probe does not block saving
    }
    if (!self) co_return;
    const char* refusal = nullptr;
    if (probe && probe->is_object()) {
        // A missing key becomes null, which fails the is_boolean() tests below and so is not taken
        // for false.
        const Json allowed = probe->value("allowed", Json());
        const Json exists = probe->value("exists", Json());
        const Json writable = probe->value("writable", Json());
        // An explicit "allowed": false refuses. A folder that exists must be reported as writable,
        // so a missing "writable" refuses as well. With "exists": false the save goes ahead.
        if (allowed.is_boolean() && !allowed.get<bool>()) refusal = "sync.wizard.probeEscape";
        else if (exists.is_boolean() && exists.get<bool>() && !(writable.is_boolean() && writable.get<bool>()))
            refusal = "sync.wizard.probeReadonly";
    }
    if (refusal) {
        _saveRunning = false;
        showStep(2);
        setErrorOf(refusal);
        co_return;
    }
    // An edited task that already has a device keeps it and needs no id from here. Otherwise this
    // covers a save made before resolveThisDevice() has finished.
    const bool ownDevice = !_in.editing || _in.editing->deviceId.isEmpty();
    if (ownDevice && _thisDeviceId.isEmpty()) {
        const IoSyncFs fs = _in.fs;
        const QString id = co_await fs.resolveDeviceId();
        if (!self) co_return;
        _thisDeviceId = id;
    }
    // From here until the answer the wizard can no longer be closed or moved between steps; during
    // the probe it still could, and closing it then ends the save unsent.
    _saving = true;
    setError({});
    updateButtons();
    const Json body = syncTaskUpsertBody(taskToSave(name, localDir, remoteDir), _in.editing.has_value(), _thisDeviceId);
    LiveText failure;
    try {
        co_await client->syncTaskUpsert(body);
    } catch (const std::exception&) {
        // Keeping the exception rather than its text lets setError() word the message again after
        // a language change.
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure && _in.settings) {
        // The user chose this folder here: runs of the task may use it on this device.
        SyncLocalFolders folders(*_in.settings);
        // Done only after the server accepted the task, so a failed save does not register the
        // folder. It is awaited before accept(), so the entry is made by the time the caller sees
        // success.
        co_await folders.add(localDir);
        if (!self) co_return;
    }
    _saveRunning = false;
    _saving = false;
    if (!failure) {
        accept();
        co_return;
    }
    // With _saving cleared, this enables the buttons again for another try; the entered data is
    // untouched.
    updateButtons();
    setError(failure);
}

// Id and device come only from the edited task; a new one leaves both empty, and
// syncTaskUpsertBody() then omits the id and fills in the device. The status, last run and last
// error keep their defaults, as they are not sent.
SyncTask SyncCreateWizard::taskToSave(const QString& name, const QString& localDir, const QString& remoteDir) const {
    SyncTask task;
    if (_in.editing) {
        task.id = _in.editing->id;
        task.deviceId = _in.editing->deviceId;
    }
    task.name = name;
    task.deviceName = _deviceName->text();
    task.mode = _mode;
    task.localDir = localDir;
    task.remoteDir = remoteDir;
    task.include = syncPatternLines(_include->toPlainText());
    task.exclude = syncPatternLines(_exclude->toPlainText());
    task.filterConfig = _filter;
    task.syncConfig = _config;
    return task;
}

QCoro::Task<void> SyncCreateWizard::runPickLocal() {
    QPointer<SyncCreateWizard> self(this);
    const std::optional<QString> chosen = co_await IoSyncFs::pickDirectory(this);
    // No choice leaves the field as it was. Setting the text also refreshes the path summary
    // through textChanged.
    if (self && chosen && !chosen->isEmpty()) _localDir->setText(*chosen);
}

QCoro::Task<void> SyncCreateWizard::runPickRemote() {
    QPointer<SyncCreateWizard> self(this);
    // The picker is given the text now in the field, including edits not yet saved.
    const std::optional<QString> chosen = co_await showSyncRemoteDirPicker(this, _session, _remoteDir->text());
    if (self && chosen) _remoteDir->setText(*chosen);
}

QCoro::Task<void> SyncCreateWizard::runEditFilter() {
    QPointer<SyncCreateWizard> self(this);
    // The editor receives the current filter and returns a new one; without a result _filter stays
    // unchanged.
    const std::optional<SyncFilterConfig> edited = co_await editSyncFilter(this, _filter);
    if (!self || !edited) co_return;
    _filter = *edited;
    updateFilterSummary();
}

void SyncCreateWizard::setErrorOf(const char* key) {
    // Only the pointer is captured and it is read again on each wording, so key must outlive the
    // error; the callers pass string literals.
    setError(LiveText::wordedBy([key] { return t(key); }));
}

// An empty value clears the text and hides the label, so it takes no room above the buttons.
void SyncCreateWizard::setError(LiveText error) {
    _error = std::move(error);
    _errorLabel->setText(_error.value_or(QString()));
    _errorLabel->setVisible(_error.has_value());
}

// Expects 0 to 2, the indexes of _stepViews. An error already on show is left alone, so callers
// may set one after switching the step.
void SyncCreateWizard::showStep(int step) {
    _step = step;
    _strip->setStep(step);
    // Only the shown step takes room, so that a short step does not scroll.
    for (std::size_t i = 0; i < _stepViews.size(); ++i) _stepViews[i]->setVisible(int(i) == step);
    updateButtons();
}

void SyncCreateWizard::updateButtons() {
    _prev->setVisible(_step > 0);
    _next->setVisible(_step < 2);
    _save->setVisible(_step == 2);
    // The next button is left out because next() tests _saving itself.
    for (QWidget* b : {_cancel, _prev, _save}) b->setEnabled(!_saving);
}

void SyncCreateWizard::updateFilterSummary() { _filterSummary->setText(syncFilterSummary(_filter)); }

void SyncCreateWizard::updatePathSummary() { _pathSummary->setText(syncPathSummary(_localDir->text(), _remoteDir->text())); }

QCoro::Task<bool> runSyncCreateWizard(SyncCreateWizard* wizard) {
    const std::optional<int> code = co_await ui::awaitNasDialog(wizard);
    // Without a result code the wizard is not touched again, and the outcome counts as not saved.
    if (!code) co_return false;
    // Deletion waits for the event loop, so handlers of the wizard that are still on the stack can
    // finish first.
    wizard->deleteLater();
    co_return *code == QDialog::Accepted;
}

// The session is held by reference across the await and must outlive the dialog; the other inputs
// are moved into the wizard. An empty deviceId is allowed, as the wizard then resolves it itself.
QCoro::Task<bool> showSyncCreateWizard(QWidget* parent, ApiSession& session, std::optional<SyncTask> editing, QString deviceId,
                                       QString deviceName) {
    SyncWizardInputs inputs{.editing = std::move(editing), .deviceId = std::move(deviceId), .deviceName = std::move(deviceName),
                            .defaultIntervalMin = syncDefaultIntervalMin(SettingsStore::instance()), .fs = IoSyncFs(),
                            .settings = &SettingsStore::instance()};
    co_return co_await runSyncCreateWizard(new SyncCreateWizard(session, std::move(inputs), parent));
}

}  // namespace nas

#include "moc_sync_create_wizard.cpp"
