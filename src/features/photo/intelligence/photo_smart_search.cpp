// The search view of the smart page: a sentence is parsed into labels by the server, then searched; the
// recognised labels and the words nobody understood are shown above the photos.
#include "features/photo/intelligence/photo_smart_page.h"
#include "core/live_text.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

}  // namespace

// The field works on the page's own _searchField, not on text of its own, so _search() reads the
// same query whether it is started from the field or the button.
QWidget* PhotoSmartPage::searchPane() {
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    auto* field = new ui::NasSearchField(_searchField, t("ui.photo.067"), [this](const QString&) { runDetached(_search()); });
    field->setObjectName(QStringLiteral("smartSearchField"));
    row->addWidget(field, 1);
    auto* go = new ui::NasButton(t("common.search"), ui::NasButton::Variant::filled, [this] { runDetached(_search()); });
    go->setObjectName(QStringLiteral("smartSearchButton"));
    row->addWidget(go);
    column->addLayout(row);
    column->addWidget(new ui::NasEmptyState(t("ui.photo.068"), t("ui.photo.h242e8b"), ui::NasIcon::search), 1);
    return pane;
}

QCoro::Task<void> PhotoSmartPage::_search() {
    const QString query = _searchField->text().trimmed();
    // A blank query returns before a ticket is taken, so it neither closes the open list nor
    // outdates a read still running.
    if (query.isEmpty()) co_return;
    QPointer<PhotoSmartPage> self(this);
    const auto ticket = _listReads.next();
    // The translated title serves twice: as the heading of the open list and as the key that
    // listStillWanted compares after the requests.
    const QString label = nas::tr(QStringLiteral("photo.searchTitle"), {{QStringLiteral("q"), query}});
    _label = label;
    _cluster.reset();
    rebuild();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        // The requests run one after the other. The parse supplies only the words that were not
        // understood; the labels and photos come from the search. If either fails, neither result
        // is used.
        const PhotoSemanticParse parse = co_await client->photoSemanticParse(query);
        const PhotoSemanticSearchResponse found = co_await client->photoSemanticSearch(query);
        if (!self || !listStillWanted(ticket, label)) co_return;
        QStringList labels;
        for (const PhotoSemanticTag& tag : found.tags) labels << tag.label;
        const std::vector<QString> words = parse.unmatched.toVector();
        const QStringList unmatched(words.begin(), words.end());
        // The note keeps the words and chooses its sentence when it is read, so it can follow a
        // language change. Unmatched words take precedence: labels "beach" and "dog" give "beach +
        // dog" in the second sentence, but one unknown word selects the first. With neither, the
        // last text is used.
        _searchNote = LiveText::wordedBy([labels = labels.join(QStringLiteral(" + ")), unmatched] {
            if (!unmatched.isEmpty())
                return nas::tr(QStringLiteral("photo.searchRecognizedUnmatched"),
                               {{QStringLiteral("labels"), labels}, {QStringLiteral("unmatched"), unmatched.join(t("photo.searchUnmatchedSeparator"))}});
            if (!labels.isEmpty()) return nas::tr(QStringLiteral("photo.searchRecognized"), {{QStringLiteral("labels"), labels}});
            return t("ui.photo.hfe6c48");
        });
        _searchTags = labels;
        // The old photos are replaced only now, after the ticket check, so an outdated answer
        // cannot touch the list.
        _photos.clear();
        _gates.clear();
        for (const PhotoSemanticHit& hit : found.items) _photos.push_back({hit.id, hit.path, std::nullopt});
        rebuild();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // An error of a search that has been replaced or left is dropped like its answer would be.
        if (!self || !listStillWanted(ticket, label)) co_return;
        ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.searchFailed"), failure));
    }
}

}  // namespace nas
