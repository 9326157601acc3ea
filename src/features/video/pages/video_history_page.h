#pragma once

#include "nas_core/api/models/video_state.h"
#include "features/video/pages/video_page_body.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace nas {

class ApiSession;

// A saved position as a row shows it: seconds ("2400", "1200.5") as a clock time ("40:00"), anything else as saved.
QString historyPositionText(const QString& position);

// What the user has watched: the last 200 items with their progress, filtered by state ("all", "unfinished",
// "finished"), and clearing the finished or all of it.
class VideoHistoryPage : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kLimit = 200;

    explicit VideoHistoryPage(ApiSession& session, QWidget* parent = nullptr);

    bool loading() const { return _load.loading; }
    std::optional<QString> error() const { return _load.error.text(); }
    const std::vector<VideoProgressItem>& items() const { return _items; }
    const QString& state() const { return _state; }

    QCoro::Task<void> load();
    // The state sheet; a choice (also the current one) reloads, a dismissal changes nothing.
    void openStateSheet();
    void setState(const QString& state);
    // The clear menu under its button: the finished entries, or all.
    void openClearMenu();
    // Asks, clears the finished entries or all of them, tells how many went and reloads.
    QCoro::Task<void> clear(bool onlyFinished);

private:
    void rebuild();
    QWidget* row(const VideoProgressItem& item);

    ApiSession& _session;
    VideoLoadState _load;
    std::vector<VideoProgressItem> _items;
    QString _state = QStringLiteral("all");
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
    QWidget* _filterButton = nullptr;
    QWidget* _clearButton = nullptr;
};

}  // namespace nas
