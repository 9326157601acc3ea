#pragma once

#include "features/music/shell/common/music_selection.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

#include <vector>

class QObject;

namespace nas::music {

// What the multi-select bar drives: the song list and the track lists.
class MusicMultiSelectController {
public:
    virtual ~MusicMultiSelectController() = default;
    virtual const MusicSelection& selection() const = 0;
    virtual bool isAllCurrentSelected() const = 0;
    virtual void toggleSelectAllCurrent() = 0;
    virtual bool isSelectedAllFavorited() const = 0;
    virtual bool isInPlayList() const = 0;
    virtual QCoro::Task<void> toggleFavoriteSelected() = 0;
    virtual QCoro::Task<void> addToPlayListSelected() = 0;
    virtual QCoro::Task<void> removeFromPlayListSelected() = 0;
    virtual QCoro::Task<void> downloadSelected() = 0;
    virtual QCoro::Task<void> deleteSelected() = 0;
    virtual void exitMultiSelectMode() = 0;
};

// The batch actions on the selected rows of a list that owns its rows and total: favourite, add to a playlist,
// download and delete, each leaving multi-select mode once it succeeded. `owner` guards every step after a wait:
// nothing is touched once it is gone.
class MusicSelectedRowsActions : public MusicMultiSelectController {
public:
    const MusicSelection& selection() const override { return _selection; }
    bool isAllCurrentSelected() const override;
    void toggleSelectAllCurrent() override;
    bool isSelectedAllFavorited() const override;
    QCoro::Task<void> toggleFavoriteSelected() override;
    QCoro::Task<void> addToPlayListSelected() override;
    QCoro::Task<void> downloadSelected() override;
    QCoro::Task<void> deleteSelected() override;
    void exitMultiSelectMode() override;

    void toggleSelection(qint64 id);
    void updateFavoriteState(qint64 id, bool isFavorite) { updateFavoriteStates({id}, isFavorite); }
    // The favourite flag of the rows with these ids (0 or less: none), set in one pass over the rows; the views are
    // told once, and not at all when no row had one of them.
    virtual void updateFavoriteStates(const std::vector<qint64>& ids, bool isFavorite) = 0;

    // One row's actions (its menu, its heart); multi-select stays as it is. Each works on the row as it was when
    // asked.
    // Sets or clears the favourite flag, showing nothing: true once the server took it (the row then carries it).
    // An id of 0 or less sends nothing and answers false.
    QCoro::Task<bool> setFavorite(qint64 id, bool isFavorite);
    QCoro::Task<bool> toggleFavorite(MusicListItem item) { return setFavorite(item.id, !item.isFavorite); }
    QCoro::Task<void> downloadItem(MusicListItem item) { return downloadRows({std::move(item)}, false); }
    // Deletes the row's file after asking; true once it is gone (its row left the list).
    QCoro::Task<bool> deleteItem(MusicListItem item) { return deleteRows({std::move(item)}, false); }
    // Adds the row to the playlist the user picks.
    QCoro::Task<void> addToPlayListItem(MusicListItem item);
    // Takes the row out of playlist `playListId` (0 or less sends nothing); true once it left the list.
    QCoro::Task<bool> removeFromPlayListItem(MusicListItem item, qint64 playListId);
    // The object whose lifetime the list's rows follow: null once it is gone.
    QPointer<QObject> guard() const { return _owner; }

protected:
    // The rows follow favourite changes made elsewhere (the player's heart) for as long as the owner lives.
    explicit MusicSelectedRowsActions(QObject* owner);

    virtual const std::vector<MusicListItem>& selectableRows() const = 0;
    virtual std::vector<MusicListItem>& mutableRows() = 0;
    virtual qint64& mutableTotal() = 0;
    // The rows changed (`rowsChanged` true) or only the selection did.
    virtual void notifyChanged(bool rowsChanged) = 0;
    // After rows left the list through a batch action.
    virtual void afterRowsRemoved() {}
    std::vector<qint64> selectedIndexIds() const;
    // Downloads or deletes (after asking) the files of `rows`; with `leaveMultiSelect`, multi-select ends once it
    // succeeded.
    QCoro::Task<void> downloadRows(std::vector<MusicListItem> rows, bool leaveMultiSelect);
    // Answers whether the files were deleted.
    QCoro::Task<bool> deleteRows(std::vector<MusicListItem> rows, bool leaveMultiSelect);
    // Takes index entries out of playlist `playListId`; their rows leave the list. Answers whether it succeeded.
    QCoro::Task<bool> removeIdsFromPlayList(std::vector<qint64> ids, qint64 playListId, bool leaveMultiSelect);
    bool ownerAlive() const { return !_owner.isNull(); }

    MusicSelection _selection;

private:
    QPointer<QObject> _owner;
};

}  // namespace nas::music
