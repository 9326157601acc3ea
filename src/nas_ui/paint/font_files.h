#pragma once

#include <QString>
#include <QStringList>

namespace nas::ui {

// The font files that text in `family` is drawn from in each of `languages` (such as "en" and "zh-cn"), in regular
// and bold weights: the family's own files and the system's font for each language, which text in a script the
// family lacks falls back to. Each file once. Safe to call off the UI thread.
QStringList fontFilesFor(const QString& family, const QStringList& languages);

}  // namespace nas::ui
