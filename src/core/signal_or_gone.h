#pragma once

#include "core/coalesced_wake.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>

namespace nas {

namespace signal_or_gone_detail {

template <typename... Args>
struct Outcome {
    using type = std::optional<std::tuple<Args...>>;
};
template <typename Arg>
struct Outcome<Arg> {
    using type = std::optional<Arg>;
};

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace signal_or_gone_detail

// What signalOrGone gives: the signal's argument (or its arguments as a tuple), none when the sender went first.
template <typename... Args>
using SignalOutcome = typename signal_or_gone_detail::Outcome<std::remove_cvref_t<Args>...>::type;

// Awaits `signal` of `sender`, or the sender's end, whichever comes first; a turn later, never inside the sender's
// own emission or destructor. Use it instead of qCoro(sender, signal) wherever the sender may go while it is awaited
// (or emits the signal from its destructor): qCoro queues the wake-up on the sender, so the waiter of a sender that
// goes is never resumed and its frame stays for good. Not for Qt's private signals (QTimer::timeout and the like).
//
//   const std::optional<bool> answer = co_await signalOrGone(dialog, &NasConfirmDialog::finished);
template <typename Sender, typename Class, typename... Args>
QCoro::Task<SignalOutcome<Args...>> signalOrGone(Sender* sender, void (Class::*signal)(Args...)) {
    static_assert(std::is_base_of_v<Class, Sender>);
    struct State {
        SignalOutcome<Args...> outcome;
        bool ended = false;
    };
    auto state = std::make_shared<State>();
    if (!sender) co_return std::nullopt;
    // The wake outlives the sender; the frame owns it, and it is deleted a turn later since the frame may end inside
    // the wake's own queued resumption.
    std::unique_ptr<CoalescedWake, signal_or_gone_detail::DeleteLater> wake(new CoalescedWake);
    CoalescedWake* relay = wake.get();
    QObject::connect(sender, signal, relay, [state, relay](const std::remove_cvref_t<Args>&... args) {
        if (std::exchange(state->ended, true)) return;
        state->outcome.emplace(args...);
        relay->poke();
    });
    QObject::connect(sender, &QObject::destroyed, relay, [state, relay] {
        if (!std::exchange(state->ended, true)) relay->poke();
    });
    while (!state->ended) co_await relay->next();
    SignalOutcome<Args...> outcome = std::move(state->outcome);
    co_return outcome;
}

}  // namespace nas
