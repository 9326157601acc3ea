#pragma once

#include "core/platform/recursive_watcher.h"

#include <map>

namespace nas {

// Watches nothing; tests fire changes and errors by root.
class FakeRecursiveWatcher : public RecursiveWatcherFactory {
public:
    std::unique_ptr<RecursiveWatch> watch(const QString& root, ChangeHandler onChange, ErrorHandler onError) override;

    bool isWatching(const QString& root) const { return _live.count(root) > 0; }
    size_t liveCount() const { return _live.size(); }
    int startCount() const { return _starts; }
    void fireChange(const QString& root);
    void fireError(const QString& root, const QString& error);
    // A root for which `watch` fails.
    void refuse(const QString& root) { _refused = root; }

private:
    struct Entry {
        ChangeHandler onChange;
        ErrorHandler onError;
    };
    class Watch;
    std::map<QString, Entry> _live;
    QString _refused;
    int _starts = 0;
};

}  // namespace nas
