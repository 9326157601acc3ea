#pragma once

#include "features/video/list/video_grid_rows.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>

#include <vector>

namespace nas {

// The items of a library grid, kept as compact rows (see VideoGridRows): the poster or fan-art address as the tile's
// thumbnail, the title as the display text, and the watch fraction of each item.
class VideoGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit VideoGridModel(QString baseUrl, QObject* parent = nullptr);

    // Replaces the list (a new query) or appends a further page to it.
    void setItems(const std::vector<VideoItem>& items);
    void append(const std::vector<VideoItem>& items);
    void setProgress(QHash<QString, double> fractions);
    // Makes room for `count` rows at once (at most kMaxReserved), so that a long list is not moved in memory each
    // time it outgrows its room while pages arrive.
    void reserve(qint64 count);
    static constexpr qint64 kMaxReserved = 250000;
    // Cells show the wide fan art instead of the poster.
    void setFanart(bool fanart);
    // Sets the watched flag of the loaded items among `ids`, in place.
    void setWatched(const QSet<QString>& ids, bool watched);

    const VideoGridRows& rows() const { return _rows; }
    // The row as an item with what the grid keeps of it.
    VideoItem itemAt(int row) const { return _rows.item(row); }
    const QString& idAt(int row) const { return _rows.id(row); }
    double watchedFraction(int row) const { return _progress.value(_rows.id(row), 0.0); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString _baseUrl;
    VideoGridRows _rows;
    QHash<QString, double> _progress;
    bool _fanart = false;
};

}  // namespace nas
