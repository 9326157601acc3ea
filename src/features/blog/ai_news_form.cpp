/*
 * Builds the settings form for generated news episodes and carries out its two buttons. The form
 * is made in two halves, and its controls write straight into page members such as _counts, _speed
 * and _planHour. Small edits refresh label texts in place, while changes that alter how controls
 * are built go through redraw(form). Saving packs the members and line edits into one request
 * body, and the reply replaces _settings. Generating first saves silently, then starts an episode
 * and its polling. Both are coroutines that can outlive the page, so they check a QPointer after
 * awaiting.
 */
#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/live_text.h"
#include "core/llm_provider_presets.h"
#include "features/blog/ai_news_page.h"
#include "features/blog/blog_format.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/client.h"
#include "nas_core/api/errors.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/surfaces/nas_divider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace nas::blog {
namespace {

constexpr QColor kAmber{0xF5, 0x9E, 0x0B};

// Returns a box without a parent, so the caller must place it in a layout. The object name goes on
// the switch itself, not on the box. _planCard reaches into the box's layout to change its
// margins, so the row must remain the box's top layout.
QWidget* switchRow(const QString& title, const QString& subtitle, bool on, std::function<void(bool)> onChanged, const char* name) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 4, 0, 4);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(ui::makeLabel(title, 14, QFont::Normal, ui::NasTextColor::onSurface()));
    auto* sub = ui::makeLabel(subtitle, 12, QFont::Normal, ui::NasTextColor::secondary());
    sub->setWrapping(true);
    text->addWidget(sub);
    row->addLayout(text, 1);
    auto* toggle = new ui::NasSwitch(on, std::move(onChanged));
    toggle->setObjectName(QString::fromLatin1(name));
    row->addWidget(toggle);
    return box;
}

QWidget* column(std::initializer_list<QWidget*> parts, int gap) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    for (QWidget* w : parts) layout->addWidget(w);
    return box;
}

// The name becomes the card's object name. The default padding insets the content by 16 on each
// side; a caller whose rows bring their own margins passes zeros.
ui::NasCard* card(QWidget* inner, const char* name, QMargins padding = {16, 16, 16, 16}) {
    auto* c = new ui::NasCard(inner, {}, padding);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Pads with a zero to width two in base ten: 5 gives "05" and 40 gives "40".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Whether the server refused because an episode is being made: its "conflict" code, or its words about making one.
bool isGenerationBusy(const std::exception_ptr& failure) {
    // An exception_ptr hides its type, so rethrowing is how the ApiError is reached. The pointer
    // must hold an exception, since rethrowing a null one is undefined. Other exception types
    // answer false here, which is why _generateNow adds a text check of its own.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        return e.code().contains(QLatin1String("conflict")) || e.errorMessage().contains(QLatin1String("conflict")) ||
               e.errorMessage().contains(QStringLiteral("生成"));
    } catch (...) {
        return false;
    }
}

}  // namespace

// Builds counts, voice and speed, leaving the grid's layout in place for _addConfigSecondHalf to
// append to. The layout type depends on wide, so both calls for one grid must be given the same
// value.
QWidget* AiNewsPage::_configGrid(bool wide) {
    auto* first = column({_countsCard(), _voiceCard(), _speedCard()}, 16);
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("blogConfig"));
    if (wide) {
        auto* row = new QHBoxLayout(grid);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(24);
        // Stretch 1 here and on the second half splits the width evenly; top alignment keeps the
        // shorter column from being stretched to the height of the taller one.
        row->addWidget(first, 1, Qt::AlignTop);
    } else {
        auto* col = new QVBoxLayout(grid);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        col->addWidget(first);
    }
    updateFormLabels();
    return grid;
}

// Needs a grid made by _configGrid, because it takes that widget's existing layout. The cast to
// QBoxLayout holds for the horizontal and the vertical form alike, as both derive from it.
void AiNewsPage::_addConfigSecondHalf(QWidget* grid, bool wide) {
    // Created empty: its text comes from updateFormLabels at the end, once _etaLabel points to it.
    auto* eta = ui::makeLabel({}, 12, QFont::Normal, ui::NasTextColor::secondary());
    eta->setObjectName(QStringLiteral("blogEta"));
    _etaLabel = eta;
    auto* second = column({_apiCard(), _planCard(), _actions()}, 16);
    // Negative spacing draws the time label up to the buttons it belongs to: the column's gap of
    // 16 less 12 leaves about 4.
    static_cast<QVBoxLayout*>(second->layout())->addSpacing(-12);
    second->layout()->addWidget(eta);
    auto* layout = static_cast<QBoxLayout*>(grid->layout());
    if (wide) {
        layout->addWidget(second, 1, Qt::AlignTop);
    } else {
        layout->addWidget(second);
    }
    // Runs again although _configGrid already called it, because this half's label did not exist
    // then. updateActions likewise has to wait until _actions has stored its three widgets.
    updateFormLabels();
    updateActions();
}

QWidget* AiNewsPage::_countsCard() {
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* total = nullptr;
    // _cardTitle hands back the widget showing the total through its last argument. It is kept in
    // _totalLabel so that later count changes can rewrite the text without rebuilding the card.
    layout->addWidget(_cardTitle(nas::tr("blog.counts.title"), nas::tr("blog.total", {{"count", _totalItems()}}), &total));
    _totalLabel = total;
    // Makes one category's row. The key serves as the index into _counts, the source of the label
    // and the suffix of the object names, so its spelling must match the one used in _countsModel.
    auto row = [this](const char* key) {
        auto* box = new QWidget;
        auto* r = new QHBoxLayout(box);
        r->setContentsMargins(0, 1, 0, 1);
        // Whole in either language: a narrow card wraps the name rather than cut it ("Domestic headl…").
        auto* name = ui::makeLabel(blogCategoryLabel(QString::fromLatin1(key)), 14, QFont::Normal, ui::NasTextColor::onSurface());
        name->setObjectName(QStringLiteral("blogCountName_") + QString::fromLatin1(key));
        name->setWrapping(true);
        r->addWidget(name, 1);
        std::vector<ui::NasDropdownItem> items;
        for (int n = 0; n <= 10; ++n) items.push_back({n, countedText(QStringLiteral("blog.count.unit"), n)});
        const QString k = QString::fromLatin1(key);
        // The clamp only picks which entry is shown: a held 14 shows as 10, and _counts keeps its
        // value until the user chooses. A cleared choice counts as 0. The callback copies k
        // because it runs long after this function has returned.
        auto* box2 = new ui::NasDropdown({.initialValue = QVariant(std::clamp<qint64>(_counts.value(k), 0, 10)),
                                          .items = std::move(items),
                                          .onChanged = [this, k](const QVariant& v) { setCount(k, v.isValid() ? v.toLongLong() : 0); }});
        box2->setObjectName(QStringLiteral("blogCount_") + k);
        box2->setFixedWidth(std::max(92, box2->sizeHint().width()));  // the longest count whole, in any language
        r->addWidget(box2);
        return box;
    };
    // These two groups become the left and right columns when wide, and otherwise follow one
    // another in a single column, domestic first.
    const char* domestic[] = {"domesticGeneral", "domesticTech", "domesticAi", "domesticFinance"};
    const char* world[] = {"worldGeneral", "worldTech", "worldAi", "worldFinance"};
    auto* body = new QWidget;
    const bool twoColumns = _wide;  // the card is at least 560 wide only in the wide layout's half or a wide single column
    if (twoColumns) {
        auto* cols = new QHBoxLayout(body);
        cols->setContentsMargins(0, 0, 0, 0);
        cols->setSpacing(24);
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        for (const char* k : domestic) left->addWidget(row(k));
        for (const char* k : world) right->addWidget(row(k));
        cols->addLayout(left, 1);
        cols->addLayout(right, 1);
    } else {
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        for (const char* k : domestic) col->addWidget(row(k));
        for (const char* k : world) col->addWidget(row(k));
    }
    layout->addWidget(body);
    return card(inner, "blogCountsCard");
}

// Updates the total, the estimate and the generation time, which all depend on the counts, without
// redrawing the form, so the dropdown in use stays in place.
void AiNewsPage::setCount(const QString& key, qint64 value) {
    _counts[key] = value;
    updateFormLabels();
}

QWidget* AiNewsPage::_planCard() {
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* switchBox = switchRow(nas::tr("blog.plan.title"), nas::tr("blog.plan.enable"), _planEnabled,
                                [this](bool on) {
                                    _planEnabled = on;
                                    // The time dropdowns receive their callbacks when the card is
                                    // built, depending on _planEnabled, so switching the plan must
                                    // rebuild them.
                                    redraw(form);
                                },
                                "blogPlanSwitch");
    switchBox->layout()->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(switchBox);
    layout->addWidget(new ui::NasDivider);
    auto* timeRow = new QHBoxLayout;
    timeRow->setContentsMargins(16, 8, 16, 8);
    timeRow->addWidget(ui::makeLabel(nas::tr("blog.plan.time"), 14, QFont::Normal, ui::NasTextColor::onSurface()), 1);
    std::vector<ui::NasDropdownItem> hours, minutes;
    for (int h = 0; h < 24; ++h) hours.push_back({h, twoDigits(h)});
    // Minutes are offered in steps of five, from 00 to 55. A held minute between two steps has no
    // entry of its own, so nearestMinuteEntry picks the one to show.
    for (int m = 0; m < 60; m += 5) minutes.push_back({m, twoDigits(m)});
    using Change = std::function<void(const QVariant&)>;
    // With the plan off, the dropdown gets an empty callback and a choice cannot reach _planHour.
    // The held hour is still shown, limited to 0 to 23 so that it matches an entry.
    auto* hour = new ui::NasDropdown({.initialValue = QVariant(std::clamp<qint64>(_planHour, 0, 23)), .items = std::move(hours),
                                      .onChanged = _planEnabled ? Change([this](const QVariant& v) { if (v.isValid()) _planHour = v.toLongLong(); }) : Change()});
    hour->setObjectName(QStringLiteral("blogPlanHour"));
    hour->setFixedWidth(78);
    auto* minute = new ui::NasDropdown({.initialValue = QVariant(nearestMinuteEntry(_planMinute)), .items = std::move(minutes),
                                        .onChanged = _planEnabled ? Change([this](const QVariant& v) { if (v.isValid()) setPlanMinute(v.toLongLong()); }) : Change()});
    minute->setObjectName(QStringLiteral("blogPlanMinute"));
    minute->setFixedWidth(78);
    timeRow->addWidget(hour);
    auto* colon = new QLabel(QStringLiteral(" : "));
    colon->setAlignment(Qt::AlignCenter);
    colon->setFixedWidth(24);
    timeRow->addWidget(colon);
    timeRow->addWidget(minute);
    layout->addLayout(timeRow);
    auto* hint = ui::makeLabel(nas::tr("blog.plan.hint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setWrapping(true);
    hint->setContentsMargins(16, 0, 16, 16);
    layout->addWidget(hint);
    // Zero padding lets the divider reach the card's edges; the switch row, time row and hint each
    // set their own side margins of 16.
    return card(inner, "blogPlanCard", {0, 0, 0, 0});
}

void AiNewsPage::setPlanMinute(qint64 minute) { _planMinute = minute; }

QWidget* AiNewsPage::_speedCard() {
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* value = nullptr;
    layout->addWidget(_cardTitle(nas::tr("blog.speed.title"), nas::tr("blog.speed.value", {{"value", QString::number(_speed, 'f', 1)}}), &value));
    _speedValueLabel = value;
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("blogSpeedSlider"));
    // QSlider holds whole numbers, so the speed is kept in tenths: 5 to 20 stands for 0.5 to 2.0.
    slider->setRange(5, 20);
    // Rounded to the nearest tenth rather than cut off: a speed of 1.26 becomes 12.6 and then 13,
    // whereas a plain cast would give 12.
    slider->setValue(int(std::lround(std::clamp(_speed, 0.5, 2.0) * 10)));
    // Connected only after the range and value are set. Setting the range moves a new slider from
    // 0 to 5, which would otherwise call setSpeed(0.5) and overwrite the held speed.
    connect(slider, &QSlider::valueChanged, this, [this](int v) { setSpeed(v / 10.0); });
    layout->addWidget(slider);
    auto* row = new QHBoxLayout;
    row->addWidget(ui::makeLabel(nas::tr("blog.estimate"), 12, QFont::Normal, ui::NasTextColor::secondary()));
    row->addSpacing(8);
    auto* estimate = ui::makeLabel({}, 14, QFont::DemiBold, ui::NasTextColor::onSurface());
    estimate->setObjectName(QStringLiteral("blogEstimate"));
    _estimateLabel = estimate;
    row->addWidget(estimate, 1);
    layout->addLayout(row);
    return card(inner, "blogSpeedCard");
}

// Runs at each step of a drag, so it changes label texts only; a redraw here would replace the
// slider under the user's hand.
void AiNewsPage::setSpeed(double speed) {
    _speed = speed;
    updateFormLabels();
}

// Until settings have arrived there is no measured time per item, and estimateSeconds gets nullopt
// instead. The result is split into minutes and seconds: 125 becomes 2 and 5.
QString AiNewsPage::_estimate() const {
    const qint64 s = estimateSeconds(_settings ? std::optional<qint64>(_settings->secondsPerItem) : std::nullopt, _totalItems(), _speed);
    return nas::tr("blog.duration", {{"minutes", s / 60}, {"seconds", s % 60}});
}

// May be called at any stage of building: qobject_cast gives null for a label that is not there,
// and that line is skipped. A new text that depends on the counts or the speed belongs here, or it
// will go stale after setCount or setSpeed.
void AiNewsPage::updateFormLabels() {
    if (auto* l = qobject_cast<QLabel*>(_totalLabel.data())) l->setText(nas::tr("blog.total", {{"count", _totalItems()}}));
    if (auto* l = qobject_cast<QLabel*>(_estimateLabel.data())) l->setText(_estimate());
    if (auto* l = qobject_cast<QLabel*>(_etaLabel.data())) l->setText(nas::tr("blog.generate.eta", {{"minutes", generationMinutes(_totalItems())}}));
    if (auto* l = qobject_cast<QLabel*>(_speedValueLabel.data())) l->setText(nas::tr("blog.speed.value", {{"value", QString::number(_speed, 'f', 1)}}));
}

QWidget* AiNewsPage::_apiCard() {
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_cardTitle(nas::tr("blog.api.title")));
    // Shown only when loaded settings say the model is not ready; while _settings is empty nothing
    // is claimed either way.
    if (_settings && !_settings->llmReady) {
        auto* notice = ui::makeLabel(nas::tr("blog.api.notConfigured"), 12, QFont::Normal, ui::NasTextColor::state(kAmber));
        notice->setObjectName(QStringLiteral("blogApiNotConfigured"));
        layout->addWidget(notice);
        layout->addSpacing(4);
    }
    layout->addWidget(switchRow(nas::tr("blog.api.enable"), nas::tr("blog.api.enableHint"), _llmEnabled, [this](bool on) { _llmEnabled = on; }, "blogLlmSwitch"));
    layout->addWidget(switchRow(nas::tr("blog.api.webSearch"), nas::tr("blog.api.webSearchHint"), _webSearch, [this](bool on) { _webSearch = on; },
                                "blogWebSearchSwitch"));
    auto* providerRow = new QHBoxLayout;
    providerRow->addWidget(ui::makeLabel(nas::tr("blog.api.provider"), 12, QFont::Normal, ui::NasTextColor::secondary()));
    providerRow->addSpacing(8);
    std::vector<ui::NasDropdownItem> providers;
    for (const auto& preset : llmProviderPresets()) providers.push_back({preset.id, llmProviderLabel(preset, QStringLiteral("blog.api.custom"))});
    // An invalid or empty choice is ignored, so _apiProvider cannot be blanked from here.
    auto* provider = new ui::NasDropdown({.value = QVariant(_apiProvider), .items = std::move(providers), .onChanged = [this](const QVariant& v) {
                                              if (v.isValid() && !v.toString().isEmpty()) chooseProvider(v.toString());
                                          }});
    provider->setObjectName(QStringLiteral("blogProvider"));
    provider->setFixedWidth(160);
    providerRow->addWidget(provider);
    providerRow->addStretch(1);
    layout->addLayout(providerRow);
    layout->addSpacing(8);

    auto* keyRow = new QHBoxLayout;
    // The three line edits are page members placed into each new card, so typed text survives a
    // redraw. The layout makes them children of the card, so they must be moved out before an old
    // card is destroyed, or Qt deletes them with it.
    _apiKeyController->setPlaceholderText(nas::tr("blog.api.key"));
    _apiKeyController->setEchoMode(_apiKeyVisible ? QLineEdit::Normal : QLineEdit::Password);
    // A layout does not reveal a widget that was explicitly hidden, so the field is shown by hand;
    // the same goes for the base and model fields below.
    _apiKeyController->show();
    keyRow->addWidget(_apiKeyController, 1);
    auto* eye = new ui::NasIconButton(_apiKeyVisible ? ui::NasIcon::visibilityOff : ui::NasIcon::visibility, {},
                                      nas::tr(_apiKeyVisible ? "blog.api.hide" : "blog.api.show"), [this] {
                                          _apiKeyVisible = !_apiKeyVisible;
                                          redraw(form);
                                          // Storing the choice runs detached, so the click does
                                          // not wait for the settings store.
                                          runDetached(_settingsStore.setBool(QStringLiteral("blog.apiKeyVisible"), _apiKeyVisible));
                                      });
    eye->setObjectName(QStringLiteral("blogApiKeyEye"));
    keyRow->addWidget(eye);
    layout->addLayout(keyRow);
    layout->addSpacing(4);
    auto* hint = ui::makeLabel(nas::tr("blog.api.hint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setWrapping(true);
    layout->addWidget(hint);
    layout->addSpacing(8);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    _apiBaseController->setPlaceholderText(nas::tr("blog.api.base"));
    _apiModelController->setPlaceholderText(nas::tr("blog.api.model"));
    _apiBaseController->show();
    _apiModelController->show();
    fields->addWidget(_apiBaseController, 1);
    fields->addWidget(_apiModelController, 1);
    layout->addLayout(fields);
    return card(inner, "blogApiCard");
}

// Passes the current base address, model and web search flag through applyLlmPreset, then writes
// back whatever it leaves in them. The key field is not touched. The redraw is needed because the
// web search switch takes its state from _webSearch when built.
void AiNewsPage::chooseProvider(const QString& id) {
    _apiProvider = id;
    LlmPresetFields fields{_apiBaseController->text(), _apiModelController->text(), _webSearch};
    applyLlmPreset(id, fields);
    _apiBaseController->setText(fields.baseUrl);
    _apiModelController->setText(fields.model);
    _webSearch = fields.webSearch;
    redraw(form);
}

QWidget* AiNewsPage::_actions() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The page is passed as a parameter, not captured: a coroutine copies its parameters into its
    // own frame, while captures would vanish with the temporary lambda at the first suspension.
    // The wrapper also drops the bool that _save returns.
    auto* save = new ui::NasButton(nas::tr("blog.save"), ui::NasButton::Variant::filled, [this] { runDetached([](QPointer<AiNewsPage> p) -> QCoro::Task<void> {
        if (p) co_await p->_save(false);
    }(this)); });
    save->setObjectName(QStringLiteral("blogSave"));
    save->setLeadingIcon(ui::NasIcon::save);
    auto* spinner = new ui::NasSpinner(16, 2);
    spinner->setObjectName(QStringLiteral("blogSaveSpinner"));
    auto* generate = new ui::NasButton(nas::tr("blog.generate.now"), ui::NasButton::Variant::outlined, [this] { runDetached(_generateNow()); });
    generate->setObjectName(QStringLiteral("blogGenerate"));
    generate->setLeadingIcon(ui::NasIcon::autoAwesome);
    row->addWidget(spinner);
    row->addWidget(save);
    row->addWidget(generate);
    row->addStretch(1);
    _saveButton = save;
    _saveSpinner = spinner;
    _generateButton = generate;
    return box;
}

// Called from _save as well as while building, so it returns early if any of the three widgets is
// absent. The spinner takes the place of the save button while _saving is set.
void AiNewsPage::updateActions() {
    if (!_saveButton || !_saveSpinner || !_generateButton) return;
    _saveButton->setEnabled(!formBusy());
    _saveButton->setVisible(!_saving);
    _saveSpinner->setVisible(_saving);
    // Missing settings do not block generating; only loaded settings that report no speech output
    // do.
    _generateButton->setEnabled(!formBusy() && !(_settings && !_settings->ttsAvailable));
}

BlogCounts AiNewsPage::_countsModel() const {
    // A key absent from _counts gives 0, so a misspelt key would silently send no items for that
    // category.
    const auto n = [this](const char* key) { return _counts.value(QString::fromLatin1(key), 0); };
    return {.domesticGeneral = n("domesticGeneral"), .worldGeneral = n("worldGeneral"), .domesticTech = n("domesticTech"),
            .worldTech = n("worldTech"), .domesticAi = n("domesticAi"), .worldAi = n("worldAi"),
            .domesticFinance = n("domesticFinance"), .worldFinance = n("worldFinance")};
}

BlogSettingsBody AiNewsPage::saveBody() const {
    return {.voice = _voice, .speed = _speed, .counts = _countsModel(), .planHour = _planHour, .planMinute = _planMinute,
            .planEnabled = _planEnabled, .apiProvider = _apiProvider, .apiKey = _apiKeyController->text().trimmed(),
            .apiBase = _apiBaseController->text().trimmed(), .apiModel = _apiModelController->text().trimmed(),
            .llmEnabled = _llmEnabled, .webSearch = _webSearch};
}

// Returns whether the server stored the settings, not whether the page still exists: it gives true
// even if the page closed meanwhile, so callers must check their own pointer. With silent set,
// only the success message is left out; failures are still shown.
QCoro::Task<bool> AiNewsPage::_save(bool silent) {
    QPointer<AiNewsPage> self(this);
    QPointer<ui::NasSnackHost> host = snackHost();
    _saving = true;
    updateActions();
    // Taken before the await, so edits made while the request is under way do not change what is
    // sent.
    const BlogSettingsBody body = saveBody();
    const auto client = _session.clientPtr();
    try {
        BlogSettingsResponse stored = co_await client->blogSaveSettings(body);
        if (!self) co_return true;
        _settings = std::move(stored);
        // Cleared before the redraw, so that the rebuilt buttons read the finished state instead
        // of showing the spinner again.
        _saving = false;
        redraw(form | models);
        if (!silent) ui::NasSnack::showOn(host, ui::translated("blog.saved"), {.icon = true});
        co_return true;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self) co_return false;
        _saving = false;
        // A failure refreshes just the buttons and leaves the form and _settings as they were, so
        // the user can try again with the same entries.
        updateActions();
        ui::NasSnack::showOn(host, LiveText::withFailure(QStringLiteral("blog.saveFailed"), failure), {.error = true});
        co_return false;
    }
}

QCoro::Task<void> AiNewsPage::_generateNow() {
    QPointer<AiNewsPage> self(this);
    QPointer<ui::NasSnackHost> host = snackHost();
    // Checked before saving, so a request for no items neither stores settings nor reaches the
    // server.
    if (_totalItems() == 0) {
        ui::NasSnack::showOn(host, ui::translated("blog.generate.noCount"), {.error = true});
        co_return;
    }
    const bool saved = co_await _save(true);
    // Both tests are needed, since _save can report success after the page has gone.
    if (!saved || !self) co_return;
    const BlogGenerateBody body{.counts = _countsModel(), .voice = _voice, .speed = _speed};
    const auto client = _session.clientPtr();
    try {
        const BlogGenerateResponse started = co_await client->blogGenerate(body);
        if (!self) co_return;
        // The new id is set and the earlier status dropped before redrawing and polling, so
        // neither starts from the previous episode's state.
        _pollingId = started.id;
        _pollStatus.reset();
        redraw(progress);
        _startPolling();
        co_await _reloadEpisodes();
        // Only the local host pointer is used after this last await, because the page may have
        // closed during the reload.
        ui::NasSnack::showOn(host, ui::translated("blog.generate.started"));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The second test looks for the same word in failures that are not an ApiError, for which
        // isGenerationBusy answers false.
        if (isGenerationBusy(failure) || errorMessageOf(failure).contains(QStringLiteral("生成")))
            ui::NasSnack::showOn(host, ui::translated("blog.generate.busy"), {.error = true});
        else
            ui::NasSnack::showOn(host, LiveText::withFailure(QStringLiteral("blog.generate.failed"), failure), {.error = true});
    }
}

}  // namespace nas::blog
