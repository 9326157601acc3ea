#pragma once

#include <QObject>

class QWidget;

namespace nas::ui {

enum class LayoutMode { compact, medium, expanded };

// Width classes: compact below 600 (or not a number), medium below 1024, expanded from 1024.
LayoutMode layoutModeOf(double width);
int gridColumns(double width);
bool useTwoPane(double width);

// The TV-mode flag, installed once on the root view and read by any widget below it.
class TvScope : public QObject {
    Q_OBJECT
public:
    static TvScope* install(QWidget* host, bool tv);
    // Flag of the nearest scope above `widget`; false when there is none.
    static bool of(const QWidget* widget);
    static TvScope* scopeOf(const QWidget* widget);

    bool tv() const { return tv_; }
    void setTv(bool tv);

signals:
    void changed(bool tv);

private:
    TvScope(QWidget* host, bool tv);
    bool tv_ = false;
};

}  // namespace nas::ui
