#pragma once

#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_spec.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace nas::ui {

// Carries the theme and the style spec to every widget below its host. Widgets read them at paint time with
// nasTheme / nasStyle, so replacing the style (a different object) repaints the whole window.
class NasStyleScope : public QObject {
    Q_OBJECT
public:
    // Installs a scope on `host`, or updates the one already there.
    static NasStyleScope* install(QWidget* host, const NasTheme& theme, NasStyleSpecPtr spec);
    // The scope of `widget` or of its nearest ancestor that has one; null when there is none.
    static NasStyleScope* of(const QWidget* widget);

    const NasTheme& theme() const { return theme_; }
    const NasStyleSpecPtr& spec() const { return spec_; }
    void setTheme(const NasTheme& theme);
    // Notifies only when `spec` is another object than the current one (identity, not equality).
    void setSpec(NasStyleSpecPtr spec);

signals:
    void changed();

private:
    NasStyleScope(QWidget* host, const NasTheme& theme, NasStyleSpecPtr spec);
    void applyToHost();

    QPointer<QWidget> host_;
    NasTheme theme_;
    NasStyleSpecPtr spec_;
};

// The theme in force for widgets outside every scope (the root view sets it on every appearance change).
void setNasAppTheme(const NasTheme& theme);

const NasTheme& nasTheme(const QWidget* widget);
// The nearest scope's spec; aurora for the active brightness and colour scheme when there is no scope.
NasStyleSpecPtr nasStyle(const QWidget* widget);
QColor nasTextSecondary(const QWidget* widget);
QColor nasDanger(const QWidget* widget);

}  // namespace nas::ui
