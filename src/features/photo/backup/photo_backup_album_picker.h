#pragma once

#include "core/platform/photo_album_service.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace nas {

// Chosen albums, in display order; both lists empty when every album is chosen.
struct BackupAlbumChoice {
    QStringList ids;
    QStringList names;
};

// The device albums to back up, as a grid of tiles (cover, name, item count), most items first. Albums of deleted
// items are not offered. Closes with the choice, or with none when dismissed.
class PhotoBackupAlbumPicker : public ui::NasTitledDialog {
    Q_OBJECT
public:
    PhotoBackupAlbumPicker(std::shared_ptr<PhotoAlbumService> albums, QStringList sourceIds, QWidget* parent);

    static QCoro::Task<std::optional<BackupAlbumChoice>> pick(QWidget* parent, std::shared_ptr<PhotoAlbumService> albums,
                                                              QStringList sourceIds);

    bool loading() const { return _loading; }
    bool failed() const { return !_error.isEmpty(); }
    const std::vector<DeviceAlbum>& albums() const { return _albums; }
    const QSet<QString>& selected() const { return _selected; }
    bool allSelected() const { return !_albums.empty() && _selected.size() == qsizetype(_albums.size()); }
    void toggleOne(const QString& id);
    void toggleAll();
    void submit();
    std::optional<BackupAlbumChoice> result() const { return _result; }

private:
    QCoro::Task<void> load();
    QCoro::Task<void> loadCover(DeviceAlbum album);
    void fill();

    std::shared_ptr<PhotoAlbumService> _service;
    QStringList _sourceIds;
    std::vector<DeviceAlbum> _albums;
    QSet<QString> _selected;
    QHash<QString, QImage> _covers;
    bool _loading = true;
    QString _error;
    std::optional<BackupAlbumChoice> _result;
};

}  // namespace nas
