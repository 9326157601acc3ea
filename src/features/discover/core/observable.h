#pragma once

#include <QObject>

#include <utility>

namespace nas::discover {

// The change signal of one observable value.
class ChangeSignal : public QObject {
    Q_OBJECT
signals:
    void changed();
};

// A value that views read and follow: every change emits its own signal, so a view redraws only for what it reads.
template <class T>
class Observable {
public:
    explicit Observable(T initial = T{}) : _value(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& operator()() const { return _value; }
    // Stores `value`; observers hear of it only when it differs from what was held.
    void set(T value) {
        if (_value == value) return;
        _value = std::move(value);
        emit _signal.changed();
    }
    // Changes the value in place and tells the observers.
    template <class F>
    void update(F&& change) {
        change(_value);
        emit _signal.changed();
    }
    ChangeSignal* signal() const { return &_signal; }

private:
    T _value;
    mutable ChangeSignal _signal;
};

}  // namespace nas::discover
