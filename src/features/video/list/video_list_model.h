#pragma once

#include "nas_core/api/models/video_items.h"

#include <QAbstractListModel>
#include <QHash>

#include <vector>

namespace nas {

// The items of a video list for its poster grid: the poster address as the tile's thumbnail, the title as the
// display text, and the watch fraction of each item.
class VideoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    VideoListModel(QString baseUrl, QObject* parent = nullptr);

    // Replaces the list (a new query) or appends a further page to it.
    void setItems(std::vector<VideoItem> items);
    void append(std::vector<VideoItem> items);
    void setProgress(QHash<QString, double> fractions);

    const std::vector<VideoItem>& items() const { return _items; }
    const VideoItem& itemAt(int row) const { return _items.at(size_t(row)); }
    double watchedFraction(int row) const { return _progress.value(itemAt(row).id, 0.0); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString _baseUrl;
    std::vector<VideoItem> _items;
    QHash<QString, double> _progress;
};

}  // namespace nas
