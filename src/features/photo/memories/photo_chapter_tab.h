#pragma once

#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_report.h"
#include "features/photo/photo_page_load.h"

#include <QDate>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class PhotoChapterStage;
class PhotoUnderlineTab;

namespace ui {
class NasElidedLabel;
class NasIconButton;
class NasImageTicket;
}  // namespace ui

// The chapter book: one year as a book, a spread per chosen day with the day's photos on the left (one large at a
// time, a strip of thumbnails) and where, what, who and a note on the right; days, photos and years to leaf through.
class _ChapterTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideSpread = 760;
    static constexpr int kLargeSize = 1200;
    static constexpr int kStripSize = 200;

    _ChapterTab(PhotoContext context, std::optional<int> year, std::optional<QString> date, std::function<void()> onClose,
                std::function<QDate()> today = {}, QWidget* parent = nullptr);
    ~_ChapterTab() override;

    bool loading() const { return _load.loading; }
    std::optional<QString> error() const { return _load.error.text(); }
    const std::optional<PhotoChapterBook>& book() const { return _book; }
    int year() const { return _year; }
    int dayIndex() const { return _dayIndex; }
    int photoIndex() const { return _photoIndex; }
    // The photos of the current day, or none while there is no day.
    std::vector<PhotoMemoryPick> photos() const;
    PhotoChapterStage* stage() const { return _stage; }
    QWidget* spread() const { return _spread; }

    // The cover first, then the picks that are not the cover, in their order.
    static std::vector<PhotoMemoryPick> _photosOf(const PhotoChapterPage& page);
    static bool _isVideoPath(const QString& path);
    static bool isVideo(const PhotoMemoryPick& pick);

    void _next();
    void _prev();
    void _stepPhoto(int step);
    void _selectPhoto(int index);
    void shiftYear(int delta);
    void reload();
    void _playVideo(const PhotoMemoryPick& pick);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    QWidget* header();
    QWidget* footer();
    QWidget* buildSpread();
    void fillSpread();
    QWidget* _leftPage(const PhotoChapterPage& page);
    QWidget* _rightPage(const PhotoChapterPage& page);
    void showPhoto();

    PhotoContext _context;
    std::optional<QString> _openDate;
    std::function<void()> _onClose;
    int _year;
    PhotoPageLoad _load;
    std::optional<PhotoChapterBook> _book;
    int _dayIndex = 0;
    int _photoIndex = 0;

    QWidget* _content = nullptr;
    QWidget* _spread = nullptr;
    bool _wide = true;
    PhotoChapterStage* _stage = nullptr;
    ui::NasElidedLabel* _position = nullptr;
    ui::NasIconButton* _play = nullptr;
    std::vector<QWidget*> _strip;
    std::vector<std::shared_ptr<ui::NasImageTicket>> _prefetch;
};

}  // namespace nas
