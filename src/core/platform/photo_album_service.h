#pragma once

#include "nas_core/api/errors.h"

#include <QHash>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

enum class AlbumAccess { authorized, limited, denied };
enum class AlbumAssetType { image, video, audio, other };

struct DeviceAlbum {
    QString id;
    QString name;
    bool isAll = false;  // the album of the whole library
    qint64 assetCount = 0;
};

struct DeviceAsset {
    QString id;
    QString title;  // file name; may be empty
    AlbumAssetType type = AlbumAssetType::other;
    std::optional<qint64> createdAtSeconds;
    bool trashed = false;
};

// Raised by a service that cannot answer (no album service on this platform, a folder that went away).
class AlbumServiceError : public Error {
public:
    explicit AlbumServiceError(const char* message) : Error(QString::fromUtf8(message)) {}
};

// The device's photo albums: always images and videos together, albums in the service's order, assets in the
// album's order. Every request may raise AlbumServiceError.
class PhotoAlbumService {
public:
    virtual ~PhotoAlbumService() = default;
    virtual QCoro::Task<AlbumAccess> requestAccess() = 0;
    virtual void openSettings() = 0;
    virtual QCoro::Task<std::vector<DeviceAlbum>> albums() = 0;
    virtual QCoro::Task<std::vector<DeviceAsset>> assets(QString albumId, int page, int pageSize) = 0;
    // The asset's local file; none when it is not on the device.
    virtual QCoro::Task<std::optional<QString>> localFile(QString assetId) = 0;
    // The file of the asset's paired part: a live photo's motion clip; for other assets the asset's own file or none.
    virtual QCoro::Task<std::optional<QString>> pairedFile(QString assetId) = 0;
    // A local image file to preview the album with (its first image); none when there is none.
    virtual QCoro::Task<std::optional<QString>> albumCover(QString albumId) = 0;
};

// The desktop: there is no device album service, so every request fails.
class InertPhotoAlbumService : public PhotoAlbumService {
public:
    QCoro::Task<AlbumAccess> requestAccess() override;
    void openSettings() override {}
    QCoro::Task<std::vector<DeviceAlbum>> albums() override;
    QCoro::Task<std::vector<DeviceAsset>> assets(QString albumId, int page, int pageSize) override;
    QCoro::Task<std::optional<QString>> localFile(QString assetId) override;
    QCoro::Task<std::optional<QString>> pairedFile(QString assetId) override;
    QCoro::Task<std::optional<QString>> albumCover(QString albumId) override;
};

// Albums read from a folder, for tests and benchmarks: every sub-folder is an album of its files, and an "all"
// album (flagged, first) holds every file. Images and videos are told by their extension; an image with a video
// of the same stem beside it (.mov or .mp4) is a live photo whose clip is that video (the clip is not an asset of
// its own). Creation times are the files' modification times. Asset ids are the paths under the folder.
class FolderPhotoAlbumService : public PhotoAlbumService {
public:
    explicit FolderPhotoAlbumService(QString root) : _root(std::move(root)) {}

    static const QString kAllAlbumId;

    void setAccess(AlbumAccess access) { _access = access; }
    // Later calls of albums() and assets() raise, as a service that went away does.
    void setFailing(bool failing) { _failing = failing; }
    int localFileRequests() const { return _localFileRequests; }

    QCoro::Task<AlbumAccess> requestAccess() override;
    void openSettings() override { ++_settingsOpened; }
    int settingsOpened() const { return _settingsOpened; }
    QCoro::Task<std::vector<DeviceAlbum>> albums() override;
    QCoro::Task<std::vector<DeviceAsset>> assets(QString albumId, int page, int pageSize) override;
    QCoro::Task<std::optional<QString>> localFile(QString assetId) override;
    QCoro::Task<std::optional<QString>> pairedFile(QString assetId) override;
    QCoro::Task<std::optional<QString>> albumCover(QString albumId) override;

private:
    std::vector<DeviceAsset> assetsOf(const QString& albumId) const;
    std::optional<QString> clipOf(const QString& assetId) const;

    QString _root;
    QHash<QString, std::vector<DeviceAsset>> _listed;
    AlbumAccess _access = AlbumAccess::authorized;
    bool _failing = false;
    int _localFileRequests = 0;
    int _settingsOpened = 0;
};

}  // namespace nas
