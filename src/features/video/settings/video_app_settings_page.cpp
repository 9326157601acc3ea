/*
 * Shows and edits the video server settings: a load reads the libraries and two groups of settings
 * into _libraries and _form, and rebuild() makes the widgets from them. Entries write straight
 * into _form, so it holds what the user typed; saving sends it in two requests and loads again.
 * The coroutines run detached and hold a QPointer to the page, which they test before touching the
 * page after a wait. _saving, _testingTmdb and _testingSubs keep their actions from starting
 * twice, and refreshBusy() carries them to the buttons.
 */
#include "features/video/settings/video_app_settings_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/video/settings/video_task_panel.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

QWidget* column(QWidget* parent = nullptr, int spacing = 10) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

// Only for boxes whose layout is a QVBoxLayout, such as those from column(); the cast is not
// checked.
QVBoxLayout* rowsOf(QWidget* box) { return static_cast<QVBoxLayout*>(box->layout()); }

// An entry field bound to a text of the form; `secret` masks it.
QLineEdit* entry(const char* name, QString* value, bool secret) {
    auto* edit = new QLineEdit(*value);
    edit->setObjectName(QString::fromLatin1(name));
    if (secret) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhHiddenText);
    }
    // The field writes through the bare pointer, so the text must outlive the field; _load()
    // assigns a new form into the same _form, which leaves the address valid. textEdited fires for
    // the user's typing and not for setText().
    QObject::connect(edit, &QLineEdit::textEdited, edit, [value](const QString& text) { *value = text; });
    return edit;
}

// A label above a control, with an optional help line below.
QWidget* labelled(const QString& label, QWidget* control, const QString& help = {}) {
    QWidget* box = column(nullptr, 3);
    rowsOf(box)->addWidget(ui::makeLabel(label, 13, QFont::Normal, ui::NasTextColor::onSurface()));
    rowsOf(box)->addWidget(control);
    if (!help.isEmpty()) {
        auto* hint = ui::makeLabel(help, 12, QFont::Normal, ui::NasTextColor::secondary());
        hint->setWrapping(true);
        rowsOf(box)->addWidget(hint);
    }
    return box;
}

// The returned row has no parent, so the caller must put it in a layout. The object name goes on
// the switch itself, not on the row, and the texts take the free width so that the switch sits at
// the far edge.
QWidget* switchRow(const char* name, const QString& title, const QString& subtitle, bool on, std::function<void(bool)> changed) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::makeLabel(title, 14, QFont::Normal, ui::NasTextColor::onSurface()));
    if (!subtitle.isEmpty()) {
        auto* hint = ui::makeLabel(subtitle, 12, QFont::Normal, ui::NasTextColor::secondary());
        hint->setWrapping(true);
        texts->addWidget(hint);
    }
    row->addLayout(texts, 1);
    auto* toggle = new ui::NasSwitch(on, std::move(changed));
    toggle->setObjectName(QString::fromLatin1(name));
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return box;
}

// A choice that keeps a stored value it does not know: it is listed as it is, and sent back unless another is picked.
ui::NasDropdown* choice(const char* name, std::vector<ui::NasDropdownItem> items, const QVariant& current, std::function<void(const QVariant&)> set) {
    // With a stored "vaapi" and no such item, `known` is false and the list gains an entry with
    // "vaapi" as both value and label; without it the stored value would have no item to stand for
    // it.
    const bool known = std::any_of(items.begin(), items.end(), [&](const ui::NasDropdownItem& item) { return item.value == current; });
    if (!known) items.push_back({current, current.toString()});
    auto* box = new ui::NasDropdown({.initialValue = current, .items = std::move(items), .onChanged = [set = std::move(set)](const QVariant& v) {
                                         // An invalid variant is dropped: its toString() is empty
                                         // and its toLongLong() is 0, and either would overwrite
                                         // the setting in the form.
                                         if (v.isValid()) set(v);
                                     }, .expanded = true});
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

std::vector<ui::NasDropdownItem> languageItems() {
    std::vector<ui::NasDropdownItem> items;
    for (const auto& [value, shown] : videoLanguageChoices()) items.push_back({value, shown});
    return items;
}

QHBoxLayout* rightAligned(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    // The stretch in front takes up the free width and pushes the widgets to the far end, in the
    // order given.
    row->addStretch(1);
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
}

}  // namespace

// Every id not named here, a missing one included, gets the xunlei label.
QString _subSourceLabel(const QString& id) {
    if (id == QLatin1String("jav")) return t("video.sub.src.jav");
    if (id == QLatin1String("assrt")) return t("video.sub.src.assrt");
    if (id == QLatin1String("openSub")) return t("video.sub.src.openSub");
    return t("video.sub.src.xunlei");
}

// Builds one row of the source test from one result object: icon, source name, then message and
// latency. The check mark needs `ok` to be true; without it the row counts as failed.
QWidget* _subSourceResult(const Json& result) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("videoSubResult"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    const bool ok = lenient::isTrue(result, "ok");
    row->addWidget(new ui::NasIconView(ok ? ui::NasIcon::checkCircle : ui::NasIcon::errorOutline, 18,
                                       ok ? ui::NasTextColor(QColor(0xFF22C55E)) : ui::NasTextColor::danger()));
    auto* name = ui::makeLabel(_subSourceLabel(lenient::textOr(result, "id", QString())), 13, QFont::DemiBold, ui::NasTextColor::onSurface());
    name->setFixedWidth(120);
    name->setObjectName(QStringLiteral("source"));
    row->addWidget(name);
    // A failed source's reason is the server's words, told as its.
    const QString message = lenient::textOr(result, "message", QString()).trimmed();
    auto* text = ui::makeLabel((ok || message.isEmpty() ? message : serverSaid(message)) + QStringLiteral(" · ") +
                                   QString::number(lenient::wholeOrZero(result, "latencyMs")) + QStringLiteral(" ms"),
                               12, QFont::Normal, ui::NasTextColor::secondary());
    text->setObjectName(QStringLiteral("text"));
    row->addWidget(text, 1);
    return box;
}

VideoAppSettingsPage::VideoAppSettingsPage(ApiSession& session, QWidget* parent, std::chrono::milliseconds taskPoll)
    : QWidget(parent), _session(session) {
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoAppSettingsPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _panel = new VideoTaskPanel(this, session, taskPoll);
    // The load comes last because its first step, rebuild(), adds to _column, and the form view
    // and the later steps need _panel.
    runDetached(_load());
}

// Reads everything afresh and shows the loading view, then the error view or the form. Loads may
// overlap, for instance one from a library switch and one from a save; each takes a ticket, and
// one that is no longer the newest drops its result. A load that succeeds replaces the whole form,
// entries not yet saved included. Task list and statistics follow only after the form is shown.
QCoro::Task<void> VideoAppSettingsPage::_load() {
    QPointer<VideoAppSettingsPage> self(this);
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    rebuild();
    // The shared pointer keeps the client alive until the coroutine ends, even when the page or
    // the session lets go of it.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<VideoLibraryListResponse> listing = client->videoLibraryList();
        VideoLibraryListResponse libraries = co_await std::move(listing);
        QCoro::Task<VideoTmdbSettings> readingTmdb = client->videoTmdbSettingsGet();
        const VideoTmdbSettings tmdb = co_await std::move(readingTmdb);
        QCoro::Task<Json> readingSettings = client->videoSettingsGet();
        const Json settings = co_await std::move(readingSettings);
        // The form is built in a local before anything is stored, so a value of the wrong kind
        // throws into the catch below and leaves _libraries and _form as they were.
        VideoAppSettingsForm form = VideoAppSettingsForm::fromServer(tmdb, settings);
        // `self` is tested first: once the page is gone, _loads is gone with it.
        if (!self || !_loads.isLatest(ticket)) co_return;
        _libraries = std::move(libraries.items);
        _form = std::move(form);
        _loading = false;
        rebuild();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_loads.isLatest(ticket)) co_return;
        _error = failure;
        _loading = false;
        rebuild();
        co_return;
    }
    // From here on the form stays up: these two reads are outside the try, and a statistics
    // failure returned as text is told in a snack.
    QCoro::Task<void> tasks = _panel->_loadTasks();
    co_await std::move(tasks);
    if (!self) co_return;
    QCoro::Task<LiveText> stats = _panel->_loadStats();
    const LiveText failure = co_await std::move(stats);
    if (self && failure) ui::NasSnack::show(this, failure, true);
}

// Sends the whole form, whichever save button was pressed: first the scraping settings, then the
// subtitle and transcoding ones. The order matters on failure, as a failed first request keeps the
// second from being sent, while a failed second one comes after the first was already accepted.
// After a failed request nothing is reloaded, so the entries stay as typed.
QCoro::Task<void> VideoAppSettingsPage::_saveServer() {
    if (_saving) co_return;
    QPointer<VideoAppSettingsPage> self(this);
    // The snack host is looked up before the first wait, so the outcome can still be shown there
    // when the page has been closed meanwhile.
    QPointer<ui::NasSnackHost> snacks(ui::NasSnackHost::of(this));
    const std::optional<VideoTmdbSettingsBody> tmdb = _form.tmdbBody();
    if (!tmdb) {
        // NaN or infinity would reach the server as null or fail there; the user fixes the field first.
        ui::NasSnack::show(this, ui::translated("video.scrape.minScoreInvalid"));
        co_return;
    }
    // Both bodies are taken before the requests go out; text typed while they run is not part of
    // this save.
    const Json settings = _form.settingsBody();
    _saving = true;
    refreshBusy();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<VideoTmdbSettings> savingTmdb = client->videoTmdbSettingsSet(*tmdb);
        co_await std::move(savingTmdb);
        QCoro::Task<Json> savingSettings = client->videoSettingsSet(settings);
        co_await std::move(savingSettings);
        if (snacks) ui::NasSnack::showOn(snacks, ui::translated("video.scrape.saved"));
        if (self) {
            QCoro::Task<void> reloading = _load();
            co_await std::move(reloading);
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (snacks) ui::NasSnack::showOn(snacks, LiveText(failure));
    }
    if (!self) co_return;
    // The flag falls only after the reload, so the save buttons that rebuild() makes during it
    // start out disabled.
    _saving = false;
    refreshBusy();
}

// Tests the key as it stands in the field, saved or not.
QCoro::Task<void> VideoAppSettingsPage::_testTmdb() {
    if (_testingTmdb) co_return;
    QPointer<VideoAppSettingsPage> self(this);
    QPointer<ui::NasSnackHost> snacks(ui::NasSnackHost::of(this));
    _testingTmdb = true;
    refreshBusy();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        const Json body{{"apiKey", _form.apiKey.trimmed().toStdString()}};
        QCoro::Task<Json> testing = client->videoTmdbTest(body);
        const Json answer = co_await std::move(testing);
        // The outcome in the client's words, the server's own after them; a refused key is told as a failure, an
        // answer without a verdict as a finished test.
        const auto ok = answer.find("ok");
        // Three outcomes: a boolean `ok` gives true or false, anything else leaves the optional
        // empty, and an empty optional equals neither true nor false in the comparisons below.
        const std::optional<bool> works = ok != answer.end() && ok->is_boolean() ? std::optional<bool>(ok->get<bool>()) : std::nullopt;
        // With `ok` false, message "bad key" and 85 ms, the text is the testFailed sentence
        // followed by the server's message, without the time. With `ok` true it is the testOk
        // sentence and "(85 ms)", and the message is dropped. With no verdict, both the time and
        // the message follow testDone.
        const auto text = [works, message = lenient::textOr(answer, "message", QString()).trimmed(), latency = lenient::wholeOrZero(answer, "latencyMs")] {
            const QString ms = QStringLiteral(" (%1 ms)").arg(latency);
            if (works == true) return nas::tr(QStringLiteral("video.tmdb.testOk")) + ms;
            const QString sentence = works == false ? nas::tr(QStringLiteral("video.tmdb.testFailed")) : nas::tr(QStringLiteral("video.tmdb.testDone")) + ms;
            return message.isEmpty() ? sentence : afterSentence(sentence, serverSaid(message));
        };
        if (snacks) ui::NasSnack::showOn(snacks, text, {.error = works == false, .icon = works == true});
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (snacks) ui::NasSnack::showOn(snacks, LiveText(failure));
    }
    if (!self) co_return;
    _testingTmdb = false;
    refreshBusy();
}

// Tests the subtitle sources with the token and key from the fields, saved or not, and keeps the
// answers in _subResults, which outlives a rebuild. The old results are cleared before the
// request, so a failed test leaves no rows.
QCoro::Task<void> VideoAppSettingsPage::_testSubtitleSources() {
    if (_testingSubs) co_return;
    QPointer<VideoAppSettingsPage> self(this);
    QPointer<ui::NasSnackHost> snacks(ui::NasSnackHost::of(this));
    _testingSubs = true;
    _subResults.reset();
    redrawSubResults();
    refreshBusy();
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        const Json body{{"assrtToken", _form.assrtToken.trimmed().toStdString()}, {"openSubtitlesKey", _form.openSubtitlesKey.trimmed().toStdString()}};
        QCoro::Task<Json> testing = client->videoSubtitleSourcesTest(body);
        const Json answer = co_await std::move(testing);
        if (self) {
            std::vector<Json> results;
            // The list is taken only from an object's `sources` array, and entries that are no
            // objects are skipped; an answer without such an array stores an empty list, which
            // draws no rows.
            const auto sources = answer.is_object() ? answer.find("sources") : answer.end();
            if (answer.is_object() && sources != answer.end() && sources->is_array())
                for (const Json& entry : *sources)
                    if (entry.is_object()) results.push_back(entry);
            _subResults = std::move(results);
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (snacks) ui::NasSnack::showOn(snacks, LiveText::withFailure(QStringLiteral("video.sub.testFailed"), failure));
    }
    if (!self) co_return;
    _testingSubs = false;
    // The body may have been rebuilt during the wait; both calls work on the widgets that exist
    // now.
    redrawSubResults();
    refreshBusy();
}

// `on` is the state wanted. The switch is not moved here: on success the reload draws what the
// server now holds, on failure the row keeps its old state and a snack tells why. `library` is a
// copy because the reload replaces _libraries.
QCoro::Task<void> VideoAppSettingsPage::_toggleAutoSubtitle(VideoLibraryItem library, bool on) {
    QPointer<VideoAppSettingsPage> self(this);
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        VideoLibraryFlagsBody body;
        body.id = library.id;
        body.autoSubtitle = on;
        QCoro::Task<VideoLibraryItem> sending = client->videoLibraryFlags(body);
        co_await std::move(sending);
        if (!self) co_return;
        QCoro::Task<void> reloading = _load();
        co_await std::move(reloading);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure));
    }
}

// Asks the server to fetch subtitles for one library, then refreshes only the panel's task list;
// the form and its entries are left alone. If the page is closed meanwhile, the snack still
// appears as long as its host exists.
QCoro::Task<void> VideoAppSettingsPage::_fetchSubtitles(VideoLibraryItem library) {
    QPointer<VideoAppSettingsPage> self(this);
    QPointer<ui::NasSnackHost> snacks(ui::NasSnackHost::of(this));
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        const Json body{{"id", library.id.toStdString()}};
        QCoro::Task<Json> fetching = client->videoSubtitleFetchLibrary(body);
        co_await std::move(fetching);
        if (snacks) ui::NasSnack::showOn(snacks, ui::translated("video.sub.fetchDone"));
        if (self) {
            QCoro::Task<void> tasks = _panel->_loadTasks();
            co_await std::move(tasks);
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (snacks) ui::NasSnack::showOn(snacks, LiveText(failure));
    }
}

// Replaces the whole body by the view that fits the state: loading wins over an error, and an
// error over the form. It also runs on a language change, which loses no entry, because the fields
// are filled again from _form.
void VideoAppSettingsPage::rebuild() {
    if (_body) ui::discardWidget(_body);
    // The results box belonged to the old body; a stale pointer here would send redrawSubResults()
    // to a discarded widget.
    _subResultsBox = nullptr;
    if (_loading) {
        _body = new ui::NasLoading;
    } else if (_error) {
        QPointer<VideoAppSettingsPage> self(this);
        // The retry label is fixed text, as on the area's other error views.
        _body = new ui::NasErrorState(*_error, [self] { if (self) runDetached(self->_load()); }, nas::tr(QStringLiteral("common.retry")));
        _body->setObjectName(QStringLiteral("videoAppSettingsError"));
    } else {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        QWidget* content = column(nullptr, 12);
        rowsOf(content)->setContentsMargins(16, 12, 16, 24);
        rowsOf(content)->addWidget(_panel->_tasksPanel(_libraries));
        rowsOf(content)->addWidget(_section("video.scrape.group"));
        rowsOf(content)->addWidget(_scrapeSection());
        rowsOf(content)->addWidget(_subtitleSection());
        rowsOf(content)->addWidget(_section("video.transcode.group"));
        rowsOf(content)->addWidget(_transcodeSection());
        rowsOf(content)->addStretch(1);
        scroll->setWidget(content);
        _body = scroll;
        // The buttons are new, so the running actions are applied to them again; _body must be set
        // first, as refreshBusy() searches in it.
        refreshBusy();
    }
    _column->addWidget(_body, 1);
}

// Buttons are found by object name, so a renamed one would no longer be disabled. Each of the
// three form sections has a save button of the same name, hence findChildren. A view without these
// buttons is left as it is.
void VideoAppSettingsPage::refreshBusy() {
    if (!_body) return;
    for (QWidget* save : _body->findChildren<QWidget*>(QStringLiteral("videoSettingsSave"))) save->setEnabled(!_saving);
    if (auto* tmdb = _body->findChild<QWidget*>(QStringLiteral("videoTmdbTest"))) tmdb->setEnabled(!_testingTmdb);
    if (auto* subs = _body->findChild<ui::NasButton*>(QStringLiteral("videoSubTest"))) {
        subs->setEnabled(!_testingSubs);
        subs->setText(t(_testingSubs ? "video.sub.testing" : "video.sub.testSources"));
    }
}

QWidget* VideoAppSettingsPage::_section(const char* titleKey) {
    auto* label = ui::makeLabel(t(titleKey), 13, QFont::DemiBold, ui::NasTextColor::secondary());
    label->setContentsMargins(0, 12, 0, 0);
    return label;
}

QWidget* VideoAppSettingsPage::saveButton() {
    auto* save = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { runDetached(_saveServer()); }), ui::translated("common.save"));
    save->setObjectName(QStringLiteral("videoSettingsSave"));
    return save;
}

QWidget* VideoAppSettingsPage::_scrapeSection() {
    QWidget* box = column();
    QVBoxLayout* rows = rowsOf(box);
    auto* status = new QHBoxLayout;
    // Mark and text tell what the server reported at the last load, not whether the key field has
    // text.
    const bool configured = _form.tmdbConfigured;
    status->addWidget(new ui::NasIconView(configured ? ui::NasIcon::checkCircle : ui::NasIcon::errorOutline, 18,
                                          configured ? ui::NasTextColor::primary() : ui::NasTextColor::secondary()));
    auto* statusText = ui::makeLabel(t(configured ? "video.scrape.configured" : "video.scrape.notConfigured"), 13, QFont::Normal,
                                     ui::NasTextColor::onSurface());
    statusText->setObjectName(QStringLiteral("videoTmdbStatus"));
    status->addWidget(statusText, 1);
    rows->addLayout(status);
    rows->addWidget(labelled(t("video.scrape.key"), entry("videoTmdbKey", &_form.apiKey, true), t("video.scrape.keyHint")));
    auto* line = new QHBoxLayout;
    // A blank language is shown as zh-CN, the value tmdbBody() would send for it; _form.language
    // itself is left as it is here.
    const QString language = _form.language.trimmed().isEmpty() ? QStringLiteral("zh-CN") : _form.language;
    line->addWidget(labelled(t("video.scrape.language"),
                             choice("videoTmdbLanguage", languageItems(), language, [this](const QVariant& v) { _form.language = v.toString(); })),
                    1);
    QLineEdit* score = entry("videoTmdbMinScore", &_form.minScore, false);
    // The hint only suggests a keyboard; what was typed is judged at saving by videoMinScoreOf().
    score->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    score->setFixedWidth(110);
    line->addWidget(labelled(t("video.scrape.minScore"), score));
    rows->addLayout(line);
    rows->addWidget(switchRow("videoTmdbSidecar", t("video.scrape.writeSidecar"), t("video.scrape.writeSidecarHint"), _form.writeSidecar,
                              [this](bool on) { _form.writeSidecar = on; }));
    auto* test = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined, [this] { runDetached(_testTmdb()); }), ui::translated("video.tmdb.test"));
    test->setObjectName(QStringLiteral("videoTmdbTest"));
    rows->addLayout(rightAligned({test, saveButton()}));
    return box;
}

QWidget* VideoAppSettingsPage::_subtitleSection() {
    QWidget* box = column();
    QVBoxLayout* rows = rowsOf(box);
    rows->addWidget(switchRow("videoSubPreExtract", t("video.sub.preExtract"), t("video.sub.preExtractHint"), _form.preExtract,
                              [this](bool on) { _form.preExtract = on; }));
    // "auto" is offered for subtitles only; the scraping language list does without it.
    std::vector<ui::NasDropdownItem> langs{{QStringLiteral("auto"), t("video.sub.langAuto")}};
    for (auto& item : languageItems()) langs.push_back(item);
    rows->addWidget(labelled(t("video.sub.defaultLang"),
                             choice("videoSubDefaultLang", std::move(langs), _form.defaultLang, [this](const QVariant& v) { _form.defaultLang = v.toString(); }),
                             t("video.sub.defaultLangHint")));
    rows->addWidget(_section("video.sub.sources"));
    auto* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.sub.sourcesHint"));
    hint->setWrapping(true);
    rows->addWidget(hint);
    rows->addWidget(labelled(t("video.sub.javUser"), entry("videoSubJavUser", &_form.javUser, false)));
    auto* passRow = new QWidget;
    auto* passLine = new QHBoxLayout(passRow);
    passLine->setContentsMargins(0, 0, 0, 0);
    passLine->addWidget(entry("videoSubJavPass", &_form.javPass, true), 1);
    // With a login already configured the password field may stay empty: settingsBody() then
    // leaves the password out.
    if (_form.javConfigured) passLine->addWidget(new ui::NasIconView(ui::NasIcon::check, 18, ui::NasTextColor::primary()));
    rows->addWidget(labelled(t("video.sub.javPass"), passRow, t(_form.javConfigured ? "video.sub.javPassHint" : "video.sub.notConfigured")));
    rows->addWidget(labelled(t("video.sub.assrt"), entry("videoSubAssrt", &_form.assrtToken, true),
                             t(_form.assrtConfigured ? "video.sub.javConfigured" : "video.sub.notConfigured")));
    rows->addWidget(labelled(t("video.sub.openSub"), entry("videoSubOpenSub", &_form.openSubtitlesKey, true),
                             t(_form.openSubConfigured ? "video.sub.javConfigured" : "video.sub.notConfigured")));
    rows->addWidget(switchRow("videoSubXunlei", t("video.sub.xunlei"), t("video.sub.xunleiHint"), _form.xunlei, [this](bool on) { _form.xunlei = on; }));
    rows->addWidget(switchRow("videoSubDaily", t("video.sub.daily"), t("video.sub.dailyHint"), _form.dailyEnable,
                              [this](bool on) { _form.dailyEnable = on; }));
    std::vector<ui::NasDropdownItem> hours;
    // Values are qint64 like _form.dailyHour, and the label pads the hour to two digits: 4 becomes
    // "04:00".
    for (int hour = 0; hour < 24; ++hour) hours.push_back({qint64(hour), QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'))});
    rows->addWidget(labelled(t("video.sub.dailyHour"),
                             choice("videoSubDailyHour", std::move(hours), QVariant(_form.dailyHour), [this](const QVariant& v) { _form.dailyHour = v.toLongLong(); })));
    rows->addWidget(_section("video.sub.group"));
    if (_libraries.empty()) {
        rows->addWidget(ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.task.none")));
    } else {
        auto* autoHint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.sub.autoHint"));
        autoHint->setWrapping(true);
        rows->addWidget(autoHint);
        QPointer<VideoAppSettingsPage> self(this);
        // The handlers below copy `library`, since a reload replaces _libraries and a reference
        // into it would dangle.
        for (const VideoLibraryItem& library : _libraries) {
            auto* line = new QWidget;
            line->setObjectName(QStringLiteral("videoSubLibrary:") + library.id);
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            // Only a stored 1 counts as on; an absent flag or any other number shows as off.
            const bool on = library.autoSubtitle.value_or(0) == 1;
            QWidget* toggle = switchRow("autoSubtitle", t("video.sub.auto") + QStringLiteral(" · ") + library.name, {}, on, {});
            // The row was given an empty callback; clicks are handled here instead, through the
            // one switch in the row.
            auto* flip = toggle->findChild<ui::NasSwitch*>();
            // The switch shows the server's state: it changes only with the reload after the answer.
            QObject::connect(flip, &ui::NasSwitch::clicked, flip, [self, flip, library, on] {
                flip->setChecked(on);
                if (self) runDetached(self->_toggleAutoSubtitle(library, !on));
            });
            row->addWidget(toggle, 1);
            auto* fetch = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text,
                                            [self, library] { if (self) runDetached(self->_fetchSubtitles(library)); }), ui::translated("video.sub.fetchNow"));
            fetch->setObjectName(QStringLiteral("fetchNow"));
            row->addWidget(fetch);
            rows->addWidget(line);
        }
    }
    // The box is new with each form view; redrawSubResults() fills it from the results kept since
    // the last test.
    _subResultsBox = column(nullptr, 4);
    _subResultsBox->setObjectName(QStringLiteral("videoSubResults"));
    rows->addWidget(_subResultsBox);
    redrawSubResults();
    auto* test = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined, [this] { runDetached(_testSubtitleSources()); }), ui::translated("video.sub.testSources"));
    test->setObjectName(QStringLiteral("videoSubTest"));
    rows->addLayout(rightAligned({test, saveButton()}));
    return box;
}

// Clears the box and draws the stored results again. The loading and error views have no box, and
// there the call does nothing; the results wait in _subResults for the next form view.
void VideoAppSettingsPage::redrawSubResults() {
    if (!_subResultsBox) return;
    QVBoxLayout* rows = rowsOf(_subResultsBox);
    ui::discardLayoutItems(rows);
    if (_subResults)
        for (const Json& result : *_subResults) rows->addWidget(_subSourceResult(result));
}

QWidget* VideoAppSettingsPage::_transcodeSection() {
    QWidget* box = column();
    QVBoxLayout* rows = rowsOf(box);
    std::vector<ui::NasDropdownItem> accelerations;
    for (const VideoHwaccelChoice& c : videoHwaccelChoices()) accelerations.push_back({c.value, c.isKey ? nas::tr(c.label) : c.label});
    rows->addWidget(labelled(t("video.transcode.hwaccel"),
                             choice("videoHwaccel", std::move(accelerations), _form.hwaccel, [this](const QVariant& v) { _form.hwaccel = v.toString(); }),
                             t("video.transcode.hwaccelHint")));
    rows->addWidget(labelled(t("video.transcode.tempDir"), entry("videoTempDir", &_form.tempDir, false), t("video.transcode.tempDirHint")));
    // The line with the directory in use appears only when the server reported one; it comes from
    // the last load and does not follow what is typed above.
    if (!_form.effectiveTempDir.isEmpty()) {
        auto* effective = ui::makeLabel(nas::tr(QStringLiteral("video.transcode.effective"), {{QStringLiteral("path"), _form.effectiveTempDir}}), 12,
                                        QFont::Normal, ui::NasTextColor::secondary());
        effective->setObjectName(QStringLiteral("videoEffectiveTempDir"));
        rows->addWidget(effective);
    }
    rows->addLayout(rightAligned({saveButton()}));
    return box;
}

}  // namespace nas

#include "moc_video_app_settings_page.cpp"
