#pragma once

#include <QObject>

#include <functional>

namespace nas::ui {

// How a widget keeps the texts it has translated current: `reread` runs after every change of the interface
// language, for as long as `owner` lives. Widgets that show translated text register here once, when built.
void onLanguageChange(QObject* owner, std::function<void()> reread);

}  // namespace nas::ui
