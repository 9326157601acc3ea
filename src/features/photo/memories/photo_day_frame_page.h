#pragma once

#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_days.h"
#include "features/photo/photo_page_load.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class PhotoColumnsBox;

// Day frames: the server's frame of each recent day (one photo, the day's count and a caption), 7, 90 or 365
// days back.
class PhotoDayFramePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLargestTile = 280;
    static constexpr int kSpacing = 8;
    static constexpr double kAspect = 0.78;  // tile width over height

    explicit PhotoDayFramePage(PhotoContext context, bool embedded = true, QWidget* parent = nullptr);

    bool loading() const { return _load.loading; }
    std::optional<QString> error() const { return _load.error.text(); }
    int days() const { return _days; }
    const std::vector<PhotoDayFrame>& frames() const { return _frames; }
    PhotoColumnsBox* grid() const { return _grid; }

    void setDays(int days);
    void reload();
    // Columns for a width: the width over 288 (the largest tile and its gap), rounded up, at least 1.
    static int columnsFor(int width);

private:
    void rebuild();
    QWidget* body();

    PhotoContext _context;
    PhotoPageLoad _load;
    std::vector<PhotoDayFrame> _frames;
    int _days = 90;
    QWidget* _content = nullptr;
    PhotoColumnsBox* _grid = nullptr;
};

}  // namespace nas
