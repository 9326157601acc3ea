#pragma once

#include "core/live_text.h"
#include "features/discover/core/compat/api_base.h"

#include <QtGlobal>

namespace nas::discover {

// The failure of a load kept until the next load answers: worded each time it is shown, so that it follows a
// language switch. Each failure kept is a new one to its observers, even when its words are the same.
class KeptFailure {
public:
    KeptFailure() = default;
    // The failure of `answer`, none when it brought data.
    static KeptFailure of(const ApiResponse& answer) {
        if (answer.success && answer.data) return {};
        KeptFailure kept;
        kept._words = answer.failureText();
        kept._serial = ++serials();
        return kept;
    }

    bool isEmpty() const { return _serial == 0; }
    explicit operator bool() const { return !isEmpty(); }
    // Its words in the interface language of now; empty when there is none.
    QString operator*() const { return *_words; }
    const LiveText& words() const { return _words; }
    bool operator==(const KeptFailure& other) const { return _serial == other._serial; }

private:
    static quint64& serials() {
        static quint64 last = 0;
        return last;
    }
    LiveText _words;
    quint64 _serial = 0;
};

}  // namespace nas::discover
