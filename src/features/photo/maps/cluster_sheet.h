#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_maps.h"
#include "nas_ui/feedback/nas_dialog_frame.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QLabel;
class QAbstractListModel;
class QStackedLayout;

namespace nas {

namespace ui {
class NasButton;
class NasTileGrid;
}  // namespace ui

// The photos of one footprint cluster, newest first, read page by page by the cluster's cell keys.
class ClusterSheet : public ui::NasDialogFrame {
    Q_OBJECT
public:
    static constexpr int kPageSize = 120;
    struct Cluster {
        QStringList keys;
        qint64 precision = 0;
        qint64 photoCount = 0;
        QString name;
    };

    ClusterSheet(QWidget* parent, PhotoContext context, Cluster cluster);

    const std::vector<PhotoMapPhoto>& photos() const { return _photos; }
    const std::optional<QString>& cursor() const { return _cursor; }
    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    QString rangeText() const;
    static QString dayText(qint64 takenAt);

    // The first page, or the next one with `more`; one read at a time.
    QCoro::Task<void> load(bool more = false);
    void openViewer(int index);

private:
    void rebuild();

    PhotoContext _context;
    Cluster _cluster;
    std::vector<PhotoMapPhoto> _photos;
    std::optional<QString> _cursor;
    bool _loading = true;
    bool _reading = false;
    LiveText _error;

    QLabel* _range;
    QStackedLayout* _body;
    QWidget* _errorSlot;
    ui::NasTileGrid* _grid;
    QAbstractListModel* _model;
    bool _modelStale = false;
    ui::NasButton* _more;
};

// Opens the sheet over the window of `page`, 72 % of the window high, and starts its first read.
ClusterSheet* openClusterSheet(QWidget* page, PhotoContext context, ClusterSheet::Cluster cluster);

}  // namespace nas
