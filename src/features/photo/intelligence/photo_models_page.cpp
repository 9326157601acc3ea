/*
 * Shows the model folder's path, a status line and one row per file, rebuilt from stored state
 * rather than patched. The constructor starts _load, which hands runPageLoad a fetch that asks the
 * server, an apply that fills _models and a redraw that calls rebuild. buildPage then picks the
 * view from _loadState and _models, in the order loading, error, blank, empty, list. The retry
 * button runs the same _load again.
 */
#include "features/photo/intelligence/photo_models_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"

#include <QScrollArea>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace nas {
namespace {

using nas::t;

}  // namespace

PhotoModelsPage::PhotoModelsPage(PhotoContext context, QWidget* parent) : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("photoModelsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Labels take their translated text when they are built, so a language change needs new
    // widgets, not a repaint.
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    runDetached(_load());
}

// Takes the largest unit that fits and divides as double, so the fraction survives. KB is rounded
// to a whole number: 1536 bytes is 1.5 KB and gives "2 KB", while 1572864 bytes gives "1.5 MB".
QString PhotoModelsPage::sizeText(qint64 bytes) {
    constexpr double kGb = 1024.0 * 1024 * 1024, kMb = 1024.0 * 1024;
    if (bytes >= qint64(kGb)) return QString::number(bytes / kGb, 'f', 1) + QStringLiteral(" GB");
    if (bytes >= qint64(kMb)) return QString::number(bytes / kMb, 'f', 1) + QStringLiteral(" MB");
    if (bytes >= 1024) return QString::number(std::llround(bytes / 1024.0)) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" B");
}

QCoro::Task<void> PhotoModelsPage::_load() {
    // The fetch lambda copies this shared pointer, which keeps the client alive for as long as the
    // request may need it.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    // Named first: a lambda written inside an awaited expression is destroyed twice by GCC 12.
    std::function<void()> redraw = [this] { rebuild(); };
    auto fetch = [client] { return client->photoModels(); };
    auto apply = [this](PhotoModelList answer) { _models = std::move(answer); };
    co_await runPageLoad(this, _loadState, std::move(redraw), std::move(fetch), std::move(apply));
}

void PhotoModelsPage::rebuild() { ui::replaceChild(this, _content, buildPage()); }

QWidget* PhotoModelsPage::buildPage() {
    if (_loadState.loading) return new ui::NasLoading;
    if (_loadState.error) return new ui::NasErrorState(*_loadState.error, [this] { runDetached(_load()); }, nas::tr(QStringLiteral("common.retry")));
    auto* page = new QWidget;
    // With no answer stored and neither loading nor an error set, the page stays blank; _models
    // must not be read past this point without this check.
    if (!_models) return page;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 0);
    ui::NasElidedLabel* dir = ui::makeLabel(_models->dir, 12, QFont::Normal, ui::NasTextColor::secondary());
    dir->setObjectName(QStringLiteral("modelsDir"));
    column->addWidget(dir);
    // A folder that exists but holds no files still gets the counted text, with a count of 0; only
    // a missing folder gets the empty text here.
    ui::NasElidedLabel* status = ui::makeLabel(
        _models->exists ? countedText(QStringLiteral("photo.models.found"), qint64(_models->items.size()), QStringLiteral("n")) : t("photo.models.empty"), 12,
        QFont::Normal, ui::NasTextColor::secondary());
    status->setObjectName(QStringLiteral("modelsStatus"));
    column->addWidget(status);
    if (_models->items.empty()) {
        column->addWidget(new ui::NasEmptyState(t("photo.models.empty"), std::nullopt, ui::NasIcon::memory), 1);
        return page;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 8);
    for (const PhotoModelItem& item : _models->items) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("modelRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        line->addWidget(new PhotoIcon(ui::NasIcon::document, 20));
        // The stretch of 1 gives the name the spare width and pushes the size to the right edge.
        line->addWidget(ui::makeLabel(item.name, 14, QFont::Normal, ui::NasTextColor::onSurface()), 1);
        ui::NasElidedLabel* size = ui::makeLabel(sizeText(item.size), 12, QFont::Normal, ui::NasTextColor::secondary());
        size->setObjectName(QStringLiteral("modelSize"));
        line->addWidget(size);
        rows->addWidget(row);
    }
    // Takes the spare height, so a short list keeps its rows together at the top.
    rows->addStretch(1);
    column->addWidget(photoScroll(list), 1);
    return page;
}

}  // namespace nas

#include "moc_photo_models_page.cpp"
