#pragma once

#include "core/live_text.h"
#include "features/photo/intelligence/cleanup_groups.h"
#include "features/photo/shared/photo_context.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace nas {

namespace ui {
class NasImageTicket;
class NasPollTimer;
}  // namespace ui

// One group's photos side by side, painted in one widget: thumbnails load when the strip is painted (so only
// strips in view fetch), the kept one is framed, and a click reports the photo under the pointer.
class CleanupStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEdge = 90;
    static constexpr int kGap = 4;

    CleanupStrip(const PhotoContext& context, const PhotoCleanupGroup& group, std::function<void(int item)> onTap, QWidget* parent = nullptr);
    void setKept(const QString& id);
    int itemAt(const QPoint& pos) const;
    QSize sizeHint() const override;
    int loadsStarted() const { return int(_tickets.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PhotoContext _context;
    std::vector<PhotoCleanupItem> _items;
    QString _kept;
    std::function<void(int)> _onTap;
    std::map<int, QImage> _images;
    std::map<int, std::shared_ptr<ui::NasImageTicket>> _tickets;
};

// Cleanup of duplicates and look-alikes: a preview of the server's groups, the photo to keep in each, moving the
// rest to the trash as one batch, undoing batches, and the perceptual-hash scan behind the look-alikes.
class PhotoCleanupPage : public QWidget {
    Q_OBJECT
public:
    // The most groups of each kind one preview answers (the request's fixed limit).
    static constexpr qint64 kPreviewLimit = 50;

    static constexpr double kSimilarity = 0.92;

    explicit PhotoCleanupPage(PhotoContext context, bool embedded = true, QWidget* parent = nullptr);
    ~PhotoCleanupPage() override;

    bool previewRunning() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::optional<CleanupGroups>& groups() const { return _groups; }
    const CleanupChoices& choices() const { return _choices; }
    const std::vector<PhotoCleanupBatch>& batches() const { return _batches; }
    qint64 trashTotal() const { return _trashTotal.value_or(0); }
    const QString& lastBatchId() const { return _lastBatchId; }
    const std::optional<PhotoPhashStatus>& phash() const { return _phash; }
    bool polling() const { return _poll != nullptr; }
    bool includeSimilar() const { return _includeSimilar; }
    void setIncludeSimilar(bool on);

    void selectGroup(const QString& key, bool selected);
    // Keeps item `index` of group `key`; a photo missing on the server is not chosen.
    void tapItem(const QString& key, int index);

    // The page's parts beside the groups: the past cleanups, the trash's count and (with `withScan`) the look-alike
    // scan's state, asked at once; a failure of any is told once.
    QCoro::Task<void> _loadParts(bool withScan);
    // Each gives the words of its failure (none when it loaded).
    QCoro::Task<LiveText> _loadBatches();
    QCoro::Task<LiveText> _loadTrashCount();
    QCoro::Task<LiveText> _loadPhash();
    QCoro::Task<void> _previewNow(bool keepResult = false);
    QCoro::Task<void> _apply();
    QCoro::Task<void> _undo(QString batchId);
    QCoro::Task<void> _scanPhash();

private:
    struct Card;
    void rebuild();
    QWidget* buildList();
    QWidget* controlCard();
    QWidget* section(const char* titleKey, const std::vector<PhotoCleanupGroup>& groups, const QString& note);
    QWidget* groupCard(const PhotoCleanupGroup& group);
    void refreshCard(const QString& key);
    void refreshApplyBar();
    QString keepLabel(const PhotoCleanupGroup& group) const;
    QCoro::Task<void> pollPhash();

    PhotoContext _context;
    bool _loading = false;
    LiveText _error;
    std::optional<CleanupGroups> _groups;
    std::optional<PhotoCleanupPreviewResponse> _preview;
    CleanupChoices _choices;
    std::vector<PhotoCleanupBatch> _batches;
    std::optional<qint64> _trashTotal;  // none until the trash is counted
    QString _lastBatchId;
    qint64 _lastTrashed = 0;
    bool _includeSimilar = true;
    std::optional<PhotoPhashStatus> _phash;
    ui::NasPollTimer* _poll = nullptr;
    ui::LatestAnswerGuard _previews;

    QVBoxLayout* _listSlot;
    QWidget* _list = nullptr;
    QWidget* _applyBar;
    std::map<QString, std::unique_ptr<Card>> _cards;
};

}  // namespace nas
