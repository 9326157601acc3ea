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
    // Picks exactly `ids`.
    void pickAll(const QStringList& ids) {
        _ids.clear();
        _set.clear();
        _ids.reserve(ids.size());
        _set.reserve(ids.size());
        for (const QString& id : ids) add(id);
    }
    void end() {
        _active = false;
        _ids.clear();
        _set.clear();
    }

private:
    void add(const QString& id) {
        if (_set.contains(id)) return;
        _set.insert(id);
        _ids << id;
    }

    bool _active = false;
    QStringList _ids;
    QSet<QString> _set;
};

}  // namespace nas
