#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace nas {

// One live recursive watch of a folder. Destroying it ends the watch.
class RecursiveWatch {
public:
    virtual ~RecursiveWatch() = default;
};

// Starts recursive watches: `onChange` for every creation, change, deletion or move at any depth; `onError` once
// when the watch breaks (the watch stays inert afterwards). Returns null when the watch cannot be started.
class RecursiveWatcherFactory {
public:
    using ChangeHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const QString& error)>;
    virtual ~RecursiveWatcherFactory() = default;
    virtual std::unique_ptr<RecursiveWatch> watch(const QString& root, ChangeHandler onChange, ErrorHandler onError) = 0;
};

// The platform's watcher: inotify (one watch per folder) on Linux, a per-folder file-system watcher elsewhere.
std::unique_ptr<RecursiveWatcherFactory> createPlatformRecursiveWatcher();

}  // namespace nas
