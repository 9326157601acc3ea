#include "core/live_text.h"

#include "core/display_labels.h"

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

QString LiveText::operator*() const { return _words ? _words() : QString(); }

std::optional<QString> LiveText::text() const { return has_value() ? std::optional<QString>(**this) : std::nullopt; }

}  // namespace nas
