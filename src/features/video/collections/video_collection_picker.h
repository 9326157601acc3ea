#pragma once

// Adding items to one of the user's collections, and the row of technical tags under a collection's tiles.

#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace nas {

class ApiSession;
struct VideoItem;

// Lists the collections over `context` and adds `itemIds` to the one tapped. Completes when the dialog closes;
// the add request then still runs and tells its outcome in a snack near `context` (also when the dialog is gone).
// No ids: nothing is asked and nothing opens.
QCoro::Task<void> showAddToCollectionDialog(QWidget* context, ApiSession& session, QStringList itemIds);

// The item's flags ("4K", the HDR kind, "Atmos") as small tags; no flag takes no space.
class MediaFlagsRow : public QWidget {
    Q_OBJECT
public:
    explicit MediaFlagsRow(const VideoItem& item, QWidget* parent = nullptr);
    const QStringList& flags() const { return _flags; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont tagFont() const;
    QStringList _flags;
};

}  // namespace nas
