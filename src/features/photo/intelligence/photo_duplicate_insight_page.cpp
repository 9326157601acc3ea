/*
 * Asks the server for the cleanup preview and the look-alike scan's status together, and shows
 * what the two say about wasted space. _load stores the answers and failures in members, then
 * rebuild swaps in whatever buildPage makes of them. A failed preview turns the whole page into an
 * error state with a retry, while a failed status only changes the words in the scan's panel. Each
 * load takes a ticket from _loads, and an answer whose ticket is no longer the latest is dropped.
 * The button at the bottom hands the word "cleanup" to _onSelect.
 */
#include "features/photo/intelligence/photo_duplicate_insight_page.h"

#include "core/api_session.h"
#include "core/saturating.h"
#include "features/photo/photo_panel.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/pull_to_refresh.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

// Gives one figure: the value in bold above its caption. `name` goes to the number's label and not
// to the box, so a lookup by object name finds the value itself. The fixed width keeps figures in
// even columns when they wrap. The box has no parent until a layout takes it in.
QWidget* stat(const QString& value, const char* labelKey, const QString& name) {
    auto* box = new QWidget;
    box->setFixedWidth(128);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    ui::NasElidedLabel* number = ui::makeLabel(value, 18, QFont::Bold, ui::NasTextColor::onSurface());
    number->setObjectName(name);
    column->addWidget(number);
    column->addWidget(ui::makeLabel(t(labelKey), 11, QFont::Normal, ui::NasTextColor::secondary()));
    return box;
}

// The items arrive without parents; adding them to the layout makes them children of the box, so
// they are deleted with it.
QWidget* flowOf(std::initializer_list<QWidget*> items) {
    auto* box = new QWidget;
    auto* flow = new ui::NasFlowLayout(18, box, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : items) flow->addWidget(w);
    return box;
}

}  // namespace

PhotoDuplicateInsightPage::PhotoDuplicateInsightPage(PhotoContext context, std::function<void(const QString&)> onSelect, QWidget* parent)
    : QWidget(parent), _context(context), _onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("photoDuplicateInsightPage"));
    // The layout must exist before _load starts, because _load rebuilds the page before its first
    // wait.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    runDetached(_load());
}

QCoro::Task<void> PhotoDuplicateInsightPage::_load() {
    // The page can be destroyed while an answer is awaited, so this pointer is tested after each
    // wait before a member is touched.
    QPointer<PhotoDuplicateInsightPage> self(this);
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    _scanError.reset();
    // Runs after _loading is set, so the loading state replaces the old figures while the requests
    // are out.
    rebuild();
    // The shared pointer lives in the coroutine and keeps the client alive for both requests, even
    // if the page goes away first.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoCleanupPreviewBody body;
    body.includeSimilar = true;
    // Both requests go out at once.
    QCoro::Task<PhotoCleanupPreviewResponse> preview = client->photoCleanupPreview(body);
    QCoro::Task<PhotoPhashStatus> status = client->photoPhashStatus();
    std::exception_ptr failure;
    try {
        PhotoCleanupPreviewResponse answer = co_await std::move(preview);
        if (self && _loads.isLatest(ticket)) {
            // The groups are read before the answer is moved into _preview, while it still holds
            // its contents.
            _groups = CleanupGroups::read(answer);
            _preview = std::move(answer);
        }
    } catch (...) {
        // The failure is only noted here, so the status request is still awaited and its answer
        // can be stored.
        failure = std::current_exception();
    }
    std::exception_ptr scanFailure;
    try {
        PhotoPhashStatus answer = co_await std::move(status);
        if (self && _loads.isLatest(ticket)) _phash = answer;
    } catch (...) {
        // A failed status leaves _phash as an earlier load set it, so the panel can show that
        // count beside the failure's words.
        scanFailure = std::current_exception();
    }
    // The pointer is tested first because _loads is a member of the page. An overtaken load leaves
    // _loading set; the newer load clears it.
    if (!self || !_loads.isLatest(ticket)) co_return;
    // Without the totals the page tells why, with a way to ask again; without the scan's state only its panel does.
    _error = failure;
    _scanError = scanFailure ? LiveText::withFailure(QStringLiteral("common.loadFailed"), scanFailure) : LiveText();
    _loading = false;
    rebuild();
}

// Sorts the list of pointers, not the groups themselves. The sort is stable, so groups with equal
// waste keep the order of _groups: wastes of 10, 30, 5, 20, 40 and 30 give 40, 30, 30, 20, 10, and
// the 5 is cut. Without groups the list is empty, and buildPage then leaves out the whole panel.
std::vector<const PhotoCleanupGroup*> PhotoDuplicateInsightPage::topGroups() const {
    if (!_groups) return {};
    std::vector<const PhotoCleanupGroup*> all = _groups->all();
    std::stable_sort(all.begin(), all.end(), [](const PhotoCleanupGroup* a, const PhotoCleanupGroup* b) { return a->wastedBytes > b->wastedBytes; });
    if (all.size() > 5) all.resize(5);
    return all;
}

// The sum is saturating, so very large figures stop at the limit of qint64 and do not wrap round
// to a negative size.
qint64 PhotoDuplicateInsightPage::wastedBytes() const {
    qint64 sum = 0;
    if (_groups)
        for (const PhotoCleanupGroup* g : _groups->all()) sum = saturatingAdd(sum, g->wastedBytes);
    return sum;
}

// Texts are looked up while the widgets are built, so a change of language needs a complete new
// page and not just a repaint.
void PhotoDuplicateInsightPage::rebuild() { ui::replaceChild(this, _content, buildPage()); }

QWidget* PhotoDuplicateInsightPage::buildPage() {
    // The order of these tests matters: loading hides an older error or result, and an error hides
    // figures kept from an earlier load.
    if (_loading) return new ui::NasLoading;
    if (_error) return new ui::NasErrorState(*_error, [this] { runDetached(_load()); }, nas::tr(QStringLiteral("common.retry")));
    if (!_preview && !_phash) return new ui::NasEmptyState(t("photo.duplicate.empty"), std::nullopt, ui::NasIcon::copy);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->addWidget(ui::makeLabel(t("photo.duplicate.title"), 15, QFont::DemiBold, ui::NasTextColor::onSurface()));
    ui::NasElidedLabel* hint = ui::makeLabel(t("photo.duplicate.hint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setWrapping(true);
    headerColumn->addWidget(hint);
    column->addWidget(header);

    const std::size_t groupCount = _groups ? _groups->all().size() : 0;
    column->addWidget(new PhotoPanel(QString(),  // the figures name themselves under the page's heading
                                     flowOf({stat(QString::number(groupCount), "photo.duplicate.groups", QStringLiteral("insightGroups")),
                                             stat(ui::formatBytes(wastedBytes()), "photo.duplicate.wasted", QStringLiteral("insightWasted")),
                                             stat(QString::number(_preview ? _preview->missingMd5 : 0), "photo.duplicate.missingMd5", QStringLiteral("insightMissing")),
                                             stat(QString::number(_groups ? _groups->similar.size() : 0), "photo.duplicate.similarGroups",
                                                  QStringLiteral("insightSimilar"))})));
    // False when no status has been loaded, which also leaves out the progress bar.
    const bool running = _phash && _phash->running;
    auto* phashBody = new QWidget;
    auto* phashColumn = new QVBoxLayout(phashBody);
    phashColumn->setContentsMargins(0, 0, 0, 0);
    if (running) phashColumn->addWidget(new PhotoLinearProgress);
    phashColumn->addWidget(flowOf({stat(QString::number(_phash ? _phash->groups : 0), "photo.duplicate.phashGroups", QStringLiteral("insightPhashGroups")),
                                   stat(QString::number(_preview ? _preview->md5Candidates : 0), "photo.duplicate.md5Candidates",
                                        QStringLiteral("insightCandidates"))}));
    // A failure takes the place of the running or idle text. Only the failure wraps, since its
    // words can be longer than one line.
    ui::NasElidedLabel* scanState = ui::makeLabel(_scanError ? *_scanError : t(running ? "photo.duplicate.scanRunning" : "photo.duplicate.scanIdle"),
                                                  12, QFont::Normal, _scanError ? ui::NasTextColor::danger() : ui::NasTextColor::secondary());
    scanState->setWrapping(bool(_scanError));
    scanState->setObjectName(QStringLiteral("insightScanState"));
    column->addWidget(new PhotoPanel(t("photo.duplicate.phashScan"), phashBody, scanState));

    const auto top = topGroups();
    if (!top.empty()) {
        auto* rows = new QWidget;
        auto* list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 0, 0, 0);
        for (const PhotoCleanupGroup* g : top) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("topGroup"));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 4, 0, 4);
            line->setSpacing(12);
            // The emptiness of the group is tested before front() is called, which is undefined on
            // an empty list. Without a path the thumbnail gets none.
            const std::optional<QString> path =
                !g->items.empty() && !g->items.front().path.isEmpty() ? std::optional<QString>(g->items.front().path) : std::nullopt;
            line->addWidget(photoThumbSquare(_context, path,
                                             {.edge = 44, .fetchSize = 128, .decodeWidth = 128, .radius = 4, .failedIcon = ui::NasIcon::brokenImage,
                                              .emptyIcon = ui::NasIcon::image, .emptyIconSize = 24}));
            auto* texts = new QVBoxLayout;
            ui::NasElidedLabel* title =
                ui::makeLabel(QString::number(g->count) + QStringLiteral(" · ") + ui::formatBytes(g->wastedBytes), 14, QFont::Normal, ui::NasTextColor::onSurface());
            title->setObjectName(QStringLiteral("topGroupTitle"));
            texts->addWidget(title);
            texts->addWidget(ui::makeLabel(cleanupKindLabel(g->kind), 11, QFont::Normal, ui::NasTextColor::secondary()));
            line->addLayout(texts, 1);
            list->addWidget(row);
        }
        column->addWidget(new PhotoPanel(t("photo.duplicate.topWasted"), rows));
    }
    // The callback may be empty, and calling an empty std::function throws, so it is tested on
    // each click.
    auto* go = new PhotoTextButton(ui::NasIcon::sweep, t("photo.duplicate.goCleanup"), [this] {
        if (_onSelect) _onSelect(QStringLiteral("cleanup"));
    });
    go->setObjectName(QStringLiteral("goCleanup"));
    column->addWidget(go, 0, Qt::AlignLeft);
    column->addStretch(1);
    QScrollArea* scroll = photoScroll(content);
    // The reload replaces this scroll area too, so the gesture is installed anew on each page that
    // is built.
    ui::PullToRefresh::install(scroll, [this] { runDetached(_load()); });
    return scroll;
}

}  // namespace nas

#include "moc_photo_duplicate_insight_page.cpp"
