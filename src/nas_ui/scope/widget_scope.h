#pragma once

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace nas::ui {

// Inherited scopes: an object attached to a host widget under a property name, found from any widget below it
// by walking up the parent chain.
inline void attachScope(QWidget* host, const char* property, QObject* scope) {
    host->setProperty(property, QVariant::fromValue(scope));
}

template <class T>
T* attachedScope(const QWidget* host, const char* property) {
    // Scopes are dynamic properties, and most widgets have none: QObject::property would first compare the name with
    // every declared property of the widget's classes, for each ancestor on every paint that asks for the theme.
    if (!host->dynamicPropertyNames().contains(property)) return nullptr;
    return qobject_cast<T*>(host->property(property).value<QObject*>());
}

template <class T>
T* nearestScope(const QWidget* widget, const char* property) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (T* scope = attachedScope<T>(w, property)) return scope;
    }
    return nullptr;
}

}  // namespace nas::ui
