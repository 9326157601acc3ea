#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <typeindex>
#include <utility>

namespace nas::music {

// The music area's controllers and services, found by type and an optional tag. Pages register what they own
// and delete it when they go; permanent entries (the player service) survive `remove` unless forced.
class MusicRegistry {
public:
    static MusicRegistry& instance();

    template <class T>
    std::shared_ptr<T> put(std::shared_ptr<T> value, const QString& tag = {}, bool permanent = false) {
        _entries.insert(keyOf<T>(tag), Entry{value, permanent});
        return value;
    }
    template <class T>
    std::shared_ptr<T> find(const QString& tag = {}) const {
        const auto it = _entries.constFind(keyOf<T>(tag));
        return it == _entries.constEnd() ? nullptr : std::static_pointer_cast<T>(it->value);
    }
    template <class T>
    bool isRegistered(const QString& tag = {}) const {
        return _entries.contains(keyOf<T>(tag));
    }
    // False when nothing was there, or the entry is permanent and the removal not forced.
    template <class T>
    bool remove(const QString& tag = {}, bool force = false) {
        const auto it = _entries.find(keyOf<T>(tag));
        if (it == _entries.end() || (it->permanent && !force)) return false;
        _entries.erase(it);
        return true;
    }
    // Drops everything (the end of the run, tests).
    void reset() { _entries.clear(); }

private:
    struct Entry {
        std::shared_ptr<void> value;
        bool permanent = false;
    };
    template <class T>
    static QString keyOf(const QString& tag) {
        return QString::fromLatin1(std::type_index(typeid(T)).name()) + u'#' + tag;
    }

    QHash<QString, Entry> _entries;
};

}  // namespace nas::music
