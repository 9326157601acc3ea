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
// The server's own words about a failure, for after the client's sentence: in the interface's language where the
// client knows them, else marked as the server's ("The server said: …").
QString serverSaid(const QString& words);
// Two sentences in a row: joined by a space in English, directly in Chinese.
QString afterSentence(const QString& sentence, const QString& next);

// Labels for raw server words: Chinese ones, and English ones where the server's word is a key (a media type, a
// subscription state); other words come back unchanged.
QString subscriptionStatusLabel(const QString& value);
QString mediaTypeLabel(const QString& value);
QString tmdbStatusLabel(const QString& value);
QString logLevelLabel(const QString& value);
QString unknownStatusLabel();

}  // namespace nas
