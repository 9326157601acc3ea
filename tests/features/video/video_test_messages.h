#pragma once

// Loads a small in-memory message table as the current locale, so that tests read texts they chose.
#include "nas_core/i18n.h"
#include "support/run_task.h"

namespace nas::test {

inline void useMessages(Messages messages) {
    I18n::instance().reset();
    I18n::instance().setLoader([messages](QString) -> QCoro::Task<Messages> { co_return messages; });
    runTask(I18n::instance().load(QStringLiteral("en-US")));
}

}  // namespace nas::test
