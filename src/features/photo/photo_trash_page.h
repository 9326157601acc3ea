#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/json/json_value.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class SubPageScope;

// One deletion batch of the server's trash.
struct PhotoTrashBatch {
    std::optional<QString> batchId;
    qint64 count = 0;
    std::optional<qint64> createdAt;
    std::optional<QString> coverPath;
    std::optional<qint64> daysLeft;

    // What the page opens, lists, restores and empties the batch by: its id, or "none" without one.
    QString key() const { return batchId.value_or(QStringLiteral("none")); }
    // Reads one batch object; a member of the wrong type raises FormatError.
    static PhotoTrashBatch read(const Json& object);
};

// One trashed photo of an open batch.
struct PhotoTrashItem {
    QString id;    // the text form, also of a numeric id
    QString path;
    std::optional<qint64> deletedAt;
    static PhotoTrashItem read(const Json& object);
};

// The photo trash: deletion batches with their countdown, one batch open at a time with its photos, and restoring
// or emptying a batch, ticked photos, one photo or the whole trash.
class PhotoTrashPage : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kListLimit = 200;

    explicit PhotoTrashPage(PhotoContext context, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    qint64 total() const { return _total; }
    const std::vector<PhotoTrashBatch>& batches() const { return _batches; }
    const std::optional<QString>& openBatch() const { return _openBatchId; }
    const std::vector<PhotoTrashItem>& items() const { return _items; }
    bool itemsLoading() const { return _itemsLoading; }
    const QStringList& selected() const { return _selected; }
    SubPageScope* backScope() const { return _scope; }

    void reload();
    void toggleBatch(const QString& key);
    void toggleSelected(const QString& id);
    QCoro::Task<void> restore(std::optional<QString> batchId, QStringList ids);
    QCoro::Task<void> empty(std::optional<QString> batchId);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> loadItems(QString key);
    void rebuild();
    QWidget* buildPage();
    QWidget* batchCard(const PhotoTrashBatch& batch);

    PhotoContext _context;
    bool _loading = true;
    LiveText _error;
    qint64 _total = 0;
    std::vector<PhotoTrashBatch> _batches;
    std::optional<QString> _openBatchId;
    std::vector<PhotoTrashItem> _items;
    bool _itemsLoading = false;
    QStringList _selected;
    ui::LatestAnswerGuard _loads;
    ui::LatestAnswerGuard _listings;

    SubPageScope* _scope;
    QWidget* _content = nullptr;
    QVBoxLayout* _slot = nullptr;
};

}  // namespace nas
