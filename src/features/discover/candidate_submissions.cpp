/*
 * Sends each candidate in a detached coroutine and tracks it in two id sets. An id enters the
 * sending set before the request goes out, leaves it when the answer arrives, and joins the
 * submitted set only on success, so a failed candidate can be sent again.
 */
#include "features/discover/candidate_submissions.h"

#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"

namespace nas::discover {

CandidateSubmissions::CandidateSubmissions(DiscoverController& controller, QObject* parent) : QObject(parent), _controller(&controller) {}

std::optional<qint64> CandidateSubmissions::candidateOf(const Json& row) {
    if (!row.is_object() || !row.contains("candidate_id") || !isJsonInt(row.at("candidate_id"))) return std::nullopt;
    return row.at("candidate_id").get<qint64>();
}

bool CandidateSubmissions::canSubmit(const Json& row) const {
    const auto candidate = candidateOf(row);
    return candidate && !_sending.contains(*candidate) && !_submitted.contains(*candidate);
}

void CandidateSubmissions::submit(const Json& row) {
    if (!_controller || !canSubmit(row)) return;
    runDetached(send(*candidateOf(row)));
}

QCoro::Task<void> CandidateSubmissions::send(qint64 candidateId) {
    QPointer<CandidateSubmissions> self(this);
    // The id is marked before the first suspension, so a second click on the same row is already
    // refused by canSubmit.
    _sending.insert(candidateId);
    emit changed();
    const ApiResponse answer = co_await _controller->submitCandidate(candidateId);
    // The owning view may be gone by the time the answer arrives; no member may be touched before
    // this test.
    if (!self) co_return;
    _sending.remove(candidateId);
    if (answer.success) _submitted.insert(candidateId);
    emit changed();
    const LiveText failure = answer.failureText();
    emit finished(answer.success, LiveText::wordedBy([success = answer.success, failure] {
                      return success ? nas::tr("discover.sheet.submitted") : nas::tr("discover.sheet.submitFailed", {{"message", *failure}});
                  }));
}

}  // namespace nas::discover

#include "moc_candidate_submissions.cpp"
