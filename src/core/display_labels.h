#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace nas {

// A caught failure as a message for people: the server's own message with technical prefixes removed and, in
// Chinese, known English server texts replaced by Chinese ones; a translated label of what happened where the server
// said nothing readable (a bare status, a web page) or no answer came at all. The debug form (describeFailure) is for
// the log only.
QString errorMessageOf(const std::exception_ptr& error);
QString errorMessageOf(const std::exception& error);
QString errorMessageOf(const QString& errorText);

// A failure as a record keeps it (a run's result, a report the server stores): the server's own words with their
// status, a bare "HTTP <status>", or the failure's kind ("TransportError: cannot connect", "FormatError"). It carries
// no detail of ours (addresses, system texts, which go to the client log) and no language: errorMessageOf(QString)
// words it when it is shown, in the language on screen then. None for a failure of another kind, which the caller
// names by a code of its own.
std::optional<QString> storedFailureText(const std::exception& error);

// Chinese labels for raw server words; other languages get the value back unchanged.
QString subscriptionStatusLabel(const QString& value);
QString mediaTypeLabel(const QString& value);
QString tmdbStatusLabel(const QString& value);
QString logLevelLabel(const QString& value);
QString unknownStatusLabel();

}  // namespace nas
