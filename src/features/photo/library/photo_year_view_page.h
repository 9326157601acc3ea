#pragma once

#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_days.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class SubPageScope;

// Years with a cover and a count, then the twelve months of the chosen year; a pick hands (year, month or none
// for the whole year) to the caller. Embedded it stays and returns to the years; on its own it closes after a
// pick. The shell's back leaves the months first.
class PhotoYearViewPage : public QWidget {
    Q_OBJECT
public:
    using OnPick = std::function<void(int year, std::optional<int> month)>;

    PhotoYearViewPage(PhotoContext context, OnPick onPick, bool embedded, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::vector<PhotoYearCover>& years() const { return _years; }
    std::optional<int> openYear() const { return _year; }
    bool monthLoading() const { return _monthLoading; }
    // The count of each month of the open year (entries matched by position; 0 past the server's list).
    std::vector<qint64> monthCounts() const;
    SubPageScope* backScope() const { return _scope; }

    void loadYears();
    void openYearOf(int year);
    void closeYear();
    void pick(int year, std::optional<int> month);
    // The retry of the error state: the months of a year that failed to load, else the year list.
    void retry();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> _loadYears();
    QCoro::Task<void> _openYear(int year);
    void rebuild();
    QWidget* header();
    QWidget* yearGrid();
    QWidget* monthGrid(int year);
    int columnsFor(int maxCell) const;

    PhotoContext _context;
    OnPick _onPick;
    bool _embedded;
    bool _loading = true;
    LiveText _error;
    bool _monthsFailed = false;
    std::vector<PhotoYearCover> _years;
    std::optional<int> _year;
    std::optional<PhotoCalendarResponse> _calendar;
    bool _monthLoading = false;
    ui::LatestAnswerGuard _yearAnswers;
    ui::LatestAnswerGuard _monthAnswers;
    int _builtColumns = 0;

    SubPageScope* _scope;
    QWidget* _content = nullptr;
    QVBoxLayout* _slot = nullptr;
};

// The years worth showing: 1970 up to next year, at least one photo, newest first.
std::vector<PhotoYearCover> photoYearsToShow(std::vector<PhotoYearCover> years, int currentYear);

}  // namespace nas
