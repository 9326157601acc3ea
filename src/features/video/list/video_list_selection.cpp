/*
 * Tracks picked ids in two parts: a list picked whole with one bit per position, and the ids
 * picked singly. A picked id is in exactly one part, which is why count() can add the two sizes.
 * Putting down an id clears its bit or removes it from the single ones, so the whole list keeps
 * its positions.
 */
#include "features/video/list/video_list_selection.h"

namespace nas {

QStringList VideoListSelection::ids() const {
    // With nothing put down and nothing added, the whole list is returned shared.
    if (_allCount == _all.size() && _one.isEmpty()) return _all;
    QStringList ids;
    ids.reserve(_allCount + _one.size());
    for (qsizetype i = 0; i < _all.size(); ++i)
        if (_allPicked[size_t(i)]) ids << _all.at(i);
    ids << _one;
    return ids;
}

qsizetype VideoListSelection::allIndexOf(const QString& id, qsizetype at) const {
    // The hint counts only if that position still holds this id; after a reload the row may
    // differ, and the look-up by id takes over.
    if (at >= 0 && at < _all.size() && _all.at(at) == id) return at;
    if (_all.isEmpty()) return -1;
    if (_allIndex.isEmpty()) {
        _allIndex.reserve(_all.size());
        for (qsizetype i = 0; i < _all.size(); ++i) _allIndex.insert(_all.at(i), i);
    }
    return _allIndex.value(id, -1);
}

bool VideoListSelection::contains(const QString& id, qsizetype at) const {
    if (!_oneSet.isEmpty() && _oneSet.contains(id)) return true;
    const qsizetype index = allIndexOf(id, at);
    return index >= 0 && _allPicked[size_t(index)];
}

void VideoListSelection::startWith(const QString& id) {
    end();
    _active = true;
    addOne(id);
}

void VideoListSelection::toggle(const QString& id, qsizetype at) {
    if (_oneSet.remove(id)) {
        _one.removeOne(id);
        return;
    }
    if (const qsizetype index = allIndexOf(id, at); index >= 0 && _allPicked[size_t(index)]) {
        _allPicked[size_t(index)] = false;
        --_allCount;
        return;
    }
    // Picked again after being put down: it goes last.
    addOne(id);
}

void VideoListSelection::pickAll(const QStringList& ids, bool distinct) {
    _one.clear();
    _oneSet.clear();
    _allIndex.clear();
    // The caller's word is taken here: a repeated id would be counted twice by count().
    if (distinct) {
        _all = ids;
    } else {
        const QSet<QString> seen(ids.cbegin(), ids.cend());
        if (seen.size() == ids.size()) {
            _all = ids;
        } else {
            QSet<QString> taken;
            taken.reserve(seen.size());
            _all.clear();
            _all.reserve(seen.size());
            // The first place of a repeated id wins: a, b, a becomes a, b.
            for (const QString& id : ids) {
                const qsizetype before = taken.size();
                taken.insert(id);
                if (taken.size() != before) _all << id;
            }
        }
    }
    _allPicked.assign(size_t(_all.size()), true);
    _allCount = _all.size();
}

void VideoListSelection::end() {
    _active = false;
    _all.clear();
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<bool>().swap(_allPicked);
    _allCount = 0;
    _allIndex.clear();
    _one.clear();
    _oneSet.clear();
}

void VideoListSelection::addOne(const QString& id) {
    if (_oneSet.contains(id)) return;
    _oneSet.insert(id);
    _one << id;
}

}  // namespace nas
