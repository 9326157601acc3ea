/*
 * Answers album requests either by failing every one or by reading a folder tree. For the folder
 * version assetsOf() does the work: it walks an album's folder, sorts the paths and classifies
 * files by suffix, and albums(), assets() and albumCover() build on its result. assets() alone
 * keeps that list, in _listed, so that later pages come from the same snapshot as page 0. Asset
 * ids are paths relative to the root, which is how localFile() and clipOf() find the file again.
 */
#include "core/platform/photo_album_service.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace nas {
namespace {

[[noreturn]] void noService() { throw AlbumServiceError("this device has no photo album service"); }

const QSet<QString>& imageSuffixes() {
    static const QSet<QString> s{"jpg", "jpeg", "png", "gif", "bmp", "heic", "heif", "webp", "tif", "tiff", "dng"};
    return s;
}
const QSet<QString>& videoSuffixes() {
    static const QSet<QString> s{"mov", "mp4", "m4v", "mkv", "avi", "3gp", "webm"};
    return s;
}

AlbumAssetType typeOf(const QFileInfo& info) {
    const QString suffix = info.suffix().toLower();
    if (imageSuffixes().contains(suffix)) return AlbumAssetType::image;
    if (videoSuffixes().contains(suffix)) return AlbumAssetType::video;
    return AlbumAssetType::other;
}

// The same-stem clip beside an image, if any.
std::optional<QString> clipBeside(const QFileInfo& image) {
    if (typeOf(image) != AlbumAssetType::image) return std::nullopt;
    const QDir dir = image.dir();
    // Both cases are tried because the file system may tell them apart; mov wins over mp4.
    // completeBaseName() cuts only the last suffix, so IMG.1.heic looks for IMG.1.mov.
    for (const char* suffix : {"mov", "MOV", "mp4", "MP4"}) {
        const QFileInfo clip(dir.filePath(image.completeBaseName() + u'.' + QLatin1String(suffix)));
        if (clip.isFile()) return clip.filePath();
    }
    return std::nullopt;
}

bool isClipOfAnImage(const QFileInfo& info) {
    if (typeOf(info) != AlbumAssetType::video) return false;
    const QDir dir = info.dir();
    // With IMG_1.heic in the same folder, IMG_1.mov counts as its clip. The folder is listed anew
    // for each video asked about.
    const QStringList images = dir.entryList({info.completeBaseName() + QStringLiteral(".*")}, QDir::Files);
    return std::any_of(images.begin(), images.end(), [&](const QString& name) {
        return typeOf(QFileInfo(dir.filePath(name))) == AlbumAssetType::image;
    });
}

}  // namespace

// The co_return after the throw makes each of these functions a coroutine, so the error is kept in
// the task and reaches the caller at its co_await.
QCoro::Task<AlbumAccess> InertPhotoAlbumService::requestAccess() { noService(); co_return AlbumAccess::denied; }
QCoro::Task<std::vector<DeviceAlbum>> InertPhotoAlbumService::albums() { noService(); co_return {}; }
QCoro::Task<std::vector<DeviceAsset>> InertPhotoAlbumService::assets(QString, int, int) { noService(); co_return {}; }
QCoro::Task<std::optional<QString>> InertPhotoAlbumService::localFile(QString) { noService(); co_return {}; }
QCoro::Task<std::optional<QString>> InertPhotoAlbumService::pairedFile(QString) { noService(); co_return {}; }
QCoro::Task<std::optional<QString>> InertPhotoAlbumService::albumCover(QString) { noService(); co_return {}; }

const QString FolderPhotoAlbumService::kAllAlbumId = QStringLiteral("all");

QCoro::Task<AlbumAccess> FolderPhotoAlbumService::requestAccess() { co_return _access; }

QCoro::Task<std::vector<DeviceAlbum>> FolderPhotoAlbumService::albums() {
    if (_failing) throw AlbumServiceError("the album folder cannot be read");
    std::vector<DeviceAlbum> out;
    // Files lying directly in the root are counted only here, since the other albums are its
    // direct sub-folders. Each count costs a full walk of that album.
    out.push_back({kAllAlbumId, QStringLiteral("All photos"), true, qint64(assetsOf(kAllAlbumId).size())});
    const QStringList dirs = QDir(_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : dirs) out.push_back({name, name, false, qint64(assetsOf(name).size())});
    co_return out;
}

std::vector<DeviceAsset> FolderPhotoAlbumService::assetsOf(const QString& albumId) const {
    const QDir root(_root);
    const QString base = albumId == kAllAlbumId ? _root : root.filePath(albumId);
    QStringList paths;
    QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) paths << it.next();
    // The iterator promises no order; sorting keeps the pages and the choice of cover repeatable.
    paths.sort();
    std::vector<DeviceAsset> out;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const AlbumAssetType type = typeOf(info);
        if (type == AlbumAssetType::other || isClipOfAnImage(info)) continue;
        // The id is relative to the root even when a sub-folder is listed: b.jpg in trip is
        // trip/b.jpg in both albums.
        out.push_back({root.relativeFilePath(path), info.fileName(), type,
                       info.lastModified().toSecsSinceEpoch(), false});
    }
    return out;
}

QCoro::Task<std::vector<DeviceAsset>> FolderPhotoAlbumService::assets(QString albumId, int page, int pageSize) {
    if (_failing) throw AlbumServiceError("the album folder cannot be read");
    // The folder is listed once per pass over an album (at its first page).
    if (page == 0 || !_listed.contains(albumId)) _listed.insert(albumId, assetsOf(albumId));
    const std::vector<DeviceAsset>& all = _listed[albumId];
    std::vector<DeviceAsset> out;
    // Widened before multiplying, so a large page number does not overflow int. With 120 assets
    // and a page size of 50, page 2 starts at 100 and returns 20 assets; page 3 returns none.
    const qsizetype from = qsizetype(page) * pageSize;
    for (qsizetype i = from; i < qsizetype(all.size()) && i < from + pageSize; ++i) out.push_back(all[std::size_t(i)]);
    co_return out;
}

QCoro::Task<std::optional<QString>> FolderPhotoAlbumService::localFile(QString assetId) {
    ++_localFileRequests;
    const QFileInfo info(QDir(_root).filePath(assetId));
    if (!info.isFile()) co_return std::nullopt;
    co_return info.filePath();
}

std::optional<QString> FolderPhotoAlbumService::clipOf(const QString& assetId) const {
    const QFileInfo info(QDir(_root).filePath(assetId));
    if (!info.isFile()) return std::nullopt;
    if (auto clip = clipBeside(info)) return clip;
    return info.filePath();  // an ordinary asset answers its own file
}

QCoro::Task<std::optional<QString>> FolderPhotoAlbumService::pairedFile(QString assetId) {
    // Shares its counter with localFile(), so localFileRequests() counts both kinds, whether or
    // not a file is found.
    ++_localFileRequests;
    co_return clipOf(assetId);
}

QCoro::Task<std::optional<QString>> FolderPhotoAlbumService::albumCover(QString albumId) {
    // Lists the folder afresh and leaves _listed alone, so asking for a cover does not disturb a
    // pass over the pages.
    for (const auto& asset : assetsOf(albumId))
        if (asset.type == AlbumAssetType::image) co_return QDir(_root).filePath(asset.id);
    co_return std::nullopt;
}

}  // namespace nas
