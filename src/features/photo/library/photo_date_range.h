#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace nas {

// A span of calendar days, both included (end == start for one day).
struct PhotoDateRange {
    QDate start;
    QDate end;
    bool operator==(const PhotoDateRange&) const = default;
    // Epoch seconds of local midnight on the first day and of 23:59:59 on the last.
    qint64 fromSeconds() const;
    qint64 toSeconds() const;
};

// The choice of the date range dialog: presets, taps on days and the month shown. Everything steps by calendar
// days, so a range is the same across a daylight-saving change.
class PhotoDateRangeChoice {
public:
    static constexpr int kPresets = 8;
    static const char* presetKey(int index);

    explicit PhotoDateRangeChoice(QDate today);

    void applyPreset(int index);
    void pickDay(QDate day);
    void shiftMonth(int delta);
    void setLeftMonth(int year, int month);
    void clear();

    const std::optional<QDate>& start() const { return _start; }
    const std::optional<QDate>& end() const { return _end; }
    QDate leftMonth() const { return _leftMonth; }
    QDate today() const { return _today; }
    // The chosen range once a first day is set (a lone first day is a one-day range).
    std::optional<PhotoDateRange> range() const;
    // "2026-03-05 ~ 2026-03-08（4 days）", "2026-03-05 ~ …" or the text for no range.
    QString label() const;

private:
    QDate _today;
    std::optional<QDate> _start;
    std::optional<QDate> _end;
    QDate _leftMonth;
};

}  // namespace nas
