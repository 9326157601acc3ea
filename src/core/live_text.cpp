/*
 * Holds a text as the closure that words it: the factories and the failure constructor store one
 * in _words, and reads run it again. An empty closure is what has_value() reports as no text.
 */
#include "core/live_text.h"

#include "core/display_labels.h"
#include "nas_core/i18n.h"

#include <utility>

namespace nas {

LiveText::LiveText(std::exception_ptr failure) {
    if (failure) _words = [failure = std::move(failure)] { return errorMessageOf(failure); };
}

LiveText LiveText::wordedBy(std::function<QString()> words) {
    LiveText kept;
    kept._words = std::move(words);
    return kept;
}

LiveText LiveText::wordedFailure(std::exception_ptr failure, FailureWords words) {
    if (!failure) return {};
    return wordedBy([failure = std::move(failure), words] { return words(failure); });
}

LiveText LiveText::withFailure(QString key, std::exception_ptr failure, FailureWords words) {
    return wordedBy([key = std::move(key), failure = std::move(failure), words] {
        return tr(key, {{QStringLiteral("error"), words(failure)}});
    });
}

LiveText::operator std::function<QString()>() const {
    // This copy stands apart from the object, so a later reset() does not silence a source already
    // handed out.
    if (_words) return _words;
    return [] { return QString(); };
}

QString LiveText::operator*() const { return _words ? _words() : QString(); }

std::optional<QString> LiveText::text() const { return has_value() ? std::optional<QString>(**this) : std::nullopt; }

}  // namespace nas
