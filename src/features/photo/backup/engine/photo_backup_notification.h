#pragma once

#include <QString>

namespace nas::backup {

// The system notification of a run's progress. The desktop has none: every call shows nothing.
class PhotoBackupNotification {
public:
    void start(const QString& channel, const QString& text, const QString& title) { (void)channel, (void)text, (void)title; }
    void progress(const QString& title, const QString& text, int percent) { (void)title, (void)text, (void)percent; }
    void stop() {}
    bool ensurePermission() { return true; }
    void notice(const QString& title, const QString& text) { (void)title, (void)text; }
};

}  // namespace nas::backup
