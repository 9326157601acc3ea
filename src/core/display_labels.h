#pragma once

#include <QString>

#include <exception>

namespace nas {

// A caught failure as a message for people: the server's own message with technical prefixes removed and, in
// Chinese, known English server texts replaced by Chinese ones; a translated label of what happened where the server
// said nothing readable (a bare status, a web page) or no answer came at all. The debug form (describeFailure) is for
// the log only.
QString errorMessageOf(const std::exception_ptr& error);
QString errorMessageOf(const std::exception& error);
QString errorMessageOf(const QString& errorText);

// Chinese labels for raw server words; other languages get the value back unchanged.
QString subscriptionStatusLabel(const QString& value);
QString mediaTypeLabel(const QString& value);
QString tmdbStatusLabel(const QString& value);
QString logLevelLabel(const QString& value);
QString unknownStatusLabel();

}  // namespace nas
