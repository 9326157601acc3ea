#pragma once

#include <QObject>

namespace nas {

// A bare revision counter: every bump() adds one and tells the listeners (connected to `bumped`, called in the
// order they were connected; a listener connected during a bump is called from the next one).
class ValueNotifierLike : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int revision() const { return _revision; }
    void bump() {
        ++_revision;
        emit bumped(_revision);
    }

signals:
    void bumped(int revision);

private:
    int _revision = 0;
};

}  // namespace nas
