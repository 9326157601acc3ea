#pragma once

#include "core/live_text.h"
#include "features/photo/memories/annual/photo_annual_data.h"
#include "features/photo/shared/photo_context.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QDate>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace nas {

// The photo library's year in review: nine sections built from five reads, a bar to move between years, and the
// whole report saved as one long PNG. Its texts are its own Chinese texts.
class PhotoAnnualReport : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 820;
    static constexpr int kFirstYear = 1990;
    static constexpr double kExportRatio = 2;
    // The saved image's edge of backdrop around the report (logical pixels), so that no card touches its border.
    static constexpr int kExportMargin = 24;
    static constexpr std::chrono::milliseconds kTileWait{10000};

    explicit PhotoAnnualReport(PhotoContext context, std::function<QDate()> today = {}, QWidget* parent = nullptr);

    int year() const { return _year; }
    bool loading() const { return _loading; }
    bool exporting() const { return _exporting; }
    std::optional<QString> error() const { return _error.text(); }
    const std::optional<_ReportData>& data() const { return _data; }
    // The nine sections (not the year bar): what the export renders.
    QWidget* boundary() const { return _boundary; }

    void reload();
    // Shows a loaded report: the sections are built from `data`.
    void showReport(_ReportData data);
    void _shiftYear(int delta);
    QCoro::Task<void> _export();
    // The report rendered at twice its size into a transparent image, once its photo tiles have loaded or failed.
    QCoro::Task<QImage> renderReport();

private:
    QCoro::Task<void> _load();
    void rebuild();
    QWidget* _yearBar();
    QWidget* buildReport();
    bool tilesSettled() const;
    void refreshSaveButton();

    QWidget* _cover(const _ReportData& data);
    QWidget* _tally(const _ReportData& data);
    QWidget* _graph(const _ReportData& data);
    QWidget* _highlight(const _ReportData& data);
    QWidget* _wall(const _ReportData& data);
    QWidget* _footprint(const _ReportData& data);
    QWidget* _busiest(const _ReportData& data);
    QWidget* _seasons(const _ReportData& data);
    QWidget* _ending(const _ReportData& data);

    PhotoContext _context;
    std::function<QDate()> _today;
    int _year;
    bool _loading = true;
    bool _exporting = false;
    LiveText _error;
    std::optional<_ReportData> _data;
    ui::LatestAnswerGuard _loads;
    QWidget* _content = nullptr;
    QWidget* _boundary = nullptr;
    QWidget* _saveSlot = nullptr;
    QWidget* _saveButton = nullptr;
};

// The page of the navigation id "year": the report alone.
class PhotoAnnualPage : public QWidget {
    Q_OBJECT
public:
    explicit PhotoAnnualPage(PhotoContext context, bool embedded = true, QWidget* parent = nullptr);
};

}  // namespace nas
