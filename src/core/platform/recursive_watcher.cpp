/*
 * Watches a folder tree by watching each folder in it and adding new folders as they appear. On
 * Linux a socket notifier on the inotify descriptor runs readEvents(), which drains the queue,
 * extends the set of watches and then reports one change for the whole batch. Elsewhere a
 * QFileSystemWatcher signal makes the tree be listed again. Both factories resolve the root to its
 * canonical path first and return null when the root itself cannot be watched.
 */
#include "core/platform/recursive_watcher.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <map>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#endif

namespace nas {
namespace {

// Every folder below `root`, links not followed.
QStringList foldersBelow(const QString& root) {
    // The root is listed first; InotifyWatch relies on this to give it the lowest descriptor.
    QStringList out{root};
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) out.push_back(it.next());
    return out;
}

#ifdef Q_OS_LINUX

// One inotify watch per folder; folders that appear later are added as they come.
class InotifyWatch : public RecursiveWatch {
public:
    InotifyWatch(int fd, RecursiveWatcherFactory::ChangeHandler onChange, RecursiveWatcherFactory::ErrorHandler onError)
        : _fd(fd), _onChange(std::move(onChange)), _onError(std::move(onError)), _notifier(fd, QSocketNotifier::Read) {
        QObject::connect(&_notifier, &QSocketNotifier::activated, [this] { readEvents(); });
    }
    ~InotifyWatch() override { ::close(_fd); }

    bool addTree(const QString& root) {
        // Only a failure on the root counts. A sub-folder may vanish between the listing and the
        // watch, and the rest of the tree is still worth watching.
        for (const QString& dir : foldersBelow(root))
            if (!addFolder(dir) && dir == root) return false;
        return true;
    }

private:
    static constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM |
                                      IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

    bool addFolder(const QString& dir) {
        const int wd = inotify_add_watch(_fd, QFile::encodeName(dir).constData(), kMask);
        if (wd < 0) return false;
        // inotify returns the existing descriptor for a folder it already watches, so after a move
        // inside the tree this replaces the old path with the new one.
        _folders[wd] = dir;
        return true;
    }

    void fail(const QString& error) {
        if (_failed) return;
        _failed = true;
        // A broken descriptor could stay readable and fire again and again, so the notifier is
        // turned off before the error is reported.
        _notifier.setEnabled(false);
        _onError(error);  // may destroy this watch: nothing after it
    }

    void readEvents() {
        // Room for 64 events with names of the greatest length: (16 + 255 + 1) * 64 = 17408 bytes.
        // A buffer too small for the next event would make read() fail.
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        bool changed = false;
        for (;;) {
            const ssize_t n = ::read(_fd, buffer, sizeof buffer);
            if (n <= 0) {
                // EAGAIN means the queue is drained. After EINTR the loop also ends, and the
                // notifier fires again if events are still waiting.
                if (n < 0 && errno != EAGAIN && errno != EINTR) return fail(QStringLiteral("inotify read failed"));
                break;
            }
            for (ssize_t off = 0; off < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buffer + off);
                // Advanced before the event is handled, so the continue below cannot loop on the
                // same event. The length of the padded name varies from event to event.
                off += sizeof(inotify_event) + ev->len;
                // Events were lost, possibly the creation of folders, so the set of watches can no
                // longer be relied on.
                if (ev->mask & IN_Q_OVERFLOW) return fail(QStringLiteral("inotify queue overflow"));
                auto folder = _folders.find(ev->wd);
                // The kernel sends this last event once a watch has been removed, for instance
                // because its folder was deleted. For the root, the first entry in the map, it
                // ends the whole watch; for others only the entry goes.
                if (ev->mask & IN_IGNORED) {
                    if (folder != _folders.end() && folder == _folders.begin())
                        return fail(QStringLiteral("watched folder is gone"));
                    if (folder != _folders.end()) _folders.erase(folder);
                    continue;
                }
                changed = true;
                // A new or moved-in folder may already hold sub-folders made before its watch
                // existed, so its whole tree is added. The event carries just a name, hence the
                // join with the parent's path.
                if ((ev->mask & IN_ISDIR) && (ev->mask & (IN_CREATE | IN_MOVED_TO)) && folder != _folders.end() && ev->len)
                    addTree(folder->second + u'/' + QFile::decodeName(ev->name));
            }
        }
        if (changed) _onChange();
    }

    int _fd;
    RecursiveWatcherFactory::ChangeHandler _onChange;
    RecursiveWatcherFactory::ErrorHandler _onError;
    QSocketNotifier _notifier;
    std::map<int, QString> _folders;  // the root has the lowest descriptor
    bool _failed = false;
};

class InotifyWatcherFactory : public RecursiveWatcherFactory {
public:
    std::unique_ptr<RecursiveWatch> watch(const QString& root, ChangeHandler onChange, ErrorHandler onError) override {
        const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) return nullptr;
        // The watch owns the descriptor from here on, so the null return below closes it too.
        auto w = std::make_unique<InotifyWatch>(fd, std::move(onChange), std::move(onError));
        // A root that is itself a link is watched where it points; links below it are not followed.
        const QString real = QFileInfo(root).canonicalFilePath();
        if (real.isEmpty() || !w->addTree(real)) return nullptr;
        return w;
    }
};

#else

// Watches every folder of the tree and re-reads the tree when a folder changes.
class FolderSetWatch : public RecursiveWatch {
public:
    FolderSetWatch(const QString& root, RecursiveWatcherFactory::ChangeHandler onChange) : _root(root) {
        _watcher.addPaths(foldersBelow(root));
        QObject::connect(&_watcher, &QFileSystemWatcher::directoryChanged, [this, onChange] {
            // Paths already watched are ignored by addPaths(), so listing the whole tree again
            // adds just the new folders.
            _watcher.addPaths(foldersBelow(_root));
            onChange();
        });
        QObject::connect(&_watcher, &QFileSystemWatcher::fileChanged, [onChange] { onChange(); });
    }
    // addPaths() leaves out what it cannot watch, so the root's presence shows whether the start
    // succeeded.
    bool ok() const { return _watcher.directories().contains(_root); }

private:
    QString _root;
    QFileSystemWatcher _watcher;
};

class FolderSetWatcherFactory : public RecursiveWatcherFactory {
public:
    std::unique_ptr<RecursiveWatch> watch(const QString& root, ChangeHandler onChange, ErrorHandler) override {
        const QString real = QFileInfo(root).canonicalFilePath();
        if (real.isEmpty()) return nullptr;
        auto w = std::make_unique<FolderSetWatch>(real, std::move(onChange));
        if (!w->ok()) return nullptr;
        return w;
    }
};

#endif

}  // namespace

std::unique_ptr<RecursiveWatcherFactory> createPlatformRecursiveWatcher() {
#ifdef Q_OS_LINUX
    return std::make_unique<InotifyWatcherFactory>();
#else
    return std::make_unique<FolderSetWatcherFactory>();
#endif
}

}  // namespace nas
