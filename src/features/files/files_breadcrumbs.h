#pragma once

#include "features/files/files_paths.h"

#include <QScrollArea>

#include <functional>

namespace nas {

// The breadcrumb row: a horizontally scrolling line of crumbs; every crumb but the last jumps to its folder.
class FilesBreadcrumbBar : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kHeight = 36;

    // `chevronColor`: the theme's secondary text colour where the bar is shown.
    FilesBreadcrumbBar(const std::vector<FilesCrumb>& crumbs, std::function<void(const QString&)> onJump,
                       const QColor& chevronColor, QWidget* parent = nullptr);
};

}  // namespace nas
