#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace nas {

// Why a player cannot play, in the interface language at the time of the call, from what it knows: the HTTP status
// the server answered the stream with (0 when none is known) and the engine's text. The engine's words and the
// stream's address never reach the screen. Failures of the server or the network read as everywhere else
// (errorMessageOf).
QString playbackErrorText(const QString& engineText, int httpStatus = 0);
// A caught failure of an open (MpvOpenError) or of asking the server for the address.
QString playbackErrorText(const std::exception_ptr& failure);

// The same for a failure to show now and after a change of language: the engine's text goes to the client log once,
// here, and the words are read afresh at each call.
std::function<QString()> playbackFailure(const QString& engineText, int httpStatus = 0);
std::function<QString()> playbackFailure(const std::exception_ptr& failure);

// Words for a stream the server answers with `status` now (0: no answer at all, the server cannot be reached).
std::function<QString()> streamAnswerFailure(int status);
// The failure of a stream whose engine could not say why (no status, no words of its own): the server is asked what
// it answers `address` with. Other failures, and addresses that are no web addresses, read as playbackFailure.
QCoro::Task<std::function<QString()>> streamFailure(QString engineText, QString address);

}  // namespace nas
