#pragma once

#include "nas_core/api/models/photo_cleanup.h"

#include <QString>

#include <utility>
#include <vector>

namespace nas {

// The groups of a cleanup preview, read once per answer: duplicates, then name duplicates, then look-alikes.
// A group object that cannot be read is skipped and counted.
struct CleanupGroups {
    std::vector<PhotoCleanupGroup> duplicate;
    std::vector<PhotoCleanupGroup> nameDuplicate;
    std::vector<PhotoCleanupGroup> similar;
    QString similarNote;
    int skipped = 0;

    static CleanupGroups read(const PhotoCleanupPreviewResponse& preview);
    std::vector<const PhotoCleanupGroup*> all() const;
    const PhotoCleanupGroup* find(const QString& key) const;
};

// The name of a group's or a batch's kind ("duplicate", "nameDuplicate", "similar") in the interface's language at the time of the
// call; a kind this client does not know as the server wrote it.
QString cleanupKindLabel(const QString& kind);

// Which groups the user cleans and the photo kept in each, in the order the groups were chosen; and the request
// that follows from it, refused (with the key of a message) when it could remove a photo the user keeps.
class CleanupChoices {
public:
    // The photo kept in `group`: the user's choice, else the server's.
    QString keptId(const PhotoCleanupGroup& group) const;
    bool isSelected(const QString& key) const;
    std::size_t size() const { return _choices.size(); }
    bool empty() const { return _choices.empty(); }
    const std::vector<std::pair<QString, QString>>& entries() const { return _choices; }

    // Selecting keeps the photo shown as kept; unselecting drops the group.
    void setSelected(const PhotoCleanupGroup& group, bool selected);
    // Keeps `item` and selects its group; a photo missing on the server cannot be kept (false).
    bool keep(const PhotoCleanupGroup& group, const PhotoCleanupItem& item);
    void clear() { _choices.clear(); }

    struct Plan {
        PhotoCleanupApplyBody body;
        QString problemKey;  // empty when the request may be sent
    };
    Plan plan(const CleanupGroups& groups) const;

private:
    std::vector<std::pair<QString, QString>> _choices;  // group key -> kept photo id
};

}  // namespace nas
