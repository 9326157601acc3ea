// Redrawing the sync page's task cards, which happens once per event-loop turn while a run reports progress.
#include "features/sync/engine/sync_engine.h"
#include "features/sync/sync_task_card.h"
#include "nas_core/settings_store.h"

#include "support/bench_main.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

nas::SyncTask sampleTask(int i) {
    nas::SyncTask t;
    t.id = QStringLiteral("task-%1").arg(i);
    t.name = QStringLiteral("Camera roll %1").arg(i);
    t.localDir = QStringLiteral("/home/me/Pictures/%1").arg(i);
    t.remoteDir = QStringLiteral("/home/me/photos/%1").arg(i);
    t.syncConfig.realtime = i % 2 == 0;
    t.exclude = {"*.tmp", "Thumbs.db", "cache/", ".git/"};
    t.include = {"*.jpg", "*.heic", "*.raw", "*.png"};
    t.lastRunAt = 1733900000;
    t.lastError = i % 3 == 0 ? std::optional<QString>(QStringLiteral("two files locked")) : std::nullopt;
    return t;
}

struct Page {
    QTemporaryDir settingsDir;
    nas::SettingsStore settings{settingsDir.filePath("settings.json")};
    nas::SyncEngine engine{[] { return std::optional<nas::SyncConnection>(); }, nas::SyncLocalFolders(settings)};
    QWidget host;
    std::vector<nas::SyncTaskCard*> cards;
    explicit Page(int count) {
        for (int i = 0; i < count; ++i) cards.push_back(new nas::SyncTaskCard(sampleTask(i), engine, {}, &host));
    }
};

// All cards of a page with `range(0)` tasks drawn again (a list load).
void BM_RefreshAllCards(benchmark::State& state) {
    Page page(int(state.range(0)));
    for (auto _ : state) {
        for (nas::SyncTaskCard* card : page.cards) card->refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// An engine change notice while no card's task changed: what every progress step of another task costs.
void BM_EngineNoticeForUnchangedCards(benchmark::State& state) {
    Page page(int(state.range(0)));
    for (auto _ : state) {
        for (nas::SyncTaskCard* card : page.cards) card->refreshFromEngine();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_RefreshAllCards)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineNoticeForUnchangedCards)->Arg(50)->Unit(benchmark::kMicrosecond);

NAS_BENCHMARK_WIDGETS_MAIN()
