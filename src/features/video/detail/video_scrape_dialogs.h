#pragma once

// Matching a video to a TMDB entry by hand: search with an editable title, pick a candidate, and the server
// scrapes the item by force with that entry.

#include "core/live_text.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_scrape.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace nas {

class ApiSession;

namespace ui {
class NasButton;
}

// The candidate's second line: year, "★ " and the score with one decimal, the original title when it differs;
// each only when it applies, joined by " · ".
QString tmdbCandidateLine(const VideoTmdbCandidate& candidate);

class VideoTmdbMatchDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    VideoTmdbMatchDialog(ApiSession& session, VideoItem item, QWidget* parent);

    // Searches for the field's text; an empty text does nothing. A newer search wins over an older one.
    QCoro::Task<void> search();
    // Scrapes the item with the candidate; closes with "accepted" when it was scraped, else rejected with the
    // outcome told in a snack. A failure keeps the dialog open with its text.
    QCoro::Task<void> apply(VideoTmdbCandidate candidate);

    QLineEdit* field() const { return _field; }
    bool busy() const { return _busy; }
    const std::vector<VideoTmdbCandidate>& candidates() const { return _items; }
    std::optional<QString> error() const { return _error.text(); }
    bool configured() const { return _configured; }

private:
    void redraw();
    QWidget* candidateRow(const VideoTmdbCandidate& candidate);

    ApiSession& _session;
    VideoItem _item;
    QLineEdit* _field;
    ui::NasButton* _searchButton;
    QLabel* _notConfigured;
    QLabel* _errorLabel;
    QStackedWidget* _area;
    QVBoxLayout* _list;
    bool _busy = false;
    bool _configured = true;
    LiveText _error;
    std::vector<VideoTmdbCandidate> _items;
    ui::LatestAnswerGuard _searches;
};

// Shows the match dialog for `item` over `context`; true only when the item was scraped with a chosen entry
// (cancel, a dismissal or another outcome give false).
QCoro::Task<bool> showTmdbMatchDialog(QWidget* context, ApiSession& session, VideoItem item);

}  // namespace nas
