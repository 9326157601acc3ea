/*
 * Builds the Discover settings form once, in the constructor, and then keeps its changing parts in
 * step with the shared tab state and the controller's lists. Edits travel two ways: chips, folder
 * boxes, the slider and the switch write to the state as they are used, while typed text stays in
 * the line edits until save() copies it over with readFields(). Saving turns the state into a
 * settings map and a filter map and sends them one after the other. The connection test, the
 * Douban test and the scan are coroutines that disable their own button while they wait. The page
 * can be destroyed during such a wait, so code after a co_await checks a QPointer before it
 * touches a member.
 */
#include "features/discover/settings/discover_settings_page.h"

#include "features/discover/discover_view_parts.h"
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/core/discover_settings_save.h"
#include "features/discover/header/discover_chips.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace nas::discover {

namespace {

const QColor kGood(0x43, 0xA0, 0x47);  // green 600
const QColor kBad(0xF5, 0x7C, 0x00);   // orange 700

// One chip of a group: code is the value compared with and written to the state, key is the text
// looked up with dtr(). Changing a code detaches values already stored under the old one, and then
// no chip of the group shows as selected.
struct Choice {
    const char* code;
    const char* key;
};
// One provider is held at a time, so a tap replaces the stored code. Quality and HDR below work
// the same way.
const Choice kProviders[] = {{"tmdb", "discover_rating_tmdb"}, {"douban", "discover_rating_douban"}};
const Choice kQualities[] = {{"all", "discover_quality_all"}, {"1080p", "discover_quality_1080p"}, {"1440p", "discover_quality_1440p"}, {"4k", "discover_quality_4k"}};
const Choice kHdr[] = {{"all", "discover_hdr_all"}, {"hdr", "discover_hdr_hdr"}, {"hdr10", "discover_hdr_hdr10"}, {"hdr10plus", "discover_hdr_hdr10plus"}, {"dolby", "discover_hdr_dolby"}};
// Audio is a set: several of these codes can be on together, and a tap adds or removes just its
// own.
const Choice kAudio[] = {{"zh", "discover_lang_zh"}, {"zh_tw", "discover_audio_zh_tw"}, {"yue", "discover_audio_yue"}, {"ja", "discover_lang_ja"}, {"ko", "discover_lang_ko"}, {"en", "discover_lang_en"}};

// Returns the frame and hands its column back through the pointer, which must not be null. The
// frame has no parent yet; the caller gives it one by adding it to a laid-out page.
QFrame* card(QVBoxLayout** column) {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    *column = new QVBoxLayout(frame);
    (*column)->setContentsMargins(12, 10, 12, 10);
    return frame;
}

// The object name is the key by which field() and restore() find the edit again, so it has to be
// unique within the page and match the strings used there. The hints steer an input method only;
// no validator is set, so the text can still hold other characters.
QLineEdit* textField(const char* name, const char* placeholderKey, bool secret = false, Qt::InputMethodHints hints = Qt::ImhNone) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(dtr(placeholderKey));
    // A secret field also asks the keyboard not to learn or predict what is typed; the Password
    // echo below hides it only on the screen.
    edit->setInputMethodHints(hints | (secret ? Qt::ImhSensitiveData | Qt::ImhNoPredictiveText : Qt::ImhNone));
    if (secret) edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// A line of the form that breaks where the page is narrower than its text.
QLabel* wrapping(QLabel* label) {
    label->setWordWrap(true);
    return label;
}

// Puts a small caption above the field and takes the field into the new box, so deleting the box
// deletes the field too.
QWidget* labelled(const char* key, QWidget* field) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(discoverLabel(dtr(key), 9));
    column->addWidget(field);
    return box;
}

}  // namespace

// Both arguments are kept for later use, and the state is held by reference, so it must outlive
// the page. Widgets are created first, signals connected next and the values filled in last,
// because filling looks the fields up by name and uses the holders made here.
DiscoverSettingsPage::DiscoverSettingsPage(DiscoverController& controller, SettingsTabState& state, QWidget* parent)
    : QWidget(parent), _controller(&controller), _state(state) {
    setObjectName("discoverSettingsForm");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    auto* content = new QWidget;
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(12, 4, 12, 24);
    ui::makeTransparentScroll(_scroll, content);
    // The form fits the width it is given (rows wrap, fields shrink); it scrolls only down.
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(_scroll);

    // The film catalogue service.
    page->addWidget(discoverSectionTitle("discover_settings_tmdb"));
    QVBoxLayout* tmdb = nullptr;
    page->addWidget(card(&tmdb));
    tmdb->addWidget(labelled("discover_tmdb_token", textField("token", "discover_tmdb_token", true)));
    _tokenHint = wrapping(discoverLabel(QString(), 9));
    tmdb->addWidget(_tokenHint);
    auto* testRow = new QHBoxLayout;
    auto* test = new ui::NasButton(dtr("discover_settings_token_test"), ui::NasButton::Variant::outlined, [this] { runDetached(runTest()); });
    test->setObjectName("settingsTest");
    _testButton = test;
    _testSpinner = busySpinner();
    testRow->addWidget(_testSpinner);
    testRow->addWidget(test);
    _testLine = wrapping(discoverLabel(QString(), 9));
    _testLine->setObjectName("settingsTestLine");
    testRow->addWidget(_testLine, 1);
    tmdb->addLayout(testRow);
    tmdb->addWidget(labelled("discover_tmdb_api_url", textField("apiUrl", "discover_tmdb_api_url", false, Qt::ImhUrlCharactersOnly)));
    _proxyLine = wrapping(discoverLabel(QString(), 9));
    tmdb->addWidget(_proxyLine);
    tmdb->addWidget(labelled("discover_tmdb_language", textField("language", "discover_tmdb_language")));

    // The rating provider and Douban.
    page->addWidget(discoverSectionTitle("discover_rating_provider"));
    QVBoxLayout* rating = nullptr;
    page->addWidget(card(&rating));
    // Holders such as this one start empty but get their layout at once: the rebuild methods clear
    // and refill them through layout(), which would be null without this step.
    _choices = new QWidget;
    (new QVBoxLayout(_choices))->setContentsMargins(0, 0, 0, 0);
    rating->addWidget(_choices);  // the provider chips; the filter's chip groups follow in the last card
    rating->addWidget(wrapping(discoverLabel(dtr("discover_rating_hint"), 9)));
    rating->addWidget(labelled("discover_douban_cookie", textField("doubanCookie", "discover_douban_cookie_hint", true)));
    auto* doubanRow = new QHBoxLayout;
    auto* douban = new ui::NasButton(dtr("discover_douban_test"), ui::NasButton::Variant::outlined, [this] { runDetached(runDoubanTest()); });
    douban->setObjectName("settingsDoubanTest");
    _doubanButton = douban;
    _doubanSpinner = busySpinner();
    doubanRow->addWidget(_doubanSpinner);
    doubanRow->addWidget(douban);
    auto* doubanLines = new QVBoxLayout;
    doubanLines->setSpacing(2);
    _doubanSite = wrapping(discoverLabel(QString(), 9));
    _doubanCookie = wrapping(discoverLabel(QString(), 9));
    doubanLines->addWidget(_doubanSite);
    doubanLines->addWidget(_doubanCookie);
    doubanRow->addLayout(doubanLines, 1);
    rating->addLayout(doubanRow);
    _cacheLine = wrapping(discoverLabel(QString(), 9));
    _cacheLine->setObjectName("discoverCacheStats");
    rating->addWidget(_cacheLine);

    // Download folders.
    page->addWidget(discoverSectionTitle("discover_download_dir"));
    QVBoxLayout* folders = nullptr;
    page->addWidget(card(&folders));
    _folders = new QWidget;
    (new QHBoxLayout(_folders))->setContentsMargins(0, 0, 0, 0);
    folders->addWidget(_folders);

    // The download filter.
    page->addWidget(discoverSectionTitle("discover_download_filter"));
    QVBoxLayout* filter = nullptr;
    page->addWidget(card(&filter));
    filter->addWidget(discoverLabel(dtr("discover_filter_sites") + captionColon()));
    _sites = new QWidget;
    new ui::NasFlowLayout(6, _sites, 6);
    filter->addWidget(_sites);
    // Not kept in a member: rebuildChoices() finds this holder by its object name, so the two
    // strings must stay equal.
    auto* chipGroups = new QWidget;
    chipGroups->setObjectName("settingsChipGroups");
    (new QVBoxLayout(chipGroups))->setContentsMargins(0, 0, 0, 0);
    filter->addWidget(chipGroups);
    auto* sizes = new QHBoxLayout;
    auto* maxSize = textField("maxSize", "discover_rule_max_size_hint", false, Qt::ImhFormattedNumbersOnly);
    sizes->addWidget(labelled("discover_rule_max_size", maxSize), 1);
    sizes->addWidget(labelled("discover_rule_min_seeders", textField("minSeeders", "discover_rule_min_seeders", false, Qt::ImhDigitsOnly)), 1);
    filter->addLayout(sizes);
    filter->addWidget(labelled("discover_rule_excluded", textField("excluded", "discover_rule_list_hint")));
    auto* scanRow = new QHBoxLayout;
    _scanText = wrapping(discoverLabel(QString()));
    scanRow->addWidget(_scanText);
    _scan = new QSlider(Qt::Horizontal);
    _scan->setObjectName("settingsScanInterval");
    // The range is set before valueChanged is connected. If it shifts the slider's initial value,
    // that shift does not reach the handler and overwrite the stored interval.
    _scan->setRange(kScanMin, kScanMax);
    _scan->setSingleStep(kScanStep);
    _scan->setPageStep(kScanStep);
    connect(_scan, &QSlider::valueChanged, this, [this](int minutes) {
        // Steps of five minutes; only a move changes the stored interval.
        const int snapped = int(std::lround(double(minutes) / kScanStep)) * kScanStep;
        // With a step of 5, a drag to 13 gives 2.6, rounds to 3 and stores 15; 12 gives 2.4,
        // rounds to 2 and stores 10. The handle stays where it was dragged, while the state and
        // the text take the snapped number.
        _state.edit().scanIntervalMinutes = snapped;
        _scanText->setText(dtr("discover_scan_interval") + captionColon() + QString::number(snapped) + QLatin1Char(' ') + dtr("discover_minutes"));
    });
    scanRow->addWidget(_scan, 1);
    filter->addLayout(scanRow);
    _autoDownload = new QWidget;
    (new QHBoxLayout(_autoDownload))->setContentsMargins(0, 0, 0, 0);
    filter->addWidget(_autoDownload);
    auto* actions = new QHBoxLayout;
    // The inner lambda is a coroutine, so it captures nothing and gets the page as a parameter.
    // Parameters are copied into the coroutine frame, whereas captures would die with the
    // temporary lambda while the save is still waiting. The wrapper also drops the bool that
    // save() returns.
    auto* saveButton = new ui::NasButton(dtr("discover_save"), ui::NasButton::Variant::filled, [this] { runDetached([](QPointer<DiscoverSettingsPage> p) -> QCoro::Task<void> {
                                                                                                             if (p) co_await p->save();
                                                                                                         }(this)); });
    saveButton->setObjectName("settingsSave");
    actions->addWidget(saveButton);
    auto* scan = new ui::NasButton(dtr("discover_scan_now"), ui::NasButton::Variant::outlined, [this] { runDetached(runScan()); });
    scan->setObjectName("settingsScan");
    _scanButton = scan;
    _scanSpinner = busySpinner();
    actions->addWidget(_scanSpinner);
    actions->addWidget(scan);
    actions->addStretch(1);
    filter->addLayout(actions);
    page->addStretch(1);

    // The lists and the stored values can arrive in either order. A list that arrives redraws its
    // own part with the state as it is then, and the first fill draws those parts again once the
    // values are loaded.
    connect(&_state, &SettingsTabState::changed, this, &DiscoverSettingsPage::fillFromState);
    connect(controller.discoverSettings.signal(), &ChangeSignal::changed, this, &DiscoverSettingsPage::showTokenHint);
    connect(controller.videoSources.signal(), &ChangeSignal::changed, this, &DiscoverSettingsPage::rebuildFolders);
    connect(controller.sites.signal(), &ChangeSignal::changed, this, &DiscoverSettingsPage::rebuildSites);
    // The state may already be loaded when the page is created, in which case no change signal
    // need follow, so the first fill is tried here.
    fillFromState();
}

// Searches the whole page by object name and returns null for an unknown one. Callers use the
// result unchecked, so a name must match one given to textField() in the constructor.
QLineEdit* DiscoverSettingsPage::field(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

// Notes which line edit has the focus, with its cursor and selection, for restore() to bring back.
// The field is kept by name, not by pointer, so the note does not depend on that widget staying
// alive. If the focus is elsewhere, the name stays empty.
DiscoverSettingsPage::Place DiscoverSettingsPage::place() const {
    Place place;
    // The window's focus child, whether or not the window is active now.
    auto* focused = qobject_cast<QLineEdit*>(window()->focusWidget());
    if (focused && isAncestorOf(focused)) {
        place.field = focused->objectName();
        place.cursor = focused->cursorPosition();
        place.selectionStart = focused->selectionStart();
        place.selectionLength = focused->selectionLength();
    }
    return place;
}

// Does nothing for an empty or unknown field name. The focus reason matters: Tab focus would make
// a line edit select its whole text, while this one leaves the selection to the lines below.
void DiscoverSettingsPage::restore(const Place& place) {
    if (auto* edit = place.field.isEmpty() ? nullptr : findChild<QLineEdit*>(place.field)) {
        edit->setFocus(Qt::OtherFocusReason);
        // selectionStart() reports -1 when nothing is selected, so 0 is a real selection from the
        // first character. Setting a selection also places the cursor, which is why the saved
        // cursor is needed only in the other case.
        if (place.selectionStart >= 0) edit->setSelection(place.selectionStart, place.selectionLength);
        else edit->setCursorPosition(place.cursor);
    }
}

// Runs on every state change, but only the cache line follows each one. The rest waits until the
// values are loaded and then runs a single time, guarded by _filled.
void DiscoverSettingsPage::fillFromState() {
    const DiscoverSettingsValues& v = _state.values();
    _cacheLine->setText(v.cacheStatsLine);
    if (!v.loaded || _filled) return;
    // The first load fills the form once; later changes of the maps never overwrite what the user typed.
    _filled = true;
    field("token")->setText(v.token);
    field("apiUrl")->setText(v.apiUrl);
    field("language")->setText(v.language);
    field("doubanCookie")->setText(v.doubanCookie);
    field("maxSize")->setText(v.maxSizeGiB);
    field("minSeeders")->setText(v.minSeeders);
    field("excluded")->setText(v.excludedKeywords);
    {
        // A stored interval outside the slider shows at its nearest end and is sent unchanged unless moved.
        const QSignalBlocker quiet(_scan);
        // Without the blocker, valueChanged would store the snapped number: an interval of 12
        // would turn into 10 merely by opening the page.
        _scan->setValue(std::clamp(int(std::lround(v.scanIntervalMinutes)), kScanMin, kScanMax));
    }
    // The blocked signal would have set this text, so it is written here. It shows the stored
    // interval, rounded but not clamped, and can therefore differ from the slider's position.
    _scanText->setText(dtr("discover_scan_interval") + captionColon() + QString::number(std::lround(v.scanIntervalMinutes)) + QLatin1Char(' ') +
                       dtr("discover_minutes"));
    showTokenHint();
    rebuildFolders();
    rebuildSites();
    // Apart from a tap on a chip, this is the only call, so the chip groups and the automatic
    // download switch are absent until the first load.
    rebuildChoices();
}

// Describes the settings map the controller holds, not the token typed in the form, so the hint
// changes when that map does and not while typing.
void DiscoverSettingsPage::showTokenHint() {
    if (!_controller) return;
    const Json& settings = _controller->discoverSettings();
    // value() needs an object, so a map that has not arrived counts as no token. Only a JSON true
    // passes; a 1 or the text "true" does not.
    const bool set = settings.is_object() && settings.value("token_configured", Json(false)) == Json(true);
    _tokenHint->setText(dtr(set ? "discover_settings_token_set" : "discover_settings_token_unset"));
    ui::followTextColor(_tokenHint, ui::NasTextColor::state(set ? kGood : kBad));
    const QString proxy = rowText(settings, "proxy_effective");
    _proxyLine->setText(dtr("discover_settings_proxy_now") + QStringLiteral(": ") + (proxy.isEmpty() ? QStringLiteral("-") : proxy));
}

// Makes both combo boxes anew, movies first, and points _movieDir and _tvDir at the new ones.
// Pointers to the earlier boxes must not be kept across a call.
void DiscoverSettingsPage::rebuildFolders() {
    if (!_controller) return;
    clearDiscoverLayout(_folders);
    for (const bool movie : {true, false}) {
        auto* choice = new QComboBox;
        choice->setObjectName(movie ? "settingsMovieDir" : "settingsTvDir");
        // As wide as the page lets it be, not as the longest library path.
        choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        choice->setMinimumContentsLength(6);
        // The default entry carries an empty path and stays selected when no library matches the
        // stored one. Showing it changes nothing in the state: an unlisted stored path remains
        // until the user picks an entry.
        choice->addItem(dtr("discover_download_dir_default"), QString());
        const QString kind = movie ? QStringLiteral("movie") : QStringLiteral("tv");
        const QString current = movie ? _state.values().movieSavePath : _state.values().tvSavePath;
        for (const Json& source : _controller->videoSources()) {
            const QString type = rowText(source, "media_type");
            // A "mixed" library is offered in both boxes, a "movie" or "tv" one only in its own.
            if (type != kind && type != QLatin1String("mixed")) continue;
            const QString path = rowText(source, "path");
            choice->addItem(rowText(source, "library_name") + QStringLiteral(" · ") + path, path);
            // The entry just added is the last, hence count() - 1. An empty stored path is left to
            // the default entry, even if a source has no path.
            if (path == current && !path.isEmpty()) choice->setCurrentIndex(choice->count() - 1);
        }
        // activated comes only from a choice by the user, unlike currentIndexChanged, so filling
        // the box and preselecting an entry never write to the state.
        connect(choice, &QComboBox::activated, this, [this, choice, movie](int index) {
            (movie ? _state.edit().movieSavePath : _state.edit().tvSavePath) = choice->itemData(index).toString();
        });
        (movie ? _movieDir : _tvDir) = choice;
        _folders->layout()->addWidget(labelled(movie ? "discover_download_dir_movie" : "discover_download_dir_tv", choice));
    }
}

// A chip gets its selected look when it is created, so a tap changes the state and then draws the
// whole row again.
void DiscoverSettingsPage::rebuildSites() {
    if (!_controller) return;
    clearDiscoverLayout(_sites);
    for (const Json& site : _controller->sites()) {
        const qint64 id = rowId(site).value_or(0);
        auto* chip = new DiscoverPill(rowText(site, "name"), {_state.values().siteIds.contains(id), true, ui::NasIcon::none}, [this, id] {
            QSet<qint64>& ids = _state.edit().siteIds;
            // remove() tells whether the id was there, which makes this a toggle: with 3 and 5
            // selected, a tap on 5 leaves 3, and another tap puts 5 back.
            if (!ids.remove(id)) ids.insert(id);
            rebuildSites();
        });
        chip->setObjectName("settingsSite");
        _sites->layout()->addWidget(chip);
    }
}

void DiscoverSettingsPage::rebuildChoices() {
    // The provider chips (second card) and the quality, HDR and audio chips (filter card), each redrawn on a tap.
    const auto group = [this](QWidget* holder, const char* captionKey, const auto& choices, auto isSelected, auto choose) {
        if (captionKey) holder->layout()->addWidget(discoverLabel(dtr(captionKey) + captionColon()));
        auto* row = new QWidget;
        auto* flow = new ui::NasFlowLayout(6, row, 6);
        for (const Choice& c : choices) {
            const QString code = QString::fromLatin1(c.code);
            flow->addWidget(new DiscoverPill(dtr(c.key), {isSelected(code), true, ui::NasIcon::none}, [this, choose, code] {
                choose(code);
                rebuildChoices();
            }));
        }
        holder->layout()->addWidget(row);
    };
    // The isSelected lambdas may use this reference because they finish within this call. The
    // choose lambdas outlive it and so fetch the state afresh through edit().
    DiscoverSettingsValues& v = _state.edit();
    clearDiscoverLayout(_choices);
    // No caption here, as the section title above the card already names the provider.
    group(_choices, nullptr, kProviders, [&v](const QString& c) { return v.ratingProvider == c; }, [this](const QString& c) { _state.edit().ratingProvider = c; });
    QWidget* filterGroups = findChild<QWidget*>("settingsChipGroups");
    clearDiscoverLayout(filterGroups);
    group(filterGroups, "discover_quality", kQualities, [&v](const QString& c) { return v.quality == c; }, [this](const QString& c) { _state.edit().quality = c; });
    group(filterGroups, "discover_hdr", kHdr, [&v](const QString& c) { return v.hdr == c; }, [this](const QString& c) { _state.edit().hdr = c; });
    group(filterGroups, "discover_audio", kAudio, [&v](const QString& c) { return v.audioLangs.contains(c); }, [this](const QString& c) {
        QSet<QString>& langs = _state.edit().audioLangs;
        if (!langs.remove(c)) langs.insert(c);
    });
    clearDiscoverLayout(_autoDownload);
    _autoDownload->layout()->addWidget(discoverLabel(dtr("discover_auto_download")));
    // The cast holds because the constructor gave this holder a QHBoxLayout; addStretch() is not
    // part of QLayout. The stretch pushes the switch to the far end.
    static_cast<QHBoxLayout*>(_autoDownload->layout())->addStretch(1);
    // The switch shows its own new position, so its handler only stores the value and does not
    // redraw the groups.
    auto* toggle = new ui::NasSwitch(v.autoDownload, [this](bool on) { _state.edit().autoDownload = on; });
    toggle->setObjectName("settingsAutoDownload");
    _autoDownload->layout()->addWidget(toggle);
}

// The one place where typed text enters the state. It is copied as it stands, without trimming,
// and must run before the maps are built, or a save would send the previous text.
void DiscoverSettingsPage::readFields() {
    DiscoverSettingsValues& v = _state.edit();
    v.token = field("token")->text();
    v.apiUrl = field("apiUrl")->text();
    v.language = field("language")->text();
    v.doubanCookie = field("doubanCookie")->text();
    v.maxSizeGiB = field("maxSize")->text();
    v.minSeeders = field("minSeeders")->text();
    v.excludedKeywords = field("excluded")->text();
}

// Sends the settings first and the filter second; a failed first request does not stop the second.
// The result is true only when both succeed, and false also when the page or controller goes
// during a wait, even if a request got through.
QCoro::Task<bool> DiscoverSettingsPage::save() {
    QPointer<DiscoverSettingsPage> self(this);
    if (!_controller) co_return false;
    readFields();
    const Json settings = settingsMapOf(_state.values());
    const ApiResponse saved = co_await _controller->saveDiscoverSettings(settings);
    if (!self || !_controller) co_return false;
    // Built after the first wait, so a chip tapped meanwhile is included. Text typed meanwhile is
    // not, since the fields were read before the first request.
    const Json filter = filterMapOf(_state.values(), _controller->sites());
    const bool filterSaved = co_await _controller->saveFilter(filter);
    if (!self) co_return false;
    // "Saved" only when both went through.
    const bool ok = saved.success && filterSaved;
    ui::NasSnack::show(this, [ok] { return dtr(ok ? "discover_saved" : "discover_save_failed"); }, !ok);
    co_return ok;
}

// Hidden explicitly, because a child widget that was merely never shown would appear together with
// the page. The spinner gets its parent when it is added to a row.
ui::NasSpinner* DiscoverSettingsPage::busySpinner() {
    auto* spinner = new ui::NasSpinner(16, 2);
    spinner->hide();
    return spinner;
}

// A check or scan under way: its button is disabled and a spinner stands beside it.
void DiscoverSettingsPage::setRunning(QAbstractButton* button, ui::NasSpinner* spinner, bool running) {
    // Disabling the button also keeps a second click from starting another run before the first
    // has answered.
    button->setEnabled(!running);
    spinner->setVisible(running);
}

// Good is green and Bad orange; any other tone gets the secondary text colour, so a neutral line
// does not look like a result.
void DiscoverSettingsPage::showCheck(QLabel* label, const CheckLine& line) {
    label->setText(line.text);
    ui::followTextColor(label, line.tone == CheckLine::Tone::Good ? ui::NasTextColor::state(kGood)
                               : line.tone == CheckLine::Tone::Bad ? ui::NasTextColor::state(kBad)
                                                                    : ui::NasTextColor::secondary());
}

// Clears the old line first, so that an earlier result is not read as the current one. Nothing
// from the form is passed to the check. An empty answer is handed on as well, and
// connectionTestLine() decides its wording.
QCoro::Task<void> DiscoverSettingsPage::runTest() {
    QPointer<DiscoverSettingsPage> self(this);
    if (!_controller) co_return;
    setRunning(_testButton, _testSpinner, true);
    _testLine->clear();
    const std::optional<Json> answer = co_await _controller->testDiscoverSettings();
    if (!self) co_return;  // the tab went: the result is dropped
    setRunning(_testButton, _testSpinner, false);
    showCheck(_testLine, connectionTestLine(answer));
}

QCoro::Task<void> DiscoverSettingsPage::runDoubanTest() {
    QPointer<DiscoverSettingsPage> self(this);
    if (!_controller) co_return;
    setRunning(_doubanButton, _doubanSpinner, true);
    _doubanSite->clear();
    _doubanCookie->clear();
    // The cookie goes along as typed, trimmed at both ends, so it can be tried before it is saved.
    const std::optional<Json> answer = co_await _controller->testDouban(field("doubanCookie")->text().trimmed());
    if (!self) co_return;
    setRunning(_doubanButton, _doubanSpinner, false);
    // One answer yields two lines, one for the site and one for the cookie, each with its own
    // tone.
    const auto [site, cookie] = doubanTestLines(answer);
    showCheck(_doubanSite, site);
    showCheck(_doubanCookie, cookie);
}

// Unlike the two checks, a scan reports its result even if the page is destroyed meanwhile; only
// the button and spinner need the page.
QCoro::Task<void> DiscoverSettingsPage::runScan() {
    QPointer<DiscoverSettingsPage> self(this);
    if (!_controller) co_return;
    // The snack goes to the window's messenger taken now, so that it shows even when the tab has gone.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    setRunning(_scanButton, _scanSpinner, true);
    _scanButton->setText(dtr("discover_scanning"));
    const ApiResponse answer = co_await _controller->scanFavorites();
    // Stands before the page check on purpose: after it, a closed tab would lose the message. The
    // answer is captured by value, so the text does not depend on this coroutine's frame. If the
    // window's host has gone too, nothing is shown.
    if (host) ui::NasSnack::showOn(host, [answer] { return scanResultText(answer); }, {.error = !answer.success, .icon = false, .duration = std::nullopt});
    if (!self) co_return;
    setRunning(_scanButton, _scanSpinner, false);
    _scanButton->setText(dtr("discover_scan_now"));
}

}  // namespace nas::discover

#include "moc_discover_settings_page.cpp"
