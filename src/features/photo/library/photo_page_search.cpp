// The library page's search box: suggestions while typing (debounced), popular searches for an empty box, the
// recent searches kept in the settings, and the chip rows under the toolbar.
#include "core/api_session.h"
#include "features/photo/library/photo_page.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/controls/transparent_scroll.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>

namespace nas {
namespace {

const QString kRecentKey = QStringLiteral("photo.recentSearches");
// The cap holds both when the stored list is read and when a new search is put in front of it.
constexpr int kRecentMax = 6;

// The text form of each entry's "value" of a list of objects; entries that are no objects are skipped.
std::vector<QString> valuesOf(const Json& items) {
    std::vector<QString> out;
    if (!items.is_array()) return out;
    for (const Json& entry : items) {
        if (!entry.is_object()) continue;
        const auto it = entry.find("value");
        // An object without the key still yields an entry, as an empty string.
        out.push_back(it == entry.end() ? QString() : lenient::jsonText(*it));
    }
    return out;
}

}  // namespace

// Parsing runs with exceptions off, so malformed text gives a discarded value that fails the array
// test and ends as an empty list. Entries that are no strings are passed over and do not count
// towards the cap.
QStringList photoRecentSearchesFrom(const std::optional<QString>& stored) {
    QStringList out;
    if (!stored) return out;
    const Json parsed = Json::parse(stored->toStdString(), nullptr, false);
    if (!parsed.is_array()) return out;
    for (const Json& entry : parsed)
        if (entry.is_string() && out.size() < kRecentMax) out << QString::fromStdString(entry.get<std::string>());
    return out;
}

// Puts the new text first and drops its earlier occurrence, so a repeated search moves up instead
// of appearing twice: b added to [a, b, c] gives [b, a, c]. With six other entries already there,
// the last one falls off.
QStringList photoRecentSearchesWith(const QStringList& recent, const QString& text) {
    QStringList out{text};
    for (const QString& r : recent)
        if (r != text && out.size() < kRecentMax) out << r;
    return out;
}

void PhotoPage::_loadRecent() { _recent = photoRecentSearchesFrom(_settings.getString(kRecentKey)); }

// Empty text is never stored. The write runs detached and the rows are redrawn from _recent at
// once, without waiting for it.
void PhotoPage::_remember(const QString& text) {
    if (text.isEmpty()) return;
    _recent = photoRecentSearchesWith(_recent, text);
    Json list = Json::array();
    for (const QString& r : _recent) list.push_back(r.toStdString());
    runDetached(_settings.setString(kRecentKey, QString::fromStdString(list.dump())));
    syncRows();
}

void PhotoPage::_onSearchChanged() {
    // Stopped before the text is looked at, so a wait begun by an earlier keystroke cannot run out
    // after the box was emptied.
    _debounce.stop();
    const QString text = _searchCtl->text().trimmed();
    if (text.isEmpty()) {
        runDetached(_loadHot());
        return;
    }
    _debouncedText = text;
    _debounce.start();
}

// The text comes by value because the coroutine still compares it with the box after the request,
// when the caller's string may be gone.
QCoro::Task<void> PhotoPage::_fetchSuggestions(QString text) {
    QPointer<PhotoPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    Json body = {{"q", text.toStdString()}, {"limit", 6}};
    std::vector<QString> values;
    try {
        const Json answer = co_await client->photoSearchSuggest(std::move(body));
        // An answer of another shape leaves the values empty and so clears the chips, whereas a
        // failed request keeps them.
        if (answer.is_object() && answer.contains("items")) values = valuesOf(answer["items"]);
    } catch (...) {
        co_return;  // the chips stay as they were
    }
    // Suggestions for text that is no longer in the box are dropped.
    if (!self || _searchCtl->text().trimmed() != text) co_return;
    _suggestions = std::move(values);
    _suggestionsAreHot = false;
    syncRows();
    emit stateChanged();
}

QCoro::Task<void> PhotoPage::_loadHot() {
    QPointer<PhotoPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::vector<QString> values;
    try {
        const PhotoSearchHotResponse answer = co_await client->photoSearchHot();
        values = valuesOf(answer.items.json());
    } catch (...) {
        co_return;
    }
    // The reverse of the test for suggestions: popular searches land only while the box is still
    // empty. The page pointer is tested first because the box is reached through the page.
    if (!self || !_searchCtl->text().trimmed().isEmpty()) co_return;
    _suggestions = std::move(values);
    _suggestionsAreHot = true;
    syncRows();
    emit stateChanged();
}

// Blank text is accepted: _remember ignores it and the empty _query makes the load an unsearched
// one. _query has to be set before loadTimeline, which picks the kind of request by it.
void PhotoPage::submitSearch(const QString& text) {
    const QString trimmed = text.trimmed();
    _remember(trimmed);
    _query = trimmed;
    loadTimeline();
}

void PhotoPage::clearSearch() {
    _searchCtl->setText(QString());
    _query.clear();
    loadTimeline();
}

void PhotoPage::applySuggestion(const QString& text) {
    _debounce.stop();
    _searchCtl->setText(text);
    _remember(text);
    _query = text;
    // _remember has already redrawn the rows with the old suggestions, so they are cleared and
    // drawn once more here.
    _suggestions.clear();
    syncRows();
    loadTimeline();
}

// The row is returned without a parent, so the caller has to place it. Each chip keeps its own
// copy of its value, as the list may be gone by the time of a click.
QWidget* PhotoPage::chipRow(const QStringList& values, const QString& name) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    for (const QString& value : values) {
        auto* chip = new ui::NasChip(value, false, [this, value](bool) { applySuggestion(value); });
        chip->setToolTip(QString());
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    ui::makeTransparentScroll(scroll, row);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Room for the scroll bar that a row wider than the page shows, below the chips rather than over them.
    scroll->setFixedHeight(row->sizeHint().height() + 4 + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
    return scroll;
}

QWidget* PhotoPage::hybridInfoBar() const {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("photoHybridInfo"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    const auto label = [layout](const QString& text, const char* name) {
        auto* l = new QLabel(text);
        // Tags and reasons come from the server; as plain text, markup in them is shown literally
        // instead of being rendered.
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QLatin1String(name));
        layout->addWidget(l);
        return l;
    };
    if (!_hybridTags.isEmpty()) {
        label(nas::tr(QStringLiteral("photo.hybrid.recognized")), "hybridRecognized");
        for (const QString& tag : _hybridTags.mid(0, 5)) label(tag, "hybridTag");
    }
    if (!_hybridUnmatched.isEmpty()) {
        label(nas::tr(QStringLiteral("photo.hybrid.unmatched")), "hybridUnmatchedCaption");
        for (const QString& word : _hybridUnmatched.mid(0, 3)) label(word, "hybridUnmatched");
    }
    // During a first-page load _hybridTotal still belongs to the previous answer, so it is held
    // back. Loading a further page leaves _loading false and the total stays visible.
    if (!_query.isEmpty() && !_loading)
        label(countedText(QStringLiteral("photo.hybrid.total"), _hybridTotal), "hybridTotal");
    if (_hybridDegraded) {
        // The server's own reason wins; the general wording appears only when it sent none.
        QLabel* reason = label(_hybridReason.isEmpty() ? nas::tr(QStringLiteral("photo.hybrid.degraded")) : _hybridReason, "hybridDegraded");
        ui::followPaletteColor(reason, QPalette::WindowText, [](const ui::NasTheme& theme) { return theme.colors.error; });
    }
    layout->addStretch(1);
    return bar;
}

}  // namespace nas
