#pragma once

#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "support/painted_text.h"
#include "support/run_task.h"

#include <QCoreApplication>

namespace nas::test {

// Pages built in Chinese first, as by someone who opened them before switching the language.
inline void useChinese() {
    I18n::instance().setLoader(loadLocaleAsset);
    runTask(I18n::instance().load(QStringLiteral("zh-CN")));
}

// The switch that the settings page makes: the texts load and every page hears of the change. What the pages
// replaced is gone afterwards, as after a turn of the event loop.
inline void switchToEnglish(SettingsStore& settings) {
    runTask(setLocale(QStringLiteral("en-US"), settings));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace nas::test
