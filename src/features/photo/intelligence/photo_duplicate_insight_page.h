#pragma once

#include "features/photo/intelligence/cleanup_groups.h"
#include "core/live_text.h"
#include "features/photo/shared/photo_context.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace nas {

// How much space duplicates and look-alikes waste: totals, the look-alike scan's progress and the five most
// wasteful groups, with a way on to the cleanup page.
class PhotoDuplicateInsightPage : public QWidget {
    Q_OBJECT
public:
    explicit PhotoDuplicateInsightPage(PhotoContext context, std::function<void(const QString&)> onSelect, QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    std::optional<QString> error() const { return _error.text(); }
    const std::optional<CleanupGroups>& groups() const { return _groups; }
    // The groups that waste the most bytes, largest first, at most five.
    std::vector<const PhotoCleanupGroup*> topGroups() const;
    qint64 wastedBytes() const;

    QCoro::Task<void> _load();

private:
    void rebuild();
    QWidget* buildPage();

    PhotoContext _context;
    std::function<void(const QString&)> _onSelect;
    bool _loading = true;
    std::optional<PhotoCleanupPreviewResponse> _preview;
    std::optional<CleanupGroups> _groups;
    std::optional<PhotoPhashStatus> _phash;
    LiveText _error;      // the totals failed: the page is an error state
    LiveText _scanError;  // only the scan's state failed: its panel says so
    ui::LatestAnswerGuard _loads;
    QWidget* _content = nullptr;
};

}  // namespace nas
