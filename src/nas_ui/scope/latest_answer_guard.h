#pragma once

#include <QtGlobal>

namespace nas::ui {

// Numbers the requests of one view so that only the newest answer reaches it (search-as-you-type, paging,
// switching a filter, overlapping refreshes).
//
//   const auto ticket = _answers.next();        // a request whose answer replaces what the view shows
//   ... co_await ...
//   if (!self || !_answers.isLatest(ticket)) co_return;
//
// A further page of a list takes `current()` instead: it extends the list only while no newer request has
// replaced it, so a page of an older list never lands on a newer one.
class LatestAnswerGuard {
public:
    using Ticket = quint64;

    // Starts a request that replaces the view's content; every earlier ticket goes stale.
    Ticket next() { return ++_latest; }
    // The ticket of what the view shows or is loading now, for a further page of it.
    Ticket current() const { return _latest; }
    // Whether an answer to `ticket` may still be applied.
    bool isLatest(Ticket ticket) const { return ticket == _latest; }
    // Drops every answer still on its way (the view was cleared or closed).
    void dropPending() { ++_latest; }

private:
    Ticket _latest = 0;
};

}  // namespace nas::ui
