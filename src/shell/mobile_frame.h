#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace nas {

// Whether the window holding `context` is narrow (below 600 logical pixels, or no positive width).
bool isCompactWidth(const QWidget* context);
bool isCompactWidth(double windowWidth);

// The header of a single-page app: an ordinary page header on wide windows, the compact header with a home
// button (when a shell exists) on narrow ones.
QWidget* nasPageAppBar(const QWidget* context, const QString& title, const std::vector<QWidget*>& actions);
QWidget* nasPageAppBar(double windowWidth, const QString& title, const std::vector<QWidget*>& actions);

}  // namespace nas
