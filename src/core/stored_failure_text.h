#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace nas {

// A failure as a record keeps it (a run's result, a report the server stores): the server's own words with their
// status, a bare "HTTP <status>", or the failure's kind ("TransportError: cannot connect", "FormatError"). It carries
// no detail of ours (addresses, system texts, which go to the client log) and no language: errorMessageOf(QString)
// words it when it is shown, in the language on screen then. None for a failure of another kind, which the caller
// names by a code of its own.
std::optional<QString> storedFailureText(const std::exception& error);

}  // namespace nas
