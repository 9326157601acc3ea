/*
 * Keeps the handlers of each watched root in a map so that tests can call them by hand. The
 * returned Watch stands for the entry and removes it when destroyed, so the factory must outlive
 * its watches.
 */
#include "core/platform/fake_recursive_watcher.h"

namespace nas {

class FakeRecursiveWatcher::Watch : public RecursiveWatch {
public:
    Watch(FakeRecursiveWatcher& owner, QString root) : _owner(owner), _root(std::move(root)) {}
    ~Watch() override { _owner._live.erase(_root); }

private:
    FakeRecursiveWatcher& _owner;
    QString _root;
};

std::unique_ptr<RecursiveWatch> FakeRecursiveWatcher::watch(const QString& root, ChangeHandler onChange, ErrorHandler onError) {
    if (root == _refused) return nullptr;
    ++_starts;
    _live[root] = Entry{std::move(onChange), std::move(onError)};
    return std::make_unique<Watch>(*this, root);
}

void FakeRecursiveWatcher::fireChange(const QString& root) {
    auto it = _live.find(root);
    if (it != _live.end()) it->second.onChange();
}

void FakeRecursiveWatcher::fireError(const QString& root, const QString& error) {
    auto it = _live.find(root);
    if (it == _live.end()) return;
    // Ending the watch erases the entry, which would destroy the stored function while it is still
    // running.
    auto handler = it->second.onError;  // the handler may end the watch
    handler(error);
}

}  // namespace nas
