#pragma once

#include "core/display_labels.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace nas {

// A text a page keeps on show until something replaces it (a failure in its error state, a hint under a field):
// worded when it is read, in the language on screen then, so that a page drawn again after a language switch tells
// it in the new language. Read like an optional text: empty when there is none, `*text` for its words now.
class LiveText {
public:
    LiveText() = default;
    LiveText(std::nullopt_t) {}
    // A caught failure, worded by errorMessageOf (the server's own words, or what happened) at each read; a null
    // pointer is none.
    LiveText(std::exception_ptr failure);
    // Worded by `words` at each read (a translated text with its values, say).
    static LiveText wordedBy(std::function<QString()> words);
    // How an area words a caught failure (errorMessageOf, or the area's own hints).
    using FailureWords = QString (*)(const std::exception_ptr&);
    // A caught failure worded by `words` at each read.
    static LiveText wordedFailure(std::exception_ptr failure, FailureWords words);
    // The translated text of `key` with the failure's words as its {error}, both worded at each read.
    static LiveText withFailure(QString key, std::exception_ptr failure, FailureWords words = errorMessageOf);

    bool has_value() const { return bool(_words); }
    explicit operator bool() const { return has_value(); }
    // Its words in the interface language of now; empty when there is none.
    QString operator*() const;
    QString value_or(const QString& none) const { return has_value() ? **this : none; }
    std::optional<QString> text() const;
    void reset() { _words = nullptr; }
    // As a text source read at each show (a snack, a kept label): empty when there is none.
    operator std::function<QString()>() const;

private:
    std::function<QString()> _words;
};

}  // namespace nas
