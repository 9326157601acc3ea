// The AI settings cards of the analysis itself: the task queue, the GPU preference, the modules and the face engine.
#include "features/photo/intelligence/settings/ai_card_slot.h"
#include "features/photo/intelligence/settings/ai_settings_actions.h"
#include "features/photo/intelligence/settings/ai_settings_texts.h"
#include "features/photo/intelligence/settings/photo_ai_settings_page.h"

#include "core/api_session.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace nas {
namespace {

using nas::t;

// Nine steps of 0.05 from 0.30 put the top of the slider at 0.30 + 9 × 0.05 = 0.75. The slider
// works in whole steps, so these three constants must be changed together.
constexpr double kMatchSimMin = 0.30, kMatchSimStep = 0.05;
constexpr int kMatchSimSteps = 9;
constexpr int kMinVotesMin = 1, kMinVotesMax = 8;
constexpr qint64 kThreadChoices[] = {1, 2, 3, 4, 6, 8};
// 0 is a real choice here, the one that hides nobody, and not a missing value.
constexpr qint64 kHideChoices[] = {0, 3, 5, 10};

// The 6-pixel dot before a queue job: outline for disabled, primary while running, tertiary while idle.
class StatusDot : public QWidget {
public:
    explicit StatusDot(ai_settings::JobStatus status) : _status(status) { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        // Looked up at each paint and not stored, so a repaint after a theme change uses the new
        // colours.
        const ui::NasColorScheme& c = ui::nasTheme(this).colors;
        const QColor color = _status == ai_settings::JobStatus::disabled ? c.outlineVariantResolved()
                             : _status == ai_settings::JobStatus::running ? c.primary
                                                                           : c.tertiaryResolved();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    ai_settings::JobStatus _status;
};

// A 4-pixel progress bar filled to `value` (0..1).
class ValueBar : public QWidget {
public:
    explicit ValueBar(double value) : _value(value) {
        setFixedHeight(4);
        // Also kept as a dynamic property, so the value can be read from the widget without access
        // to the private field.
        setProperty("value", value);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ui::NasColorScheme& c = ui::nasTheme(this).colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The whole width is painted faintly first as the track; the filled part then goes over it
        // in the full colour.
        painter.setBrush(ui::withOpacity(c.primary, 0.15));
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
        // At zero the track alone remains. Otherwise a 200-pixel bar with 0.4 is filled for 80
        // pixels. The value is not limited here: jobRow() has already held it within 0..1.
        if (_value <= 0) return;
        painter.setBrush(c.primary);
        painter.drawRoundedRect(QRectF(0, 0, width() * _value, height()), 2, 2);
    }

private:
    double _value;
};

// A one-line label (always plain text) in a text colour of the theme.
QLabel* named(const QString& text, int pixelSize, ui::NasTextColor color, const QString& objectName = {}) {
    ui::NasElidedLabel* label = ui::makeLabel(text, pixelSize, QFont::Normal, color);
    // Without a name the label's object name is left untouched; the slider rows use this and name
    // their value label afterwards.
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    return label;
}

ui::NasButton* textButton(const QString& label, const QString& objectName, std::function<void()> onPressed) {
    auto* button = new ui::NasButton(label, ui::NasButton::Variant::text, std::move(onPressed));
    button->setObjectName(objectName);
    return button;
}

}  // namespace

// Builds the card from the queue as it is now, so a later change needs a new card. `_settings` is
// read without a test and must be filled before the call; the same holds for the GPU, modules and
// face status builders.
QWidget* PhotoAiSettingsPage::_queueCard() {
    QVBoxLayout* column = nullptr;
    QWidget* card = _card(QStringLiteral("queueCard"), column);
    const PhotoAiQueue& queue = _settings->queue;
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new PhotoIcon(ui::NasIcon::insights, 18, ui::NasTextColor::onSurface()));
    head->addWidget(ui::makeLabel(t("photo.ai.taskProgress"), 14, QFont::DemiBold, ui::NasTextColor::onSurface()), 1);
    // Also true for a queue without jobs, so the note then appears above an empty list.
    if (ai_settings::allJobsDone(queue)) {
        ui::NasElidedLabel* done = ui::makeLabel(t("photo.ai.allDone"), 12, QFont::Normal, ui::NasTextColor::secondary());
        done->setObjectName(QStringLiteral("queueAllDone"));
        head->addWidget(done);
    }
    // Left enabled while an action runs: a press then does nothing.
    const bool paused = queue.paused;
    const QString pauseLabel = t(paused ? "photo.ai.resume" : "photo.ai.pause");
    head->addWidget(textButton(pauseLabel, QStringLiteral("queuePause"), [this, paused, pauseLabel] {
        // `paused` is the state the label was made from, and the request asks for its opposite. As
        // a captured copy it keeps the press in line with the words on the button, even if
        // `_settings` has changed since.
        startAction(pauseLabel, [paused](const ApiClient& api) { return opMessage(api.photoAiQueuePause({.paused = !paused})); });
    }));
    auto* refresh = new ui::NasRefreshButton([this] { runDetached(_refreshAsked()); }, 18);
    refresh->setObjectName(QStringLiteral("queueRefresh"));
    head->addWidget(refresh);
    column->addLayout(head);
    if (paused) {
        ui::NasElidedLabel* note = ui::makeLabel(t("photo.ai.paused"), 12, QFont::Normal, ui::NasTextColor::danger());
        note->setObjectName(QStringLiteral("queuePaused"));
        column->addWidget(note);
    }
    ui::NasElidedLabel* hint = ui::makeLabel(t("photo.ai.queueHint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setWrapping(true);
    column->addWidget(hint);
    for (const PhotoAiQueueJob& job : queue.jobs) column->addWidget(_queueRow(job));
    return card;
}

QWidget* PhotoAiSettingsPage::_queueRow(const PhotoAiQueueJob& job) {
    // Name, status, count and bar come from this one worked-out view; the raw job is used below
    // just for its detail text.
    const ai_settings::JobRow view = ai_settings::jobRow(job);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("queueJob"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(new StatusDot(view.status), 0, Qt::AlignVCenter);
    line->addWidget(named(view.name, 13, ui::NasTextColor::onSurface(), QStringLiteral("jobLabel")));
    line->addWidget(named(view.statusLabel, 12, ui::NasTextColor::secondary(), QStringLiteral("jobStatus")));
    line->addStretch(1);
    line->addWidget(named(view.countText, 12, ui::NasTextColor::onSurface(), QStringLiteral("jobCount")));
    column->addLayout(line);
    if (!job.detail.isEmpty()) {
        QLabel* detail = named(job.detail, 11, ui::NasTextColor::secondary(), QStringLiteral("jobDetail"));
        // Lines the detail up with the job name: 6 pixels of dot and 8 of spacing make the 14 of
        // indent.
        detail->setContentsMargins(14, 0, 0, 0);
        column->addWidget(detail);
    }
    auto* bar = new ValueBar(view.bar);
    bar->setObjectName(QStringLiteral("jobBar"));
    column->addWidget(bar);
    return row;
}

QWidget* PhotoAiSettingsPage::_gpuCard() {
    QVBoxLayout* column = nullptr;
    QWidget* card = _card(QStringLiteral("gpuCard"), column);
    // _save() gets a change with one field set, so a switch passes on its own setting and no
    // other. The similar, pet and auto-hide controls work the same way.
    auto* toggle = new ui::NasSwitch(_settings->config.gpuPrefer, [this](bool on) { runDetached(_save({.gpuPrefer = on})); });
    toggle->setObjectName(QStringLiteral("gpuSwitch"));
    column->addWidget(_titleRow(t("photo.ai.gpu"), t("photo.ai.gpuHint"), toggle));
    return card;
}

// Lays out three parts: the master switch with the resets of single kinds, the similar-photo row
// with its own progress and reset, and the pet switch. The switches show the configuration read
// last, while the similar-photo texts mix queue counts with progress percentages.
QWidget* PhotoAiSettingsPage::_modulesCard() {
    QVBoxLayout* column = nullptr;
    QWidget* card = _card(QStringLiteral("modulesCard"), column);
    const PhotoAiConfig& config = _settings->config;

    auto* masterControls = new QWidget;
    auto* controls = new QHBoxLayout(masterControls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    auto* start = new ui::NasIconButton(ui::NasIcon::playArrow, {.box = 32, .iconSize = 20, .radius = 16}, t("photo.ai.startAll"),
                                        [this] { runDetached(_queueScan()); });
    start->setObjectName(QStringLiteral("startAll"));
    controls->addWidget(gated(start));
    // Shows off as soon as one of the four base modules is off. The similar and pet settings have
    // switches of their own and do not count here.
    auto* master = new ui::NasSwitch(ai_settings::baseModulesOn(config), [this](bool on) { runDetached(_setAiMaster(on)); });
    master->setObjectName(QStringLiteral("masterSwitch"));
    controls->addWidget(master);
    column->addWidget(_titleRow(t("photo.ai.master"), t("photo.ai.masterHint"), masterControls));

    auto* resets = new QHBoxLayout;
    resets->setSpacing(4);
    resets->addWidget(ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.ai.resetKind")));
    // The first part is the kind sent to the server and ends the object name, the second is the
    // text key of the label. They need not match: "place" is labelled with the "base" text.
    const std::pair<const char*, const char*> kinds[] = {{"place", "photo.ai.kind.base"}, {"activity", "photo.ai.kind.activity"}, {"ocr", "photo.ai.kind.ocr"}};
    for (const auto& [kind, labelKey] : kinds) {
        // An own string for the closure, which runs long after the loop variables are gone.
        const QString kindText = QLatin1String(kind);
        resets->addWidget(gated(textButton(t(labelKey), QStringLiteral("reset:") + kindText, [this, kindText] {
            startAction(t("photo.ai.reset"), [kindText](const ApiClient& api) { return opMessage(api.photoAiReset({.kind = kindText})); });
        })));
    }
    resets->addStretch(1);
    column->addLayout(resets);

    // The counts come from the queue job but the percentage from the progress record. With 30 of
    // 120 done and a scan at 25, the suffix receives 30, 120 and 25; without such a job the title
    // has no suffix.
    const ai_settings::JobCounts similar = ai_settings::jobCounts(_settings->queue, QStringLiteral("similar"));
    const qint64 scan = _settings->progress.similarScan;
    const QString similarTitle = t("photo.ai.enableSimilar") + ai_settings::progressSuffix(scan, similar);
    // The hint names both the scan and the compare percentage, and unlike the title it does so
    // even when there is nothing to count.
    const QString similarHint = t("photo.ai.sub.similar") + QStringLiteral(" · ") +
                                nas::tr(QStringLiteral("photo.ai.scanCompare"), {{QStringLiteral("scan"), QString::number(scan)},
                                                                                {QStringLiteral("compare"), QString::number(_settings->progress.similarCompare)}});
    auto* similarControls = new QWidget;
    auto* similarLine = new QHBoxLayout(similarControls);
    similarLine->setContentsMargins(0, 0, 0, 0);
    similarLine->setSpacing(8);
    similarLine->addWidget(gated(textButton(t("photo.ai.reset"), QStringLiteral("reset:similar"), [this] {
        startAction(t("photo.ai.reset"), [](const ApiClient& api) { return opMessage(api.photoAiReset({.kind = QStringLiteral("similar")})); });
    })));
    auto* similarSwitch = new ui::NasSwitch(config.similarEnabled, [this](bool on) { runDetached(_save({.similarEnabled = on})); });
    similarSwitch->setObjectName(QStringLiteral("similarSwitch"));
    similarLine->addWidget(similarSwitch);
    QWidget* similarRow = _titleRow(similarTitle, similarHint, similarControls);
    similarRow->setObjectName(QStringLiteral("similarRow"));
    column->addWidget(similarRow);

    auto* pet = new ui::NasSwitch(config.petEnabled, [this](bool on) { runDetached(_save({.petEnabled = on})); });
    pet->setObjectName(QStringLiteral("petSwitch"));
    column->addWidget(_titleRow(t("photo.ai.enablePet"), t("photo.ai.sub.pet"), pet));
    return card;
}

// The part of the face card that follows every re-read: progress, backfill and the auto-hide choice.
QWidget* PhotoAiSettingsPage::_faceStatus() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const ai_settings::JobCounts faces = ai_settings::jobCounts(_settings->queue, QStringLiteral("face"));
    auto* head = new QHBoxLayout;
    head->addWidget(ui::makeLabel(t("photo.ai.faceSection"), 14, QFont::DemiBold, ui::NasTextColor::onSurface()), 1);
    // Formatted here and not through progressSuffix(), so the header shows 0 of 0 where that
    // function would return nothing. The shared text is made to follow a title and starts with a
    // space, which trimmed() removes as it stands alone here.
    head->addWidget(named(nas::tr(QStringLiteral("photo.ai.progressDoneTotal"), {{QStringLiteral("done"), QString::number(faces.done)},
                                                                                     {QStringLiteral("total"), QString::number(faces.total)},
                                                                                     {QStringLiteral("percent"), QString::number(_settings->progress.face)}})
                                   .trimmed(),
                          12, ui::NasTextColor::secondary(), QStringLiteral("faceProgress")));
    column->addLayout(head);
    column->addWidget(new PhotoDivider);

    auto* backfill = new ui::NasButton(t("photo.ai.backfillRun"), ui::NasButton::Variant::outlined, [this] { runDetached(_backfillFaces()); });
    backfill->setObjectName(QStringLiteral("backfillRun"));
    column->addWidget(_titleRow(t("photo.ai.backfillTitle"), t("photo.ai.backfillHint"), gated(backfill)));
    column->addWidget(new PhotoDivider);

    std::vector<ui::NasDropdownItem> hideItems;
    // Each count becomes an entry with the number as its value: 0 reads as "hide none", while 3, 5
    // and 10 are filled into the "fewer than" text.
    for (const qint64 count : kHideChoices)
        hideItems.push_back({QVariant(count), count == 0 ? t("photo.ai.hideNone")
                                                         : nas::tr(QStringLiteral("photo.ai.hideLess"), {{QStringLiteral("count"), QString::number(count)}})});
    auto* hide = new ui::NasDropdown({.value = QVariant(_settings->config.faceMinShowCount), .items = hideItems, .onChanged = [this](const QVariant& v) {
                                          // An invalid value would convert to 0, which is the
                                          // choice to hide nobody, and would be saved as such.
                                          if (v.isValid()) runDetached(_save({.faceMinShowCount = v.toLongLong()}));
                                      }});
    hide->setObjectName(QStringLiteral("autoHide"));
    hide->setFixedWidth(160);
    column->addWidget(_titleRow(t("photo.ai.autoHide"), t("photo.ai.autoHideHint"), hide));
    return box;
}

// Joins the status part, handed in by the caller, with a newly built tuning part. Adding `status`
// to the layout makes the card its parent, so it is deleted with the card unless it is taken out
// before.
QWidget* PhotoAiSettingsPage::_faceCard(QWidget* status) {
    QVBoxLayout* column = nullptr;
    QWidget* card = _card(QStringLiteral("faceCard"), column);
    column->addWidget(status);
    column->addWidget(new PhotoDivider);
    column->addWidget(_faceTuning());
    return card;
}

// Built once per load: the sliders and the thread choice hold edits that the periodic re-read must not undo.
QWidget* PhotoAiSettingsPage::_faceTuning() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->addWidget(ui::makeLabel(t("photo.ai.faceTuning"), 14, QFont::DemiBold, ui::NasTextColor::onSurface()), 1);
    // Slider and thread changes stay in the page's members until this button is pressed; nothing
    // is sent while the user drags.
    head->addWidget(gated(textButton(t("photo.ai.save"), QStringLiteral("tuningSave"), [this] {
        // The three values are copied at the press, so moving a slider while the request is under
        // way does not change what is sent.
        const PhotoAiTuningBody body{_matchSim, _minVotes, _threads};
        startAction(t("photo.ai.save"), [body](const ApiClient& api) { return opMessage(api.photoFaceTuning(body)); });
    })));
    column->addLayout(head);
    ui::NasElidedLabel* hint = ui::makeLabel(t("photo.ai.faceTuningHint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setWrapping(true);
    column->addWidget(hint);

    // A title with its value at the right, a hint, then the slider.
    auto sliderRow = [&](const char* titleKey, const char* hintKey, const QString& value, QSlider* slider, QLabel*& valueLabel) {
        auto* line = new QHBoxLayout;
        line->addWidget(ui::makeLabel(t(titleKey), 13, QFont::Medium, ui::NasTextColor::onSurface()), 1);
        // The label goes back through the reference parameter, so the caller can name it and
        // connect the slider to it.
        valueLabel = named(value, 13, ui::NasTextColor::onSurface());
        line->addWidget(valueLabel);
        column->addLayout(line);
        column->addWidget(ui::makeLabel(t(hintKey), 12, QFont::Normal, ui::NasTextColor::secondary()));
        column->addWidget(slider);
    };

    auto* matchSlider = new QSlider(Qt::Horizontal);
    matchSlider->setObjectName(QStringLiteral("matchSimSlider"));
    matchSlider->setRange(0, kMatchSimSteps);
    // The inverse of the conversion in the handler below: 0.55 gives (0.55 - 0.30) / 0.05 = 5.
    // Rounding absorbs the small error of binary fractions, which plain truncation could turn into
    // 4. A stored 0.92 gives 12 and is held at 9.
    matchSlider->setValue(std::clamp(int(std::lround((_matchSim - kMatchSimMin) / kMatchSimStep)), 0, kMatchSimSteps));
    QLabel* matchValue = nullptr;
    sliderRow("photo.ai.matchSim", "photo.ai.matchSimHint", QString::number(_matchSim, 'f', 2), matchSlider, matchValue);
    matchValue->setObjectName(QStringLiteral("matchSimValue"));
    // Connected after the start value is set, so holding an out-of-range value at the end of the
    // slider does not alter `_matchSim`: a stored 0.92 is still shown and saved until the user
    // moves the slider.
    connect(matchSlider, &QSlider::valueChanged, matchValue, [this, matchValue](int step) {
        // Step 7 gives 0.30 + 0.35 = 0.65. Rounding to hundredths removes the binary remainder, so
        // the number sent agrees with the two decimals on the label.
        _matchSim = std::round((kMatchSimMin + step * kMatchSimStep) * 100) / 100;
        matchValue->setText(QString::number(_matchSim, 'f', 2));
    });

    auto* votesSlider = new QSlider(Qt::Horizontal);
    votesSlider->setObjectName(QStringLiteral("minVotesSlider"));
    votesSlider->setRange(kMinVotesMin, kMinVotesMax);
    // Limited while still 64 bits wide, so the conversion to int cannot overflow. A stored 12 puts
    // the slider at 8, but `_minVotes` keeps 12 until the slider moves, as the handler is
    // connected later.
    votesSlider->setValue(int(std::clamp<qint64>(_minVotes, kMinVotesMin, kMinVotesMax)));
    QLabel* votesValue = nullptr;
    sliderRow("photo.ai.minVotes", "photo.ai.minVotesHint", QString::number(_minVotes), votesSlider, votesValue);
    votesValue->setObjectName(QStringLiteral("minVotesValue"));
    connect(votesSlider, &QSlider::valueChanged, votesValue, [this, votesValue](int votes) {
        _minVotes = votes;
        votesValue->setText(QString::number(votes));
    });

    std::vector<ui::NasDropdownItem> threadItems;
    for (const qint64 n : kThreadChoices) threadItems.push_back({QVariant(n), QString::number(n)});
    // Uses `initialValue`, where the auto-hide dropdown uses `value`: this choice is an unsaved
    // edit held in `_threads`, not a setting shown from the last read.
    auto* threads = new ui::NasDropdown({.initialValue = QVariant(_threads), .items = threadItems, .onChanged = [this](const QVariant& v) {
                                             if (v.isValid()) _threads = v.toLongLong();
                                         }});
    threads->setObjectName(QStringLiteral("threads"));
    threads->setFixedWidth(100);
    column->addWidget(_titleRow(t("photo.ai.threads"), t("photo.ai.threadsHint"), threads));

    // One row per maintenance button. `call` points to the client method to run, which fits since
    // these methods take no arguments and share one answer type.
    struct Maintenance {
        const char* labelKey;
        ui::NasIcon icon;
        QCoro::Task<PhotoAiOpResponse> (ApiClient::*call)() const;
    };
    // The null entry marks the button that does not go straight to the client but through
    // _resetAllFaces(). A row added without a method would end up there as well.
    const Maintenance buttons[] = {{"photo.ai.rescanMissing", ui::NasIcon::manageSearch, &ApiClient::photoFaceRescanMissing},
                                   {"photo.ai.mergeSimilar", ui::NasIcon::mergeType, &ApiClient::photoFaceMergeSimilar},
                                   {"photo.ai.resetAll", ui::NasIcon::deleteForever, nullptr},
                                   {"photo.ai.purge", ui::NasIcon::sweep, &ApiClient::photoFacePurge}};
    auto* flow = new QWidget;
    auto* flowLayout = new ui::NasFlowLayout(8, flow);
    for (const Maintenance& m : buttons) {
        const QString label = t(m.labelKey);
        std::function<void()> press;
        if (!m.call) {
            press = [this] { runDetached(_resetAllFaces()); };
        } else {
            // The method pointer is copied into the closure, because `m` refers to a local array
            // that is gone by the time the button is pressed.
            press = [this, label, call = m.call] {
                startAction(label, [call](const ApiClient& api) { return opMessage((api.*call)()); });
            };
        }
        auto* button = new ui::NasButton(label, ui::NasButton::Variant::outlined, std::move(press));
        button->setLeadingIcon(m.icon);
        // Named after the text key and not the translated label, so the name is the same in every
        // language, for example "maintenance:photo.ai.purge".
        button->setObjectName(QStringLiteral("maintenance:") + QLatin1String(m.labelKey));
        flowLayout->addWidget(gated(button));
    }
    column->addWidget(flow);
    return box;
}

}  // namespace nas
