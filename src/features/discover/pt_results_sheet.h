#pragma once

// The tracker results of one media item in a panel at the bottom edge of the window. It follows the controller's
// search state while open; each result can be sent to the downloader once.

#include "features/discover/candidate_submissions.h"
#include "features/discover/core/discover_controller.h"
#include "nas_ui/feedback/nas_dialog_frame.h"

#include <QPointer>

class QLabel;
class QVBoxLayout;

namespace nas::discover {

class PtResultsSheet : public ui::NasDialogFrame {
    Q_OBJECT
public:
    PtResultsSheet(DiscoverController& controller, QWidget* window);

    // A result's second line: site · resolution · size · ↑seeders.
    static QString detailLine(const Json& result);
    // Sends one result (by its row in `ptResults`); does nothing for a row without an integer candidate id, one
    // already sent or one being sent.
    void submitRow(int row);
    QLabel* statusLabel() const { return _status; }
    bool isSending(qint64 candidateId) const { return _submissions->isSending(candidateId); }
    bool isSubmitted(qint64 candidateId) const { return _submissions->isSubmitted(candidateId); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void placeAtBottom();
    void showOutcome(bool success, const LiveText& text);

    QPointer<DiscoverController> _controller;
    QVBoxLayout* _content;
    QLabel* _status;
    LiveText _outcome;  // the last send's outcome on show
    CandidateSubmissions* _submissions;
};

}  // namespace nas::discover
