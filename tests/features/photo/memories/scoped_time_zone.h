#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace nas::test {

// Sets TZ for one scope (a test of local dates) and puts the old value back after it.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : _old(qgetenv("TZ")), _had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (_had) qputenv("TZ", _old);
        else qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray _old;
    bool _had;
};

}  // namespace nas::test
