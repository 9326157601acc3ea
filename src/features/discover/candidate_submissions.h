#pragma once

// Sends tracker candidates to the downloader, each at most once for the view that owns this: a candidate is
// refused while it is being sent and after it was sent, and every outcome is announced (a failure with its
// message), so that the view can show it.

#include "core/live_text.h"
#include "features/discover/core/discover_controller.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <optional>

namespace nas::discover {

class CandidateSubmissions : public QObject {
    Q_OBJECT
public:
    explicit CandidateSubmissions(DiscoverController& controller, QObject* parent = nullptr);

    // The integer "candidate_id" of a result row, none otherwise.
    static std::optional<qint64> candidateOf(const Json& row);

    // Starts sending the row's candidate; nothing happens for a row without an integer id, or one being sent or
    // already sent.
    void submit(const Json& row);
    bool canSubmit(const Json& row) const;
    bool isSending(qint64 candidateId) const { return _sending.contains(candidateId); }
    bool isSubmitted(qint64 candidateId) const { return _submitted.contains(candidateId); }

signals:
    // A send started or ended.
    void changed();
    // The outcome of one send, as the text to show (worded when read, in the language on screen then).
    void finished(bool success, const nas::LiveText& text);

private:
    QCoro::Task<void> send(qint64 candidateId);

    QPointer<DiscoverController> _controller;
    QSet<qint64> _sending;
    QSet<qint64> _submitted;
};

}  // namespace nas::discover
