/*
 * Keeps the discover state in observables and fills them from the service through coroutines.
 * Filter setters store their value first and, apart from setMinVote, then start a detached load
 * that reads the filters while building its request. After a wait, a QPointer tells whether the
 * controller still exists; loads that can overtake each other also compare a ticket. Titles are
 * matched by id and media type, so a favourite or rating change reaches the browse, catalogue and
 * search lists alike. The rating provider named in an answer selects the score shown and the
 * catalogue table.
 */
#include "features/discover/core/discover_controller.h"

#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"

#include <QPointer>

#include <algorithm>
#include <map>

namespace nas::discover {

namespace {

// A function-local static is built on first use. It is handed out by reference so that the
// functions below can replace or release the controller in it.
std::unique_ptr<DiscoverController>& registeredSlot() {
    static std::unique_ptr<DiscoverController> controller;
    return controller;
}

// A map that is no object, a missing key and a value that is no array all give an empty array, so
// callers can loop over the result or store it without a check.
Json listOf(const Json& map, const char* key) {
    if (!map.is_object()) return Json::array();
    const auto it = map.find(key);
    return it != map.end() && it->is_array() ? *it : Json::array();
}

// The id key is "id" for rows of media lists and "media_id" for favourites and subscriptions. Both
// id and type must match, since a film and a series may share an id.
bool sameMedia(const Json& row, const char* idKey, qint64 id, const QString& mediaType) {
    if (!row.is_object()) return false;
    const auto it = row.find(idKey);
    if (it == row.end() || !isJsonInt(*it) || it->get<qint64>() != id) return false;
    return rowMediaType(row) == mediaType;
}

}  // namespace

// Accepts only a JSON integer. An id sent as text, such as "12", gives nothing here;
// subscriptionIdOf parses that form itself.
std::optional<qint64> rowId(const Json& row) {
    if (!row.is_object()) return std::nullopt;
    const auto it = row.find("id");
    if (it == row.end() || !isJsonInt(*it)) return std::nullopt;
    return it->get<qint64>();
}

// The static null gives a missing key something lasting to refer to. A reference into the row
// lives only as long as the row, so do not keep the result of a call on a temporary.
const Json& rowValue(const Json& row, const char* key) {
    static const Json none;
    if (!row.is_object()) return none;
    const auto it = row.find(key);
    return it == row.end() ? none : *it;
}

// A value that is no string comes as its JSON text: 7 gives "7", true gives "true". The fallback
// serves a missing key or null, not an empty string.
QString rowText(const Json& row, const char* key, const QString& fallback) {
    if (!row.is_object()) return fallback;
    const auto it = row.find(key);
    if (it == row.end() || it->is_null()) return fallback;
    return it->is_string() ? jsonString(*it) : QString::fromStdString(it->dump());
}

// A row without a type counts as a film, so it matches films in sameMedia and is grouped with them
// in enrichDoubanFor.
QString rowMediaType(const Json& row) {
    const QString type = rowText(row, "media_type");
    return type.isEmpty() ? QStringLiteral("movie") : type;
}

// A null service means the shared instance. The connection has this object as its context, so Qt
// drops it with the controller and the handler cannot run afterwards.
DiscoverController::DiscoverController(std::shared_ptr<DiscoverApiService> s, QObject* parent)
    : QObject(parent), service(s ? std::move(s) : DiscoverApiService::instance()) {
    // The genre names come in the interface's language: asked again after a change, once some were shown. A failure
    // on show is worded in the language it came in: the load is asked again, so that its reason is told in the new one.
    connect(&I18nRevision::instance(), &I18nRevision::changed, this, [this] {
        if (!genres().empty()) runDetached(loadGenres());
        retryFailedBrowse();
    });
}

void DiscoverController::retryFailedBrowse() {
    // Also while a load is out: one sent while the server was away fails once it is back. A newer catalogue load
    // replaces the one out; a browse load asked now runs once the one out is over.
    if (catalogError()) runDetached(loadCatalog());
    if (browseError()) runDetached(loadBrowse(true));
}

DiscoverController* DiscoverController::registered() { return registeredSlot().get(); }

// The reference holds until registerInstance replaces the controller or releaseFor has it deleted,
// so do not keep it past those calls.
DiscoverController& DiscoverController::ensureRegistered() {
    if (!registeredSlot()) registerInstance(std::make_unique<DiscoverController>());
    return *registeredSlot();
}

// The assignment destroys the controller held before; its waiting coroutines then find their
// QPointer null and stop. The slot is filled before onInit runs, so code started from there finds
// the new controller through registered(). A null controller just empties the slot.
void DiscoverController::registerInstance(std::unique_ptr<DiscoverController> controller, bool start) {
    registeredSlot() = std::move(controller);
    if (start && registeredSlot()) registeredSlot()->onInit();
}

// Uses the controller in the slot unless another view has claimed it. If A claims first and then
// B, A keeps the first controller as its child and B gets a second; when B claims again, it gets
// the second again.
DiscoverController& DiscoverController::claimFor(QObject* view) {
    std::unique_ptr<DiscoverController>& slot = registeredSlot();
    if (slot && slot->_view && slot->_view != view) {
        // release() lets go without deleting, so the parent set next becomes the owner; without
        // one nothing would delete the controller.
        DiscoverController* shown = slot.release();
        shown->setParent(shown->_view);  // goes with the view that still shows it
    }
    DiscoverController& controller = ensureRegistered();
    controller._view = view;
    return controller;
}

// Does nothing once another view has claimed the slot, as the older controller then belongs to its
// view. Otherwise the slot is empty at once, while the object lives on until the event loop
// deletes it.
void DiscoverController::releaseFor(QObject* view) {
    std::unique_ptr<DiscoverController>& slot = registeredSlot();
    // Later: the view's tabs, which go after it, still hold it; requests under way check that it is there.
    if (slot && view && slot->_view == view) slot.release()->deleteLater();
}

// Lets enrichDoubanFor serve three lists by name. Items leaves the switch and is returned after
// it.
Observable<Json>& DiscoverController::rows(RowList list) {
    switch (list) {
    case RowList::CatalogItems:
        return catalogItems;
    case RowList::MediaResults:
        return mediaResults;
    case RowList::Items:
        break;
    }
    return items;
}

// The regions are sent as one string: "jpkr" gives "JP|KR". Both "all" and an unknown code give an
// empty string, and _fetchPage then leaves the key out.
QString DiscoverController::countryRegions() const {
    for (const CountryGroup& group : countryGroups())
        if (group.code == country()) return group.regions;
    return QString();
}

// An unknown code gives a choice without bounds, which acts like "all" in the request.
YearChoice DiscoverController::yearRange() const {
    for (const YearChoice& choice : yearChoices())
        if (choice.code == year()) return choice;
    return {};
}

// ---- start and filters ----

void DiscoverController::onInit() {
    // The three loads are detached and none waits for another, so a slow or failed one does not
    // hold up the rest.
    runDetached(loadGenres());
    runDetached(loadBrowse(true));
    runDetached(loadSubscriptions());
}

QCoro::Task<void> DiscoverController::loadGenres() {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    // Ticket and type are taken before the wait, to be compared with the state after it.
    const quint64 ticket = ++_genresTicket;
    const QString type = mediaType();
    const ApiResponse answer = co_await service->getGenres(type);
    if (!self) co_return;
    // After quick media switches an older answer can come last: only the newest one, for the type shown, counts.
    if (ticket != _genresTicket || type != mediaType()) co_return;
    // After a failure the genres shown stay.
    if (answer.success && answer.data) genres.set(listOf(*answer.data, "items"));
}

// A sort value that is not among the current options gets the label of the first one. The options
// are held in a local because the iterator points into them.
QString DiscoverController::sortLabelKey() const {
    const auto options = sortOptions();
    const auto it = std::find_if(options.begin(), options.end(), [this](const SortOption& o) { return o.value == sortBy(); });
    return (it == options.end() ? options.front() : *it).labelKey;
}

// Type, sort and genres are settled before the loads start, because a request is built from them
// as soon as its load runs. The genres are cleared because they were picked from the list of the
// other type.
void DiscoverController::setMediaType(const QString& type) {
    if (type == mediaType()) return;
    mediaType.set(type);
    // The two types name their date field differently, so a date sort moves to the field of the
    // new type, in descending order. Popularity and vote sorts hold for both and stay.
    if (sortBy().startsWith(QLatin1String("primary_release_date")) || sortBy().startsWith(QLatin1String("first_air_date")))
        sortBy.set(type == QLatin1String("tv") ? QStringLiteral("first_air_date.desc") : QStringLiteral("primary_release_date.desc"));
    genreIds.set({});
    runDetached(loadGenres());
    reloadCatalogIfOffered();
    runDetached(loadBrowse(true));
}

// Choosing the value already set starts no load; setCountry and setYear work the same way.
void DiscoverController::setSort(const QString& sort) {
    if (sort == sortBy()) return;
    sortBy.set(sort);
    runDetached(loadBrowse(true));
}

void DiscoverController::setCountry(const QString& code) {
    if (code == country()) return;
    country.set(code);
    runDetached(loadBrowse(true));
}

void DiscoverController::setYear(const QString& code) {
    if (code == year()) return;
    year.set(code);
    runDetached(loadBrowse(true));
}

// removeOne tells whether the id was there. With 1 and 2 chosen, toggling 1 leaves 2, and toggling
// it again gives 2, 1.
void DiscoverController::toggleGenre(qint64 id) {
    genreIds.update([id](QList<qint64>& ids) {
        if (!ids.removeOne(id)) ids.append(id);
    });
    runDetached(loadBrowse(true));
}

// Stores the value without starting a load; the next browse request reads it.
void DiscoverController::setMinVote(double vote) { minVote.set(vote); }

// The values are set first and one load follows, so a reset does not cost a load per filter.
void DiscoverController::resetFilters() {
    genreIds.set({});
    languages.set({});
    country.set(QStringLiteral("all"));
    minVote.set(6.0);
    sortBy.set(QStringLiteral("popularity.desc"));
    runDetached(loadBrowse(true));
}

// ---- browse ----

QCoro::Task<std::optional<Json>> DiscoverController::_fetchPage(qint64 p) {
    // Builds the request from the filters as they are now, before the first wait, so a later
    // change does not reach it. A failed answer returns nothing and leaves its reason in
    // _fetchFailure for loadBrowseOnce.
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    Json body = Json::object();
    body["media_type"] = mediaType().toStdString();
    body["sort_by"] = sortBy().toStdString();
    Json genreList = Json::array();
    for (const qint64 id : genreIds()) genreList.push_back(id);
    body["genre_ids"] = std::move(genreList);
    body["languages"] = Json::array();
    if (const QString regions = countryRegions(); !regions.isEmpty()) body["country"] = regions.toStdString();
    // A bound is sent only when the choice has one: "2010s" sends 2010 and 2019, "2024" sends 2024
    // twice.
    const YearChoice range = yearRange();
    if (range.from) body["year_from"] = *range.from;
    if (range.to) body["year_to"] = *range.to;
    body["min_vote"] = minVote();
    body["page"] = p;
    const ApiResponse answer = co_await service->browse(std::move(body));
    if (!self) co_return std::nullopt;
    if (!answer.success) {
        _fetchFailure = KeptFailure::of(answer);
        co_return std::nullopt;
    }
    co_return answer.data;
}

// Lets one browse load run at a time. A reset asked meanwhile is noted and run afterwards with the
// newest filters; a further page asked meanwhile is dropped. The loading flag stays on until the
// noted resets are done.
QCoro::Task<void> DiscoverController::loadBrowse(bool reset) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    if (loading()) {
        // The newest filters win: a reset asked now runs once this load is over.
        if (reset) _resetPending = true;
        co_return;
    }
    loading.set(true);
    std::exception_ptr failure;
    try {
        co_await loadBrowseOnce(reset);
        if (!self) co_return;
        while (_resetPending) {
            // Cleared before the wait, so that a reset asked during this round sets it again and
            // brings another one. Three filter changes during one load bring one more load, not
            // three.
            _resetPending = false;
            co_await loadBrowseOnce(true);
            if (!self) co_return;
        }
    } catch (...) {
        // Kept and thrown again at the end, so that the loading flag is cleared first. Left on, it
        // would make later calls return without loading.
        failure = std::current_exception();
    }
    if (!self) co_return;
    _resetPending = false;
    loading.set(false);
    if (failure) std::rethrow_exception(failure);
}

// Either loads the first two pages anew or appends the page after the current one. It does not
// guard against running twice at once; loadBrowse does that.
QCoro::Task<void> DiscoverController::loadBrowseOnce(bool reset) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    if (reset) {
        const quint64 generation = ++_browseGeneration;
        // Kept so that a failed reset can put the number back beside the old rows. Left at 1, it
        // would make the next loadMore fetch page 2 again and repeat its rows.
        const qint64 shownPage = page();
        page.set(1);
        // QCoro tasks start when called, so both requests are out before the first wait. Awaiting
        // them in turn keeps the pages in order, whichever answer comes first.
        auto first = _fetchPage(1);
        auto second = _fetchPage(2);
        std::optional<Json> answers[2];
        answers[0] = co_await std::move(first);
        if (!self) co_return;
        answers[1] = co_await std::move(second);
        if (!self) co_return;
        if (generation != _browseGeneration) co_return;
        // No answer at all (the server is away): the list shown stays, and the reason is told instead.
        if (!answers[0] && !answers[1]) {
            page.set(shownPage);
            browseError.set(_fetchFailure);
            co_return;
        }
        browseError.set({});
        Json rowsIn = Json::array();
        qint64 results = 0, pages = 1, lastPage = 0;
        // Totals are taken from the last answer that carries them. lastPage is the last page that
        // had rows: it is 2 when both had some and 1 when the second was empty, and loadMore goes
        // on from there.
        for (qint64 i = 0; i < 2; ++i) {
            const auto& answer = answers[i];
            if (!answer) continue;
            const QString provider = rowText(*answer, "rating_provider");
            if (provider == QLatin1String("douban") || provider == QLatin1String("tmdb")) ratingProvider.set(provider);
            const Json pageRows = listOf(*answer, "items");
            for (const auto& row : pageRows) rowsIn.push_back(row);
            if (!pageRows.empty()) lastPage = i + 1;
            if (answer->contains("total_results")) results = answer->value("total_results", qint64(0));
            if (answer->contains("total_pages")) pages = answer->value("total_pages", qint64(1));
        }
        items.set(std::move(rowsIn));
        totalResults.set(results);
        totalPages.set(pages);
        page.set(std::max<qint64>(1, lastPage));
        // Started after the rows are stored, because it collects the ids from them.
        runDetached(enrichDoubanFor(RowList::Items));
        co_return;
    }
    const quint64 generation = _browseGeneration;
    // The page number moves only after a success, so a further page that failed is asked for again
    // by the next loadMore.
    const std::optional<Json> answer = co_await _fetchPage(page() + 1);
    if (!self) co_return;
    // A further page of a list that a reset has replaced meanwhile belongs to nothing on show.
    if (generation != _browseGeneration) co_return;
    if (!answer) {
        browseError.set(_fetchFailure);
        co_return;
    }
    browseError.set({});
    _takeProvider(answer);
    const Json pageRows = listOf(*answer, "items");
    items.update([&pageRows](Json& list) {
        for (const auto& row : pageRows) list.push_back(row);
    });
    if (answer->contains("total_results")) totalResults.set(answer->value("total_results", qint64(0)));
    if (answer->contains("total_pages")) totalPages.set(answer->value("total_pages", qint64(1)));
    page.set(page() + 1);
    // Goes over the whole list, but passes over rows that already have a douban rating.
    runDetached(enrichDoubanFor(RowList::Items));
}

QCoro::Task<void> DiscoverController::loadMore() { co_await loadBrowse(false); }

// ---- catalogues ----

const std::vector<CatalogDefinition>& DiscoverController::catalogDefinitions() const {
    // Follows the provider last taken from an answer; any provider other than douban gets the tmdb
    // table.
    return ratingProvider() == QLatin1String("douban") ? doubanCatalogs() : tmdbCatalogs();
}

// With the tmdb table, "upcoming" is offered for films only and "on_air" for series only.
std::vector<CatalogDefinition> DiscoverController::availableCatalogs() const {
    std::vector<CatalogDefinition> out;
    for (const CatalogDefinition& d : catalogDefinitions())
        if (!d.valueFor(mediaType()).isEmpty()) out.push_back(d);
    return out;
}

// A code that is not offered for the current type and provider is ignored.
void DiscoverController::openCatalog(const QString& code) {
    const auto offered = availableCatalogs();
    if (std::none_of(offered.begin(), offered.end(), [&code](const CatalogDefinition& d) { return d.code == code; })) return;
    catalogCode.set(code);
    runDetached(loadCatalog());
}

// The raised ticket outdates a load still under way. That load then leaves without touching
// catalogLoading, so the flag is cleared here.
void DiscoverController::closeCatalog() {
    ++_catalogTicket;
    catalogCode.set(QString());
    catalogLoading.set(false);
}

// Needed after the type or provider has changed. With "upcoming" open, a switch to series closes
// the catalogue; "popular" stays open and is loaded again for the new type.
void DiscoverController::reloadCatalogIfOffered() {
    if (!catalogMode()) return;
    const auto offered = availableCatalogs();
    const QString code = catalogCode();
    if (std::none_of(offered.begin(), offered.end(), [&code](const CatalogDefinition& d) { return d.code == code; })) {
        closeCatalog();
        return;
    }
    runDetached(loadCatalog());
}

// "popular" gives "popular_tv" for series. A code this table does not know, as can remain open
// when an answer changes the provider, takes the first entry, "today".
QString DiscoverController::_catalogTypeOf(const QString& code) const {
    const auto& list = tmdbCatalogs();
    const auto it = std::find_if(list.begin(), list.end(), [&code](const CatalogDefinition& d) { return d.code == code; });
    return (it == list.end() ? list.front() : *it).valueFor(mediaType());
}

// Only the two known names change the provider; an answer with no name or another one leaves it as
// it is.
void DiscoverController::_takeProvider(const std::optional<Json>& answer) {
    if (!answer) return;
    const QString provider = rowText(*answer, "rating_provider");
    if (provider == QLatin1String("douban") || provider == QLatin1String("tmdb")) ratingProvider.set(provider);
}

// Outside douban one request is enough. For douban two follow each other, so that rows from the
// first can be shown while the second is under way. The ticket is checked after each wait, because
// a newer load or closeCatalog outdates this one.
QCoro::Task<void> DiscoverController::loadCatalog() {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const QString code = catalogCode();
    if (code.isEmpty()) co_return;
    const quint64 ticket = ++_catalogTicket;
    catalogLoading.set(true);
    if (ratingProvider() != QLatin1String("douban")) {
        const ApiResponse answer = co_await service->getCatalogs(_catalogTypeOf(code));
        if (!self) co_return;
        if (ticket != _catalogTicket) co_return;  // another catalogue was asked for meanwhile
        catalogError.set(KeptFailure::of(answer));
        if (!answer.success || !answer.data) {
            catalogItems.set(Json::array());
        } else {
            catalogItems.set(listOf(*answer.data, "items"));
            // Taken before the enrichment starts, which ends at once unless the provider is
            // douban; this answer may be the one that says so.
            _takeProvider(answer.data);
            runDetached(enrichDoubanFor(RowList::CatalogItems));
        }
        catalogLoading.set(false);
        co_return;
    }
    const ApiResponse fast = co_await service->getDoubanCatalog(mediaType(), code, true);
    if (!self) co_return;
    if (ticket != _catalogTicket) co_return;
    // A failure is not reported yet, as the second request may still bring the list.
    if (fast.success && fast.data) {
        catalogError.set({});
        catalogItems.set(listOf(*fast.data, "items"));
        _takeProvider(fast.data);
    }
    catalogLoading.set(false);
    const ApiResponse full = co_await service->getDoubanCatalog(mediaType(), code);
    if (!self) co_return;
    if (ticket != _catalogTicket) co_return;
    // Neither answer came: the list shown is not this catalogue's.
    if (!full.success || !full.data) {
        // If the first answer came, its rows are already those of this catalogue and stay on show.
        if (!fast.success || !fast.data) {
            catalogItems.set(Json::array());
            catalogError.set(KeptFailure::of(full));
        }
        co_return;
    }
    catalogError.set({});
    catalogItems.set(listOf(*full.data, "items"));
    _takeProvider(full.data);
}

// ---- ratings ----

QCoro::Task<void> DiscoverController::enrichDoubanFor(RowList list) {
    // The ids are copied out of the list before the first wait, so the list may be replaced
    // meanwhile. Answers find their rows again by id and type.
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    if (ratingProvider() != QLatin1String("douban")) co_return;
    // One request per media type: a film and a series may share an id.
    std::map<QString, QList<qint64>> wanted;
    for (const auto& row : rows(list)()) {
        // Only a number above 0 counts as a rating; 0, null or a text is asked for again. A row
        // that is no object gets past this test, but has no id and is dropped below.
        const auto rating = row.is_object() ? row.find("rating_douban") : row.end();
        if (row.is_object() && rating != row.end() && rating->is_number() && rating->get<double>() > 0) continue;
        if (const auto id = rowId(row); id && *id > 0) wanted[rowMediaType(row)].append(*id);
    }
    for (const auto& [type, ids] : wanted) {
        const ApiResponse answer = co_await service->enrichDouban(ids, type);
        if (!self) co_return;
        // A failure for one media type does not keep the next from being asked.
        if (!answer.success || !answer.data) continue;
        const Json found = answer.value("items");
        if (!found.is_object()) continue;
        for (const auto& [key, info] : found.items()) {
            bool ok = false;
            // JSON keys are text: "42" becomes 42, and a key that is no number is passed over.
            const qint64 id = QString::fromStdString(key).toLongLong(&ok);
            if (ok && info.is_object()) _applyDouban(id, type, info);
        }
    }
}

// Covers the three lists, whichever one asked, because a title can be in several. Each is changed
// as a copy and set only if a row matched. Values missing from the answer are written as null,
// which ratingOf takes as no rating.
void DiscoverController::_applyDouban(qint64 id, const QString& type, const Json& info) {
    for (Observable<Json>* list : {&items, &catalogItems, &mediaResults}) {
        bool patched = false;
        Json next = (*list)();
        for (auto& row : next) {
            if (!sameMedia(row, "id", id, type)) continue;
            row["rating_douban"] = info.value("rating", Json());
            row["douban_vote_count"] = info.value("vote_count", Json());
            row["douban_id"] = info.value("douban_id", Json());
            row["douban_url"] = info.value("url", Json());
            patched = true;
        }
        if (patched) list->set(std::move(next));
    }
}

// Zero, a negative number and a value that is no number all mean "not rated", so callers can tell
// that from a low score.
std::optional<double> DiscoverController::ratingOf(const Json& row) const {
    const char* key = ratingProvider() == QLatin1String("douban") ? "rating_douban" : "vote_average";
    if (!row.is_object()) return std::nullopt;
    const auto it = row.find(key);
    if (it == row.end() || !it->is_number() || it->get<double>() <= 0) return std::nullopt;
    return it->get<double>();
}

// ---- media search ----

QCoro::Task<void> DiscoverController::searchMediaKeyword(QString keyword) {
    // The keyword comes by value, since a reference could dangle once the coroutine waits. An
    // empty one takes a ticket too, so emptying the search also discards an answer still under
    // way.
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const QString trimmed = keyword.trimmed();
    const quint64 ticket = ++_mediaSearchTicket;
    mediaKeyword.set(trimmed);
    if (trimmed.isEmpty()) {
        mediaResults.set(Json::array());
        mediaSearching.set(false);
        co_return;
    }
    mediaSearching.set(true);
    const ApiResponse answer = co_await service->searchMedia(trimmed);
    if (!self) co_return;
    if (ticket != _mediaSearchTicket) co_return;  // a newer keyword owns the results
    mediaSearchError.set(KeptFailure::of(answer));
    if (answer.success && answer.data) {
        mediaResults.set(listOf(*answer.data, "items"));
        _takeProvider(answer.data);
        runDetached(enrichDoubanFor(RowList::MediaResults));
    } else {
        mediaResults.set(Json::array());
    }
    mediaSearching.set(false);
}

// Has the effect of searching for an empty text. The outdated search no longer clears the flag, so
// it is done here.
void DiscoverController::clearMediaSearch() {
    ++_mediaSearchTicket;
    mediaKeyword.set(QString());
    mediaResults.set(Json::array());
    mediaSearching.set(false);
}

// ---- favourites ----

void DiscoverController::patchFavorite(const MediaRef& media, bool favorited) {
    // Works like _applyDouban: a changed copy replaces a list only when the title was found in it.
    for (Observable<Json>* list : {&items, &catalogItems, &mediaResults}) {
        bool patched = false;
        Json next = (*list)();
        for (auto& row : next) {
            if (!sameMedia(row, "id", media.id, media.mediaType)) continue;
            row["favorited"] = favorited;
            patched = true;
        }
        if (patched) list->set(std::move(next));
    }
}

// Works on titles in the browse list and ignores others; toggleFavoriteByMediaId has no such
// limit. The mark changes only after the server has accepted it.
QCoro::Task<void> DiscoverController::toggleFavorite(MediaRef media) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    // By id and type, never by position: a reload may have moved the row before the answer comes.
    const Json& list = items();
    const auto row = std::find_if(list.begin(), list.end(), [&media](const Json& r) { return sameMedia(r, "id", media.id, media.mediaType); });
    if (row == list.end()) co_return;
    // Fixed before the wait, so that request and patch carry the same value. A missing mark counts
    // as not favourite and gives true.
    const bool target = !(row->value("favorited", Json(false)) == Json(true));
    const ApiResponse answer = co_await service->favoriteToggle(media.id, media.mediaType, target);
    if (!self) co_return;
    if (!answer.success) co_return;
    patchFavorite(media, target);
    co_await loadFavorites();
    if (!self) co_return;
}

// Takes the present state from isFavorited, so the title need not be in the browse list. The
// favourites are read again even after a failure, which can correct an outdated state.
QCoro::Task<void> DiscoverController::toggleFavoriteByMediaId(MediaRef media) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const bool target = !isFavorited(media.id, media.mediaType);
    const ApiResponse answer = co_await service->favoriteToggle(media.id, media.mediaType, target);
    if (!self) co_return;
    if (answer.success) patchFavorite(media, target);
    co_await loadFavorites();
    if (!self) co_return;
}

// Returns a copy, which stays valid when the lists are reloaded. The watching list is searched
// before the downloaded one.
std::optional<Json> DiscoverController::_findFavorite(qint64 id, const QString& type) const {
    for (const Json* list : {&favorites(), &downloadedFavorites()})
        for (const auto& row : *list)
            if (sameMedia(row, "media_id", id, type)) return row;
    return std::nullopt;
}

// Either flag, "owned" or "downloaded", is enough. A favourite without them does not settle it:
// the browse rows are still asked. value() needs an object, which sameMedia has made sure of for
// the browse rows.
bool DiscoverController::isOwned(std::optional<qint64> id, const QString& type) const {
    if (!id) return false;
    const auto flagged = [](const Json& row) {
        return row.value("owned", Json(false)) == Json(true) || row.value("downloaded", Json(false)) == Json(true);
    };
    if (const auto favorite = _findFavorite(*id, type); favorite && flagged(*favorite)) return true;
    for (const auto& row : items())
        if (sameMedia(row, "id", *id, type) && flagged(row)) return true;
    return false;
}

// Stores nothing and notes no failure: a failed request, an answer without data and a controller
// gone meanwhile all give an empty result.
QCoro::Task<std::optional<Json>> DiscoverController::findDetail(QString mediaType, qint64 id) {
    QPointer<DiscoverController> self(this);
    const ApiResponse answer = co_await service->getMediaDetail(id, mediaType);
    if (!self || !answer.success || !answer.data) co_return std::nullopt;
    co_return *answer.data;
}

// Being in either favourites list is enough. The mark on a browse row also works while those lists
// are not loaded, as onInit does not ask for them.
bool DiscoverController::isFavorited(std::optional<qint64> id, const QString& type) const {
    if (!id) return false;
    if (_findFavorite(*id, type)) return true;
    for (const auto& row : items())
        if (sameMedia(row, "id", *id, type) && row.value("favorited", Json(false)) == Json(true)) return true;
    return false;
}

// The lists are asked for in turn, and a failure of the first does not stop the second. Each notes
// its own failure and then keeps the rows it had.
QCoro::Task<void> DiscoverController::loadFavorites() {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const ApiResponse watching = co_await service->listFavorites(QStringLiteral("watching"));
    if (!self) co_return;
    if (noteListLoad(&favorites, watching) && watching.data) favorites.set(listOf(*watching.data, "items"));
    const ApiResponse downloaded = co_await service->listFavorites(QStringLiteral("downloaded"));
    if (!self) co_return;
    if (noteListLoad(&downloadedFavorites, downloaded) && downloaded.data) downloadedFavorites.set(listOf(*downloaded.data, "items"));
}

// ---- subscriptions ----

QCoro::Task<bool> DiscoverController::subscribe(MediaRef media) {
    // The result tells whether the subscription was created, not whether the reload after it
    // worked. A caller that waits gets it after the reload.
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const ApiResponse answer = co_await service->createSubscription(media);
    if (!self) co_return false;
    if (answer.success) co_await loadSubscriptions();
    if (!self) co_return false;
    co_return answer.success;
}

// Takes the id of the subscription, as subscriptionIdOf gives it, not that of the title.
QCoro::Task<bool> DiscoverController::unsubscribe(qint64 id) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const ApiResponse answer = co_await service->deleteSubscription(id);
    if (!self) co_return false;
    if (answer.success) co_await loadSubscriptions();
    if (!self) co_return false;
    co_return answer.success;
}

QCoro::Task<void> DiscoverController::loadSubscriptions() { co_await loadList(service->listSubscriptions(), subscriptions); }

bool DiscoverController::isSubscribed(qint64 mediaId, const QString& type) const {
    const Json& list = subscriptions();
    return std::any_of(list.begin(), list.end(), [&](const Json& row) { return sameMedia(row, "media_id", mediaId, type); });
}

// The first row of the title decides. An id sent as text is parsed, so "12" gives 12; if it cannot
// be read, the result is empty and later rows are not tried.
std::optional<qint64> DiscoverController::subscriptionIdOf(qint64 mediaId, const QString& type) const {
    for (const auto& row : subscriptions()) {
        if (!sameMedia(row, "media_id", mediaId, type)) continue;
        if (const auto id = rowId(row)) return id;
        bool ok = false;
        const qint64 parsed = rowText(row, "id").toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    return std::nullopt;
}

// ---- tracker search and tasks ----

QCoro::Task<void> DiscoverController::runSearch(std::optional<QString> keyword, std::optional<qint64> mediaId) {
    // Keyword and media id are sent only when given, and an empty keyword counts as none.
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const quint64 ticket = ++_ptSearchTicket;
    searching.set(true);
    Json body = Json::object();
    if (keyword && !keyword->isEmpty()) body["keyword"] = keyword->toStdString();
    if (mediaId) body["media_id"] = *mediaId;
    const ApiResponse answer = co_await service->ptPreview(std::move(body));
    if (!self) co_return;
    if (ticket != _ptSearchTicket) co_return;  // the newer search clears the flag
    // The three lists come from one answer and are replaced together, so they belong to the same
    // search. After a failure they stay as they were.
    if (answer.success && answer.data) {
        ptResults.set(listOf(*answer.data, "items"));
        ptExcluded.set(listOf(*answer.data, "excluded"));
        ptSearchSites.set(listOf(*answer.data, "sites"));
    }
    searching.set(false);
}

// Passes the service's answer on, after a reload of the tasks if it succeeded. A default
// ApiResponse means that the controller went away during a wait.
QCoro::Task<ApiResponse> DiscoverController::submitCandidate(qint64 candidateId) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    ApiResponse answer = co_await service->ptSubmit(candidateId);
    if (!self) co_return ApiResponse{};
    if (answer.success) co_await loadTasks();
    if (!self) co_return ApiResponse{};
    co_return answer;
}

QCoro::Task<void> DiscoverController::loadTasks() { co_await loadList(service->listTasks(), tasks); }

// What the favourite needs is copied out of the task row before the first wait, because the reload
// at the end replaces the rows.
QCoro::Task<ApiResponse> DiscoverController::deleteTask(qint64 taskId, bool toFavorite) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    std::optional<MediaRef> media;
    if (toFavorite) {
        for (const auto& row : tasks()) {
            if (rowId(row) != taskId) continue;
            if (row.is_object() && row.contains("media_id") && isJsonInt(row.at("media_id")))
                media = MediaRef{row.at("media_id").get<qint64>(), rowMediaType(row), rowText(row, "title"), std::nullopt};
        }
        // Refuse before removing: the task would vanish without coming back as a favourite.
        if (!media) co_return ApiResponse{false, std::nullopt, tr("discover.task.noMedia")};
    }
    Json body{{"to_favorite", toFavorite}};
    ApiResponse removed = co_await service->taskAction(taskId, QStringLiteral("delete"), std::move(body));
    if (!self) co_return ApiResponse{};
    // The favourite is added only once the task is deleted. If that fails, its answer replaces the
    // first, so the caller learns of it although the task is gone. Both lists are reloaded either
    // way.
    if (removed.success && media) {
        const ApiResponse added = co_await service->favoriteToggle(media->id, media->mediaType, true);
        if (!self) co_return ApiResponse{};
        if (!added.success) removed = added;
    }
    co_await loadTasks();
    if (!self) co_return ApiResponse{};
    co_await loadFavorites();
    if (!self) co_return ApiResponse{};
    co_return removed;
}

// ---- other loads ----

QCoro::Task<void> DiscoverController::loadList(QCoro::Task<ApiResponse> request, Observable<Json>& target) {
    // Serves answers that hold their rows under "items". The target must be a member of this
    // controller, since the check of self is all that guards the reference after the wait.
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const ApiResponse answer = co_await std::move(request);
    if (!self) co_return;
    if (noteListLoad(&target, answer) && answer.data) target.set(listOf(*answer.data, "items"));
}

// Returns whether the load succeeded, so callers use it as their condition. The address of the
// list is only a key and is not read through. The map is changed as a copy and set as a whole.
bool DiscoverController::noteListLoad(const void* list, const ApiResponse& answer) {
    listFailures.set([&] {
        std::map<const void*, KeptFailure> failures = listFailures();
        if (answer.success) failures.erase(list);
        else failures[list] = KeptFailure::of(answer);
        return failures;
    }());
    return answer.success;
}

// The order of the argument decides: with failures on two lists, the one named first is returned.
KeptFailure DiscoverController::listFailure(const std::vector<const void*>& lists) const {
    for (const void* list : lists)
        if (const auto it = listFailures().find(list); it != listFailures().end()) return it->second;
    return {};
}

// Stores the data whole, for targets that are one object rather than rows under "items".
QCoro::Task<void> DiscoverController::loadMap(QCoro::Task<ApiResponse> request, Observable<Json>& target) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const ApiResponse answer = co_await std::move(request);
    if (!self) co_return;
    if (noteListLoad(&target, answer) && answer.data) target.set(*answer.data);
}

// Here the data itself is the array, so loadList does not fit. Entries that are no objects are
// dropped, and data that is no array leaves the list as it was.
QCoro::Task<void> DiscoverController::loadVideoSources() {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const ApiResponse answer = co_await service->listVideoSources();
    if (!self) co_return;
    if (!noteListLoad(&videoSources, answer) || !answer.data || !answer.data->is_array()) co_return;
    Json kept = Json::array();
    for (const auto& row : *answer.data)
        if (row.is_object()) kept.push_back(row);
    videoSources.set(std::move(kept));
}

QCoro::Task<void> DiscoverController::loadSites() { co_await loadList(service->listSites(), sites); }
QCoro::Task<void> DiscoverController::loadFilter() { co_await loadMap(service->getFilter(), filter); }
QCoro::Task<void> DiscoverController::loadDiscoverSettings() { co_await loadMap(service->getDiscoverSettings(), discoverSettings); }
// Like loadList, but of two loads of the same list only the newer counts, whichever answer comes
// last. Each list needs its own ticket, or loading one would discard the other's answer.
QCoro::Task<void> DiscoverController::loadNewestList(QCoro::Task<ApiResponse> request, Observable<Json>& target, quint64& ticket) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const quint64 mine = ++ticket;
    const ApiResponse answer = co_await std::move(request);
    // self is tested first, because the ticket is a member and must not be read once the
    // controller is gone.
    if (!self || mine != ticket) co_return;  // a newer load was asked for meanwhile
    if (noteListLoad(&target, answer) && answer.data) target.set(listOf(*answer.data, "items"));
}

QCoro::Task<void> DiscoverController::loadFeeds() { co_await loadNewestList(service->listFeeds(), feeds, _feedsTicket); }
QCoro::Task<void> DiscoverController::loadLedger() { co_await loadNewestList(service->listDownloadedLedger(), ledger, _ledgerTicket); }

// The result goes to the caller alone; no observable is set and no list failure noted.
QCoro::Task<std::optional<Json>> DiscoverController::getDiscoverCacheStats() {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const ApiResponse answer = co_await service->getDiscoverCacheStats();
    if (!self) co_return std::nullopt;
    if (!answer.success) co_return std::nullopt;
    co_return answer.data;
}

// A failed save returns at once and leaves the state here unchanged.
QCoro::Task<ApiResponse> DiscoverController::saveDiscoverSettings(Json settings) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    ApiResponse answer = co_await service->setDiscoverSettings(std::move(settings));
    if (!self) co_return ApiResponse{};
    if (!answer.success) co_return answer;
    // The save answers only "ok": read the stored settings back rather than replacing them with that.
    co_await loadDiscoverSettings();
    if (!self) co_return ApiResponse{};
    // Comes before the catalogue reload, because the provider decides which table the open code is
    // looked up in. The two tables share no code, so a change of provider closes an open
    // catalogue.
    _takeProvider(discoverSettings());
    reloadCatalogIfOffered();
    runDetached(loadBrowse(true));
    co_return answer;
}

}  // namespace nas::discover

#include "moc_discover_controller.cpp"
