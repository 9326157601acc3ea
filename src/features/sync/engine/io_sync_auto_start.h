#pragma once

#include "core/platform/autostart.h"

namespace nas {

// The start-with-the-system switch of the sync page.
class IoSyncAutoStart {
public:
    explicit IoSyncAutoStart(std::shared_ptr<AutoStartStore> store) : _store(std::move(store)) {}
    static IoSyncAutoStart& instance();

    bool enabled() const { return _store->enabled(); }
    QCoro::Task<bool> setEnabled(bool on) const { return _store->setEnabled(on); }

private:
    std::shared_ptr<AutoStartStore> _store;
};

}  // namespace nas
