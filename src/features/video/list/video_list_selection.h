#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace nas {

// The items picked in a grid's selection mode, in the order they were picked. Ids stay picked when their items
// leave the list (a reload) until the mode ends.
class VideoListSelection {
public:
    bool active() const { return _active; }
    const QStringList& ids() const { return _ids; }
    int count() const { return int(_ids.size()); }
    bool contains(const QString& id) const { return _set.contains(id); }

    // Starts the mode with exactly `id` picked.
    void startWith(const QString& id) {
        end();
        _active = true;
        add(id);
    }
    void toggle(const QString& id) {
        if (_set.remove(id))
            _ids.removeOne(id);
        else
            add(id);
    }
    // Picks exactly `ids`. A grid's ids are distinct: then the list is shared, not copied, and each id is hashed once.
    void pickAll(const QStringList& ids) {
        _set = QSet<QString>(ids.cbegin(), ids.cend());
        if (_set.size() == ids.size()) {
            _ids = ids;
            return;
        }
        _ids.clear();
        _set.clear();
        for (const QString& id : ids) add(id);
    }
    void end() {
        _active = false;
        _ids.clear();
        _set.clear();
    }

private:
    void add(const QString& id) {
        const qsizetype before = _set.size();
        _set.insert(id);
        if (_set.size() != before) _ids << id;
    }

    bool _active = false;
    QStringList _ids;
    QSet<QString> _set;
};

}  // namespace nas
