#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>

namespace nas::music {

// A short message over the host window for 2 seconds; a new toast replaces the one shown.
class ToastUtil {
public:
    static constexpr std::chrono::milliseconds kDuration{2000};

    static void show(const QString& message);
    // The toast on screen, or null (tests).
    static QWidget* current();
    static void setDuration(std::chrono::milliseconds duration);  // tests
};

}  // namespace nas::music
