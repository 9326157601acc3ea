#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace nas {

// The items picked in a grid's selection mode, in the order they were picked. Ids stay picked when their items
// leave the list (a reload) until the mode ends.
//
// Picking all of a grid keeps the grid's own id list (shared, not copied) with one bit per position: nothing is
// done per item, so picking all of a hundred thousand costs what picking one does. Ids picked one at a time after
// that are kept apart, after the list's.
class VideoListSelection {
public:
    bool active() const { return _active; }
    // The picked ids in the order they were picked.
    QStringList ids() const;
    int count() const { return int(_allCount + _one.size()); }
    // Whether `id` is picked; `at`, when known, is its position in the list last picked whole (a grid's row),
    // which spares a look-up.
    bool contains(const QString& id, qsizetype at = -1) const;

    // Starts the mode with exactly `id` picked.
    void startWith(const QString& id);
    void toggle(const QString& id, qsizetype at = -1);
    // Picks exactly `ids`, each once. `distinct`: the caller knows that no id repeats (a grid whose rows say so),
    // and the list is taken as it is; otherwise the repeats are left out first.
    void pickAll(const QStringList& ids, bool distinct = false);
    void end();

private:
    // The position of `id` in the list picked whole, or -1; `at` is tried first.
    qsizetype allIndexOf(const QString& id, qsizetype at) const;
    void addOne(const QString& id);

    bool _active = false;
    QStringList _all;              // the list last picked whole
    std::vector<bool> _allPicked;  // which of its positions are still picked
    qsizetype _allCount = 0;
    mutable QHash<QString, qsizetype> _allIndex;  // made when an id is looked up without its position
    QStringList _one;              // ids picked one at a time since, in order
    QSet<QString> _oneSet;
};

}  // namespace nas
