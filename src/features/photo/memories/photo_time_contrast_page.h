#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_memories.h"

#include <QDate>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class PhotoSectionGrid;

// One calendar day across the years: the earliest year beside the latest, then every year's first photos. The
// month and day are chosen in the header; each choice loads at once.
class PhotoTimeContrastPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPerYear = 120;
    static constexpr int kRowTiles = 6;

    // `today` gives the current local date (the day chosen at first).
    explicit PhotoTimeContrastPage(PhotoContext context, std::function<QDate()> today = {}, QWidget* parent = nullptr);

    int month() const { return _month; }
    int day() const { return _day; }
    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    // The years of the answer that have photos, newest first as the server sends them.
    const std::vector<PhotoOnThisDayYear>& years() const { return _years; }
    PhotoSectionGrid* rows() const { return _rows; }

    void setMonth(int month);
    void setDay(int day);
    void reload();
    void _open(const std::vector<PhotoItem>& photos, int index, const QString& title);

private:
    QCoro::Task<void> _load();
    QWidget* header();
    void rebuild();
    QWidget* _contrastCard();
    QWidget* _contrastTile(const PhotoOnThisDayYear& year, const char* labelKey);

    PhotoContext _context;
    int _month;
    int _day;
    bool _loading = true;
    LiveText _error;
    std::vector<PhotoOnThisDayYear> _years;
    QVBoxLayout* _column = nullptr;
    QWidget* _content = nullptr;
    PhotoSectionGrid* _rows = nullptr;
};

}  // namespace nas
