/*
 * Shows the tracker tab as one result grid whose upper and lower edge widgets hold the sites,
 * archive targets, subscriptions, search box, site errors and excluded candidates. User actions
 * start controller requests as detached coroutines, and the controller's change signals then call
 * the matching rebuild or show method. The lists have containers of their own, which their rebuild
 * method clears and fills from the controller's current data, so a change in one leaves the others
 * alone. Requests can outlast the tab or the controller, so code that goes on after a wait holds
 * them through a QPointer.
 */
#include "features/discover/pt/pt_tab.h"
#include "features/discover/list_load_failure.h"

#include "core/display_labels.h"
#include "features/discover/discover_view_parts.h"
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/core/discover_format.h"
#include "features/discover/cover_thumb.h"
#include "features/discover/discover_grid.h"
#include "features/discover/pt/pt_result_grid.h"
#include "features/discover/pt/pt_site_dialogs.h"
#include "features/discover/pt/pt_site_texts.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/theme/style_scope.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <chrono>

namespace nas::discover {

namespace {

// The longest the testing notice stays up; testSite() takes it down as soon as the outcome is
// there.
constexpr auto kTestSnackLimit = std::chrono::seconds(40);

// The title takes the stretch, which pushes the button to the right edge. The action is run on
// each press, so whatever it captures must live as long as the row.
QWidget* sectionHeader(const char* titleKey, const char* buttonKey, std::function<void()> action) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(discoverSectionTitle(titleKey), 1);
    line->addWidget(new ui::NasButton(dtr(buttonKey), ui::NasButton::Variant::text, std::move(action)));
    return row;
}

// The frame's layout makes `content` a child of the card, so deleting the card deletes the row
// with its buttons.
QWidget* cardFrame(QWidget* content) {
    auto* card = new QFrame;
    card->setObjectName("ptCard");
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->addWidget(content, 1);
    return card;
}

// An elided text of at most two lines.
QLabel* twoLineLabel(const QString& text) { return discoverLinesLabel(text, 2, 9); }

}  // namespace

PtTab::PtTab(DiscoverController& controller, QWidget* parent) : QWidget(parent), _controller(&controller) {
    setObjectName("ptTab");
    setAutoFillBackground(true);  // the grid's viewport paints only its cards
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The grid is made first: the sections built below become its edge widgets, and its
    // submissions object is connected further down.
    _results = new PtResultGrid(controller, this);
    column->addWidget(_results);

    // Above the result cards: sites, archive targets, subscriptions and the search box.
    auto* top = new QWidget;
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(12, 12, 12, 0);
    topColumn->setSpacing(8);
    topColumn->addWidget(new ListLoadFailure(controller, {&controller.sites, &controller.subscriptions, &controller.filter, &controller.videoSources},
                                             [this] { reload(); }));
    topColumn->addWidget(sectionHeader("discover_pt_sites", "discover_add", [this] { runDetached(openAddSite()); }));
    // An empty container that stays for the life of the tab, while rebuildSites() replaces what is
    // in it. The archive, subscription, error and excluded containers work the same way, and each
    // needs its layout now because the rebuild methods add to it unchecked.
    _sites = new QWidget;
    (new QVBoxLayout(_sites))->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(_sites);
    topColumn->addSpacing(12);
    _archive = new QWidget;
    (new QVBoxLayout(_archive))->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(_archive);
    topColumn->addSpacing(12);
    topColumn->addWidget(sectionHeader("discover_sub_title", "discover_refresh", [this] {
        if (_controller) runDetached(_controller->loadSubscriptions());
    }));
    _subscriptions = new QWidget;
    (new QVBoxLayout(_subscriptions))->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(_subscriptions);
    topColumn->addSpacing(12);
    topColumn->addWidget(discoverSectionTitle("discover_pt_search"));
    auto* searchRow = new QHBoxLayout;
    _searchField = new QLineEdit;
    _searchField->setObjectName("ptSearchField");
    _searchField->setPlaceholderText(dtr("discover_keyword_hint"));
    connect(_searchField, &QLineEdit::returnPressed, this, &PtTab::search);
    searchRow->addWidget(_searchField, 1);
    searchRow->addSpacing(8);
    searchRow->addWidget(new ui::NasButton(dtr("discover_search"), ui::NasButton::Variant::filled, [this] { search(); }));
    topColumn->addLayout(searchRow);
    _searchSpinner = new ui::NasSpinner(20, 2.5);
    topColumn->addSpacing(12);
    topColumn->addWidget(_searchSpinner, 0, Qt::AlignHCenter);
    _resultsEmpty = discoverLabel(dtr("discover_pt_empty"), 9);
    topColumn->addWidget(_resultsEmpty);

    // Below them: the sites that failed and the excluded candidates.
    auto* below = new QWidget;
    auto* belowColumn = new QVBoxLayout(below);
    belowColumn->setContentsMargins(12, 4, 12, 24);
    _siteErrors = new QWidget;
    (new QVBoxLayout(_siteErrors))->setContentsMargins(0, 0, 0, 0);
    belowColumn->addWidget(_siteErrors);
    _excludedHeading = discoverLabel(QString());
    _excludedHeading->setObjectName("ptExcludedHeading");
    belowColumn->addWidget(_excludedHeading);
    _excluded = new QWidget;
    (new QVBoxLayout(_excluded))->setContentsMargins(0, 0, 0, 0);
    belowColumn->addWidget(_excluded);
    // `top` and `below` were made without a parent and are handed to the grid here, so that they
    // scroll with the cards.
    _results->setEdgeWidgets(top, below);

    // Each send's outcome is told, a failure with its message.
    connect(_results->submissions(), &CandidateSubmissions::finished, this,
            [this](bool success, const LiveText& text) { ui::NasSnack::show(this, ui::TextSource(text), !success); });
    // Connected only now that the containers, labels and spinner exist, since the slots use them
    // without a check.
    connect(controller.sites.signal(), &ChangeSignal::changed, this, &PtTab::rebuildSites);
    connect(controller.subscriptions.signal(), &ChangeSignal::changed, this, &PtTab::rebuildSubscriptions);
    // The archive choices need both the stored filter and the video sources. These are loaded
    // independently and may arrive in either order, so a change of either builds the choices
    // again.
    for (ChangeSignal* s : {controller.filter.signal(), controller.videoSources.signal()})
        connect(s, &ChangeSignal::changed, this, &PtTab::rebuildArchive);
    for (ChangeSignal* s : {controller.searching.signal(), controller.ptResults.signal()})
        connect(s, &ChangeSignal::changed, this, &PtTab::showResults);
    for (ChangeSignal* s : {controller.ptExcluded.signal(), controller.ptSearchSites.signal()})
        connect(s, &ChangeSignal::changed, this, &PtTab::rebuildBelow);
    // The signals tell only of later changes, so what the controller already holds is shown once
    // by hand. This also sets the first visibility of the spinner, the empty note and the excluded
    // heading.
    rebuildSites();
    rebuildSubscriptions();
    rebuildArchive();
    showResults();
    rebuildBelow();

    // Fresh data is asked for last, with the connections in place, so that no change it brings is
    // missed.
    reload();
}

// The four loads run side by side and none waits for another; each section is filled when its own
// data changes. The failure notice at the top of the tab calls this as well.
void PtTab::reload() {
    if (!_controller) return;
    runDetached(_controller->loadSites());
    runDetached(_controller->loadSubscriptions());
    runDetached(_controller->loadFilter());
    runDetached(_controller->loadVideoSources());
}

// Asks for the spinner's own hidden flag rather than isVisible(), which would be false whenever
// the tab itself is not on screen.
bool PtTab::searchingShown() const { return !_searchSpinner->isHidden(); }

void PtTab::search() {
    // The text as typed: an empty field still searches (the server then has nothing but the filter to go by).
    if (_controller) runDetached(_controller->runSearch(_searchField->text()));
}

QString PtTab::siteLine(const Json& site) {
    // Only a JSON true counts as a stored token; a missing value, null or the number 1 reads as
    // not set.
    const bool token = rowValue(site, "credential_configured") == Json(true);
    return siteKindLabel(rowText(site, "adapter_type")) + QStringLiteral(" · ") + siteTestStatusLabel(rowText(site, "last_test_status")) +
           QStringLiteral(" · ") +
           dtr(token ? "discover_settings_token_set" : "discover_settings_token_unset");
}

void PtTab::rebuildSites() {
    if (!_controller) return;
    // The rows are made again as a whole, not matched with the old ones, so no pointer to a row's
    // widgets may be kept across a change of the site list.
    clearDiscoverLayout(_sites);
    for (const Json& site : _controller->sites()) {
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->addWidget(discoverLabel(rowText(site, "name")));
        texts->addWidget(discoverLabel(siteLine(site), 9));
        line->addLayout(texts, 1);
        // The buttons capture the id, and the token button the whole row, by value: a reference
        // into the controller's list could dangle once the list is loaded again. Without an id the
        // test and delete buttons do nothing.
        const auto id = rowId(site);
        line->addWidget(new ui::NasIconButton(ui::NasIcon::vpnKey, {}, dtr("discover_site_token"), [this, site] { openSetToken(site); }));
        line->addWidget(new ui::NasIconButton(ui::NasIcon::wifiTethering, {}, dtr("discover_settings_token_test"), [this, id] {
            if (id) runDetached(testSite(*id));
        }));
        line->addWidget(new ui::NasIconButton(ui::NasIcon::deleteIcon, {}, nas::tr("discover.pt.delete"), [this, id] {
            // The coroutine is a lambda without captures that takes its values as parameters.
            // Parameters are copied into the coroutine's frame, whereas captures would stay in the
            // lambda object, which is gone once this statement ends while the request still waits.
            // The other inline coroutines here follow the same rule.
            if (id && _controller) runDetached([](QPointer<DiscoverController> c, qint64 siteId) -> QCoro::Task<void> {
                    if (c) co_await c->deleteSite(siteId);
                }(_controller, *id));
        }));
        _sites->layout()->addWidget(cardFrame(content));
    }
}

QCoro::Task<void> PtTab::testSite(qint64 siteId) {
    QPointer<PtTab> self(this);
    ui::NasSnackHost* host = ui::NasSnackHost::of(this);
    // The testing notice takes the place of what shows (an earlier test's outcome), so that the outcome takes its
    // place in turn rather than the notice coming after the test is over.
    if (host) host->dismissCurrent();
    if (host) ui::NasSnack::showOn(host, [] { return dtr("discover_pt_testing"); }, {.error = false, .icon = false, .duration = kTestSnackLimit});
    // No value means that no answer came, which siteTestOutcome() tells apart from an answer with
    // an empty status.
    const std::optional<Json> answer = co_await _controller->testSite(siteId);
    if (!self) co_return;
    // The outcome in the interface's language, a failure as a failure; the server's own words follow as its.
    const QString status = answer ? rowText(*answer, "status") : QString();
    const QString message = answer ? rowText(*answer, "message") : QString();
    const bool answered = answer.has_value();
    // The host is looked up again, because the pointer from before the wait may no longer be
    // valid.
    host = ui::NasSnackHost::of(this);
    if (host) host->dismissCurrent();
    // Evaluated here for the failure and pass flags, which are fixed when the snack is shown. The
    // text is given as a function over copies of the three inputs, so it can be made again, for
    // instance in another language.
    const SiteTestOutcome outcome = siteTestOutcome(answered, status, message);
    ui::NasSnack::showOn(host, [answered, status, message] { return siteTestOutcome(answered, status, message).text; },
                         {.error = outcome.failed, .icon = outcome.passed, .duration = std::nullopt});
}

QCoro::Task<void> PtTab::openAddSite() {
    QPointer<PtTab> self(this);
    if (!_controller) co_return;
    // The site list is brought up to date before the dialog opens. Both the tab and the controller
    // may have gone during that wait, so both are tested again before they are used.
    co_await _controller->loadSites();
    if (!self || !_controller) co_return;
    auto* dialog = new AddSiteDialog(*_controller, window());
    // The dialog deletes itself on close, so the pointer must not be used after this wait.
    co_await ui::awaitNasDialog(dialog);
}

void PtTab::openSetToken(const Json& site) {
    if (!_controller) return;
    // The dialog gets the row as it was when the list was built, not the state after a later load.
    auto* dialog = new SetTokenDialog(*_controller, site, window());
    runDetached([](QDialog* d) -> QCoro::Task<void> { co_await ui::awaitNasDialog(d); }(dialog));
}

QString PtTab::subscriptionLine(const Json& s) {
    // An empty rule shows as "-", so a subscription without one ends in the rule caption, a space
    // and "-".
    const QString rule = rowText(s, "rule_id");
    return mediaTypeLabel(rowText(s, "media_type")) + QStringLiteral(" · ") + subscriptionStatusLabel(rowText(s, "status")) +
           QStringLiteral(" · ") + dtr("discover_sub_rule") + QLatin1Char(' ') + (rule.isEmpty() ? QStringLiteral("-") : rule);
}

void PtTab::rebuildSubscriptions() {
    if (!_controller) return;
    clearDiscoverLayout(_subscriptions);
    // An empty list gets a note instead of rows, so that the section does not look as if it had
    // failed to load.
    if (_controller->subscriptions().empty()) {
        _subscriptions->layout()->addWidget(discoverLabel(dtr("discover_sub_empty"), 9));
        return;
    }
    for (const Json& sub : _controller->subscriptions()) {
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(coverThumb(sub));
        auto* texts = new QVBoxLayout;
        const QString title = rowText(sub, "title");
        // A subscription without a title is shown by its media id, so the row can still be told
        // from others.
        auto* titleLabel = discoverLabel(title.isEmpty() ? rowText(sub, "media_id") : title);
        titleLabel->setObjectName("ptSubscriptionTitle");
        texts->addWidget(titleLabel);
        texts->addWidget(discoverLabel(subscriptionLine(sub), 9));
        line->addLayout(texts, 1);
        const Json& enabled = rowValue(sub, "enabled");
        // On for a JSON true or the whole number 1. Null, a missing value, 0, 1.0 and the text "1"
        // are all off.
        const bool on = enabled == Json(true) || (enabled.is_number_integer() && enabled.get<qint64>() == 1);
        const auto id = rowId(sub);
        auto* toggle = new ui::NasSwitch(on, [this, id](bool value) {
            // The switch only asks for the change; the stored state is read again when the
            // subscriptions change and the rows are rebuilt.
            if (id && _controller) runDetached([](QPointer<DiscoverController> c, qint64 subId, bool v) -> QCoro::Task<void> {
                    if (c) co_await c->setSubscriptionEnabled(subId, v);
                }(_controller, *id, value));
            else rebuildSubscriptions();  // nothing to switch: show the stored state again
        });
        toggle->setObjectName("ptSubscriptionSwitch");
        line->addWidget(toggle);
        line->addWidget(new ui::NasIconButton(ui::NasIcon::deleteIcon, {}, nas::tr("discover.pt.delete"), [this, id] {
            if (id && _controller) runDetached([](QPointer<DiscoverController> c, qint64 subId) -> QCoro::Task<void> {
                    if (c) co_await c->unsubscribe(subId);
                }(_controller, *id));
        }));
        _subscriptions->layout()->addWidget(cardFrame(content));
    }
}

// The libraries that can take titles of `kind`, in the order of the sources and each id once. With
// the kind "movie", the sources A (movie), A (movie), B (mixed) and C (tv) give A and B. Sources
// that are not an array, such as null before loading, give an empty list.
std::vector<ArchiveLibrary> PtTab::librariesOf(const Json& sources, const QString& kind) {
    std::vector<ArchiveLibrary> out;
    if (!sources.is_array()) return out;
    for (const Json& s : sources) {
        const QString type = rowText(s, "media_type");
        if (type != kind && type != QLatin1String("mixed")) continue;
        const QString id = rowText(s, "libraryId");
        // Several sources can share a library; the first one sets the label and later ones are
        // skipped. Sources without a library id cannot be chosen and are left out.
        if (id.isEmpty() || std::any_of(out.begin(), out.end(), [&id](const ArchiveLibrary& l) { return l.id == id; })) continue;
        const QString name = rowText(s, "libraryName");
        out.push_back({id, name.isEmpty() ? rowText(s, "path") : name});
    }
    return out;
}

// Builds the whole filter map around a change of one library, so that the other settings go along
// with it. No value keeps the stored library, while an empty text is a choice of its own and
// stands for the default folder. With "7" for movies and no value for tv, a stored tv library "3"
// stays "3".
Json PtTab::filterWith(const Json& stored, std::optional<QString> movieLibraryId, std::optional<QString> tvLibraryId) {
    const auto keep = [&stored](const char* key, Json fallback) {
        const Json& value = rowValue(stored, key);
        // Only null is replaced by the fallback. A stored false, 0 or empty list is a real setting
        // and is kept: auto_download false stays false although its fallback is true.
        return value.is_null() ? fallback : value;
    };
    return Json{{"movie_library_id", (movieLibraryId ? *movieLibraryId : rowText(stored, "movie_library_id")).toStdString()},
                {"tv_library_id", (tvLibraryId ? *tvLibraryId : rowText(stored, "tv_library_id")).toStdString()},
                {"site_ids", keep("site_ids", Json::array())},
                {"quality", keep("quality", "all")},
                {"hdr", keep("hdr", "all")},
                {"audio_langs", keep("audio_langs", Json::array())},
                {"max_size_bytes", keep("max_size_bytes", 0)},
                {"min_seeders", keep("min_seeders", 0)},
                {"excluded_keywords", keep("excluded_keywords", Json::array())},
                {"scan_interval_minutes", keep("scan_interval_minutes", 60)},
                {"auto_download", keep("auto_download", true)}};
}

// Finds the box by the name rebuildArchive() gives it, and returns null when there is none, as
// before a filter has been loaded. The boxes are replaced on each rebuild, so the result is for
// immediate use.
QComboBox* PtTab::archiveChoice(const QString& kind) const { return _archive->findChild<QComboBox*>(QStringLiteral("archive_") + kind); }

QCoro::Task<bool> PtTab::chooseLibrary(const QString& kind, const QString& libraryId) {
    if (!_controller) co_return false;
    const bool movie = kind == QLatin1String("movie");
    // Any kind other than "movie" sets the tv library. The map is complete before the first wait,
    // so the referenced arguments are not needed after it.
    const Json map = filterWith(_controller->filter(), movie ? std::optional(libraryId) : std::nullopt, movie ? std::nullopt : std::optional(libraryId));
    co_return co_await _controller->saveFilter(map);
}

void PtTab::rebuildArchive() {
    if (!_controller) return;
    clearDiscoverLayout(_archive);
    const Json& stored = _controller->filter();
    // Without a stored filter there is nothing to build a change on, and saving would write the
    // fallbacks of filterWith(), so the section stays hidden until one is loaded.
    _archive->setVisible(stored.is_object() && !stored.empty());
    // isHidden() gives the flag just set; isVisible() would also be false while the tab is not on
    // screen, and the choices would then not be built.
    if (_archive->isHidden()) return;
    _archive->layout()->addWidget(discoverSectionTitle("discover_archive_title"));
    _archive->layout()->addWidget(discoverLabel(dtr("discover_archive_hint"), 9));
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    for (const auto& [kind, labelKey] : {std::pair{QStringLiteral("movie"), "discover_archive_movie"}, std::pair{QStringLiteral("tv"), "discover_archive_tv"}}) {
        auto* field = new QWidget;
        auto* fieldColumn = new QVBoxLayout(field);
        fieldColumn->setContentsMargins(0, 0, 0, 0);
        fieldColumn->addWidget(discoverLabel(dtr(labelKey), 9));
        auto* choice = new QComboBox;
        choice->setObjectName(QStringLiteral("archive_") + kind);
        // The default folder is item 0 with an empty id. It stays selected when nothing is stored
        // or when the stored id is not among the libraries.
        choice->addItem(dtr("discover_download_dir_default"), QString());
        const QString selected = rowText(stored, kind == QLatin1String("movie") ? "movie_library_id" : "tv_library_id");
        for (const ArchiveLibrary& lib : librariesOf(_controller->videoSources(), kind)) {
            choice->addItem(lib.label, lib.id);
            // The item just added is the last one: with the default and two libraries, a match on
            // the second gives a count of 3 and the index 2.
            if (lib.id == selected) choice->setCurrentIndex(choice->count() - 1);
        }
        // activated comes only from the user's choice, not from setCurrentIndex() above, so
        // filling the box never saves the filter. The id is read from the item at once, since a
        // later change of the filter replaces the box while the save may still be running.
        connect(choice, &QComboBox::activated, this, [this, choice, kind = kind](int index) {
            runDetached([](QPointer<PtTab> tab, QString k, QString id) -> QCoro::Task<void> {
                if (tab) co_await tab->chooseLibrary(k, id);
            }(this, kind, choice->itemData(index).toString()));
        });
        fieldColumn->addWidget(choice);
        line->addWidget(field, 1);
    }
    _archive->layout()->addWidget(row);
}

// One of three states shows: the spinner without cards during a search, the empty note after one
// without results, or the cards. The note also shows before the first search, as there are no
// results then either.
void PtTab::showResults() {
    if (!_controller) return;
    const bool searching = _controller->searching();
    _searchSpinner->setVisible(searching);
    _resultsEmpty->setVisible(!searching && _controller->ptResults().empty());
    // The rows are emptied while a search runs, so that cards of the previous search cannot be
    // taken for its results or acted on.
    _results->model()->setRows(searching ? Json::array() : _controller->ptResults());
}

QString PtTab::excludedLine(const Json& c) {
    return QStringLiteral("· ") + rowText(c, "title") + QStringLiteral(" · ") + rowText(c, "site_name") + QStringLiteral(" · ") +
           _fmtSize(rowValue(c, "size_bytes")) + QStringLiteral(" · ") + ptExcludedReasonText(rowText(c, "excluded_reason"));
}

void PtTab::rebuildBelow() {
    if (!_controller) return;
    clearDiscoverLayout(_siteErrors);
    bool anyError = false;
    for (const Json& site : _controller->ptSearchSites()) {
        const QString error = rowText(site, "error");
        if (error.isEmpty()) continue;
        // The heading is added just before the first error, so it is missing when every site
        // answered without one.
        if (!anyError) _siteErrors->layout()->addWidget(discoverSectionTitle("discover_pt_site_error"));
        anyError = true;
        _siteErrors->layout()->addWidget(discoverLabel(QStringLiteral("· ") + rowText(site, "site_name") + QStringLiteral(": ") + error, 9));
    }
    clearDiscoverLayout(_excluded);
    const Json& excluded = _controller->ptExcluded();
    _excludedHeading->setVisible(!excluded.empty());
    // The number in brackets counts all excluded candidates, while the loop below lists at most
    // kExcludedShown of them; a longer list is cut without a further note.
    _excludedHeading->setText(dtr("discover_pt_excluded") + bracketed(QString::number(excluded.size())));
    for (std::size_t i = 0; i < excluded.size() && i < std::size_t(kExcludedShown); ++i)
        _excluded->layout()->addWidget(twoLineLabel(excludedLine(excluded[i])));
}

}  // namespace nas::discover

#include "moc_pt_tab.cpp"
