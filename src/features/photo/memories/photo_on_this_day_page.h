#pragma once

#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_memories.h"
#include "features/photo/photo_page_load.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

class PhotoSectionGrid;

// The tile caption of a photo: the local month and day of a moment in seconds, both with two digits ("03-05").
QString _monthDay(qint64 seconds);

// The photos of one calendar day in earlier years (the day the server picks), one block per year; a tap opens the
// viewer over that year's photos. Also one mode of the library's timeline.
class PhotoOnThisDayPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPerYear = 120;
    static constexpr int kThumbSize = 320;

    explicit PhotoOnThisDayPage(PhotoContext context, bool embedded = true, QWidget* parent = nullptr);

    bool loading() const { return _load.loading; }
    std::optional<QString> error() const { return _load.error.text(); }
    const std::vector<PhotoOnThisDayYear>& years() const { return _years; }
    // The grid of the year blocks while they are shown.
    PhotoSectionGrid* grid() const { return _grid; }

    // A year block's title: the date written out in the interface's language ("5 March 2019", "2019年3月5日");
    // a text that is no date as it stands.
    static QString _titleOf(const PhotoOnThisDayYear& year);

    void reload();
    // Opens the viewer over `items` at `index`; nothing for an empty list.
    void _open(const std::vector<PhotoItem>& items, int index, const QString& title);

private:
    void rebuild();
    QWidget* buildYears();

    PhotoContext _context;
    PhotoPageLoad _load;
    std::vector<PhotoOnThisDayYear> _years;
    QWidget* _content = nullptr;
    PhotoSectionGrid* _grid = nullptr;
};

}  // namespace nas
