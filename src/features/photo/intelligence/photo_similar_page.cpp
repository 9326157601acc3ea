/*
 * Asks the server for photos similar to one photo and shows them as a grid of scored thumbnails
 * under a bar with the title and the score choices. Each load takes a ticket from _loads, shows
 * the loading state, waits, and stores its answer only if the page still exists and no newer load
 * has begun. Choosing a score, refreshing and retrying go through the same _load. rebuild makes
 * the bar and the body anew from the members, so state must be set before it is called. Grid rows,
 * _results and the viewer's photos share one order, which lets a tapped row serve as an index.
 */
#include "features/photo/intelligence/photo_similar_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/intelligence/smart_tiles.h"
#include "features/photo/shared/photo_links.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "shell/full_window_route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// The empty choice means no lower bound and is shown as the "any" chip. Chips hand these same
// values to chooseMinScore, so comparing the doubles with == in rebuild is exact.
const std::optional<double> kChoices[] = {std::nullopt, 0.6, 0.7, 0.8};

}  // namespace

// The tile model is a child of the page and is reused by each grid that body builds, so it
// outlives a rebuild.
PhotoSimilarPage::PhotoSimilarPage(PhotoContext context, QString photoId, QString title, QWidget* parent)
    : QWidget(parent), _context(context), _photoId(std::move(photoId)), _title(std::move(title)), _model(new SmartTileModel(this)) {
    setObjectName(QStringLiteral("photoSimilarPage"));
    _slot = new QVBoxLayout(this);
    _slot->setContentsMargins(0, 0, 0, 0);
    _slot->setSpacing(0);
    // The page covers the window: a language chosen meanwhile shows on it at once.
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    runDetached(_load());
}

// Stores a factory in the slot that PhotoLinks holds, so callers can open this page without
// including its header. The page is made without a parent, so whoever calls the factory must take
// ownership.
void PhotoSimilarPage::registerLink() {
    PhotoLinks::similarPage() = [](ApiSession& session, const QString& photoId, const QString& title) -> QWidget* {
        return new PhotoSimilarPage(PhotoContext(session), photoId, title);
    };
}

// Runs up to the co_await at once, so the loading state is on screen before the request is
// answered. The page may be deleted or a newer load started during the wait, hence the two checks
// before any member is touched again.
QCoro::Task<void> PhotoSimilarPage::_load() {
    QPointer<PhotoSimilarPage> self(this);
    const auto ticket = _loads.next();
    _loading = true;
    // The old error goes before the rebuild, while _results stays: the count in the bar is the
    // previous one until a new answer arrives.
    _error.reset();
    rebuild();
    // Held in the coroutine's frame, so the client lives through the wait even if the page does
    // not.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoAiPhotoRefList answer = co_await client->photoSimilar(_photoId, 100, _minScore);
        // Only the newest choice's answer is shown, whatever order the answers come in.
        if (!self || !_loads.isLatest(ticket)) co_return;
        _results = std::move(answer.items);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A failure of an outdated load is dropped too; otherwise it would put an error over the
        // newer load's result.
        if (!self || !_loads.isLatest(ticket)) co_return;
        _error = failure;
    }
    // Only the latest load gets here. An outdated one leaves _loading alone, because it now
    // belongs to the newer load.
    _loading = false;
    rebuild();
}

// Does not cancel a running request; the new ticket taken in _load makes its answer outdated.
void PhotoSimilarPage::chooseMinScore(std::optional<double> score) {
    _minScore = score;
    runDetached(_load());
}

// Hands the viewer the whole result list, not just the tapped photo. No result is skipped while
// copying, so the index means the same in both lists; an index outside the results is ignored.
void PhotoSimilarPage::openResult(int index) {
    if (index < 0 || index >= int(_results.size())) return;
    std::vector<ViewerPhoto> photos;
    for (const PhotoAiPhotoRef& r : _results) {
        ViewerPhoto v;
        v.id = r.id;
        v.path = r.path;
        v.takenAt = r.takenAt;
        v.mediaKind = QStringLiteral("image");
        photos.push_back(std::move(v));
    }
    openPhotoViewer(this, _context, index, std::move(photos), _title);
}

void PhotoSimilarPage::rebuild() {
    auto* bar = new QWidget;
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(16, 8, 8, 4);
    auto* titleRow = new QHBoxLayout;
    // The page covers the window: this closes it, as Escape does.
    auto* back = new ui::NasIconButton(ui::NasIcon::arrowBack, {.box = 36, .iconSize = 20, .radius = 18}, t("common.back"),
                                       [this] { FullWindowRoute::closeRouteOf(this); });
    back->setObjectName(QStringLiteral("similarBack"));
    titleRow->addWidget(back);
    ui::NasElidedLabel* title = ui::makeLabel(_title, 17, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("similarTitle"));
    titleRow->addWidget(title, 1);
    auto* refresh = new ui::NasRefreshButton([this] { runDetached(_load()); });
    refresh->setObjectName(QStringLiteral("similarRefresh"));
    // Each _load rebuilds the bar at its start and end, which is what turns this button off and on
    // again.
    refresh->setEnabled(!_loading);
    titleRow->addWidget(refresh);
    column->addLayout(titleRow);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(ui::makeLabel(t("photo.similar.threshold"), 12, QFont::Normal, ui::NasTextColor::secondary()));
    for (const std::optional<double>& choice : kChoices) {
        const QString label = choice ? QString::number(*choice, 'f', 1) : t("photo.similar.any");
        // The chip's own bool is ignored: a tap chooses the value even if it is already chosen,
        // and the selected look comes from _minScore at the next rebuild.
        auto* chip = new ui::NasChip(label, _minScore == choice, [this, choice](bool) { chooseMinScore(choice); });
        chip->setObjectName(QStringLiteral("minScore:") + (choice ? QString::number(*choice, 'f', 1) : QStringLiteral("any")));
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    ui::NasElidedLabel* found =
        ui::makeLabel(nas::tr(QStringLiteral("photo.similar.found"), {{QStringLiteral("count"), QString::number(_results.size())}}), 12, QFont::Normal,
                      ui::NasTextColor::secondary());
    found->setObjectName(QStringLiteral("similarFound"));
    chips->addWidget(found);
    column->addLayout(chips);
    ui::replaceChild(this, _bar, bar);
    ui::replaceChild(this, _body, body());
}

// The order of the checks matters: a reload that fails keeps the earlier _results, and the error
// must win over them.
QWidget* PhotoSimilarPage::body() {
    if (_loading) return new ui::NasLoading;
    if (_error) return new ui::NasErrorState(*_error, [this] { runDetached(_load()); }, nas::tr(QStringLiteral("common.retry")));
    if (_results.empty()) return new ui::NasEmptyState(t("photo.similar.empty"), t("photo.similar.emptyHint"), ui::NasIcon::manageSearch);
    std::vector<SmartTile> tiles;
    const MediaUrls media = _context.media();
    for (const PhotoAiPhotoRef& r : _results) {
        SmartTile tile;
        tile.thumbUrl = media.thumbnail(r.path, 320);
        // A result without a score gets no subtitle; a score of 0.874 reads "0.87".
        if (r.score) tile.subtitle = QString::number(*r.score, 'f', 2);
        tiles.push_back(std::move(tile));
    }
    // One tile per result in the same order, so the row given by the grid's tap is valid for
    // openResult.
    _model->setTiles(std::move(tiles));
    ui::NasTileGrid* grid = makeSmartTileGrid(_context.loader(), _context.authHeaders(), _model, SmartTileLook::photo, 190, 1.0);
    grid->setObjectName(QStringLiteral("similarGrid"));
    connect(grid, &ui::NasTileGrid::tapped, this, [this](int row) { openResult(row); });
    return grid;
}

}  // namespace nas

#include "moc_photo_similar_page.cpp"
