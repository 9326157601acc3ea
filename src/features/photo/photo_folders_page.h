#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_libraries.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class SubPageScope;

namespace ui {
class NasTileGrid;
}

// The rows of a folder listing for the tile grid: the sub-folders, a caption when there are files, then the
// files in the page's order.
class PhotoFolderModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { folder, caption, file };
    static constexpr int kKindRole = Qt::UserRole + 1;

    PhotoFolderModel(MediaUrls media, QObject* parent = nullptr);
    void setListing(std::vector<PhotoFolderItem> dirs, std::vector<PhotoItem> files, qint64 fileCount);
    void setSelected(QStringList selected);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Kind kindOf(int row) const;
    int leadingRows() const;
    const PhotoFolderItem& folderAt(int row) const { return _dirs[size_t(row)]; }
    const PhotoItem& fileAt(int row) const { return _files[size_t(row - leadingRows())]; }
    int fileIndexOf(int row) const { return row - leadingRows(); }
    const std::vector<PhotoItem>& files() const { return _files; }
    qint64 fileCount() const { return _fileCount; }
    bool isSelected(const QString& id) const { return _selected.contains(id); }

private:
    MediaUrls _media;
    std::vector<PhotoFolderItem> _dirs;
    std::vector<PhotoItem> _files;
    qint64 _fileCount = 0;
    QStringList _selected;
};

// The photo library by server folder: the sources, then inside a source its sub-folders and the files of the
// folder shown; the viewer on a folder's files, selecting files and deleting them (to the trash or for good).
class PhotoFoldersPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTileMin = 80, kTileMax = 240, kTileStep = 32, kTileStart = 132;

    explicit PhotoFoldersPage(PhotoContext context, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<PhotoFolderRoot>& roots() const { return _roots; }
    const std::optional<PhotoFolderRoot>& root() const { return _root; }
    const std::optional<PhotoFolderList>& listing() const { return _list; }
    const QString& path() const { return _path; }
    const QString& sort() const { return _sort; }
    double tileSize() const { return _tileSize; }
    bool selecting() const { return _selecting; }
    const QStringList& selected() const { return _selected; }
    // The files of the folder shown, in the chosen order.
    std::vector<PhotoItem> sortedFiles() const;
    // The path shown beside the source's name.
    QString relativePath() const;
    QString titleText() const;
    ui::NasTileGrid* grid() const { return _grid; }
    PhotoFolderModel* model() const { return _model; }
    SubPageScope* backScope() const { return _scope; }

    void loadRoots();
    void openSource(const PhotoFolderRoot& root);
    void loadDir(const QString& path);
    void up();
    void setSort(const QString& sort);
    void zoomIn();
    void zoomOut();
    void toggleSelecting();
    void tapFile(int fileIndex);
    void refresh();
    QCoro::Task<void> deleteSelected();

    // Sorting by name compares whole paths code unit by code unit; by time, newest first.
    static void sortFiles(std::vector<PhotoItem>& files, const QString& sort);
    // "\" becomes "/"; with `dropTrailing` the trailing "/"s go too.
    static QString normalized(const QString& path, bool dropTrailing);
    // Where up leads from `current` inside the source at `sourcePath`: a folder ("/"-separated, never above the
    // source), or none for the roots.
    static std::optional<QString> upFrom(const QString& sourcePath, const QString& current);
    // The path shown beside the source's name.
    static QString relativeOf(const QString& sourcePath, const QString& current);

private:
    QCoro::Task<void> fetchRoots();
    QCoro::Task<void> fetchDir(QString path);
    // A load shows the spinner until finishLoad(); only the ticket of the newest one may apply its answer.
    ui::LatestAnswerGuard::Ticket beginLoad();
    void finishLoad();
    void rebuild();
    void syncModel();
    QWidget* buildToolbar();
    QWidget* buildRoots();
    QWidget* buildFolder();
    QWidget* buildSelectionBar();
    void openSortMenu(QWidget* anchor);

    PhotoContext _context;
    bool _loading = true;
    LiveText _error;
    std::vector<PhotoFolderRoot> _roots;
    std::optional<PhotoFolderRoot> _root;
    std::optional<PhotoFolderList> _list;
    // The listing's files already in the order `sortedBy`, prepared with the answer on a worker; taken by the next
    // syncModel (sorting and copying thousands of files on the event loop is a visible stall).
    struct PresortedFiles {
        std::vector<PhotoItem> files;
        QString sortedBy;
    };
    std::optional<PresortedFiles> _presorted;
    QString _path;
    QString _sort = QStringLiteral("time");
    double _tileSize = kTileStart;
    bool _selecting = false;
    QStringList _selected;
    ui::LatestAnswerGuard _loads;

    SubPageScope* _scope;
    QVBoxLayout* _slot = nullptr;
    QWidget* _content = nullptr;
    PhotoFolderModel* _model;
    ui::NasTileGrid* _grid = nullptr;
};

}  // namespace nas
