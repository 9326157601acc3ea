#pragma once

#include "nas_core/api/json/json_parse.h"
#include "nas_core/settings_store.h"
#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>

namespace nas::test {

// A settings store over "settings.json" in a fresh temporary directory, optionally seeded with file content.
struct TempSettings {
    QTemporaryDir dir;
    QString path = dir.filePath("settings.json");
    SettingsStore store{path};

    void writeFile(const QByteArray& content) const {
        // A write the store still has under way would land over this content.
        store.finishWrites();
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    // What the store has written so far.
    QByteArray fileContent() const {
        store.finishWrites();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    Json fileJson() const { return parseJsonBytes(fileContent()); }
    // Seeds the file and loads it.
    void loadFrom(const QByteArray& content) {
        writeFile(content);
        runTask(store.load());
    }
};

}  // namespace nas::test
