#pragma once

#include <QString>

#include <exception>

namespace nas {

// A caught failure as a message for people, led by a sentence of the client's in the interface's language: a server
// text the client knows in that language, other server words after the client's sentence and marked as the
// server's, a label of what happened where the server gave no words or no answer came (details in the source). The
// QString form takes a failure kept as text (a stored form, or the server's words as an answer carried them). The
// debug form (describeFailure) is for the log only.
QString errorMessageOf(const std::exception_ptr& error);
QString errorMessageOf(const std::exception& error);
QString errorMessageOf(const QString& errorText);
// The server's own words about a failure, for after the client's sentence: in the interface's language where the
// client knows them, else marked as the server's ("The server said: …"), on one line and cut where they run long.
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
