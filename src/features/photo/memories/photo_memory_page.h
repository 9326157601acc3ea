#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_memories.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QSet>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace nas {

namespace ui {
class FurtherPageFailure;
class NasFlowLayout;
}

// Memories: the days the server builds from the library, in three tabs (mine, pending, ignored) with confirm,
// ignore, remove and restore, paged while scrolling; above them the strip of yearly chapter books. Opening a
// memory or a chapter shows that year's chapter book in place of the list.
class PhotoMemoryPage : public QWidget {
    Q_OBJECT
public:
    enum Tab { mine = 0, pending = 1, ignored = 2 };
    static constexpr int kPageSize = 10;
    static constexpr int kPagingMargin = 200;

    // `today` gives the current local date (the year of a memory whose date has none).
    explicit PhotoMemoryPage(PhotoContext context, bool embedded = true, std::function<QDate()> today = {}, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    bool loadingMore() const { return _loadingMore; }
    bool more() const { return _more; }
    int pageCounter() const { return _pageCounter; }
    std::optional<QString> error() const { return _error.text(); }
    Tab tab() const { return _tab; }
    const std::vector<PhotoMemoryItem>& shown() const { return _shown; }
    const std::optional<PhotoMemoryList>& lastAnswer() const { return _last; }
    std::optional<int> openChapterYear() const { return _chapterYear; }
    const std::optional<QString>& openChapterDate() const { return _chapterDate; }
    QScrollArea* list() const { return _scroll; }

    // The count a tab's label shows: the answer's total, else the length of its list; 0 before any answer.
    qint64 countOf(Tab tab) const;
    void selectTab(Tab tab);
    void reload() { startLoad(true); }
    QCoro::Task<void> _load(bool reset = true);

    QCoro::Task<void> _save(PhotoMemoryItem item);
    QCoro::Task<void> _ignore(PhotoMemoryItem item);
    QCoro::Task<void> _remove(PhotoMemoryItem item);
    QCoro::Task<void> _restore(PhotoMemoryItem item);

    void openMemory(const PhotoMemoryItem& item);
    void _openChapter(int year, std::optional<QString> date = std::nullopt);
    void _closeChapter();

private:
    enum class Action { save, ignore, remove, restore };
    QCoro::Task<void> act(Action action, PhotoMemoryItem item);
    void startLoad(bool reset);
    // Adds the memories of `page` not shown yet; returns how many.
    int takeNew(const std::vector<PhotoMemoryItem>& page);
    void rebuild();
    QWidget* _body();
    QWidget* cardOf(const PhotoMemoryItem& item);
    void appendCards(int from);
    void checkPaging();

    PhotoContext _context;
    std::function<QDate()> _today;
    bool _loading = true;
    bool _loadingMore = false;
    LiveText _error;
    ui::FurtherPageFailure* _furtherFailure = nullptr;
    std::optional<PhotoMemoryList> _last;
    Tab _tab = mine;
    std::optional<int> _chapterYear;
    std::optional<QString> _chapterDate;
    std::vector<PhotoMemoryItem> _shown;
    QSet<QString> _shownDates;
    int _pageCounter = 0;
    bool _more = true;
    // A fresh load asked for while a further page was loading: run once that page is in.
    bool _freshPending = false;
    ui::LatestAnswerGuard _loads;

    QWidget* _content = nullptr;
    QScrollArea* _scroll = nullptr;
    ui::NasFlowLayout* _cards = nullptr;
    QWidget* _moreSpinner = nullptr;
};

}  // namespace nas
