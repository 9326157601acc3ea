#pragma once

#include "nas_core/api/models/photo_ai.h"
#include "nas_core/i18n.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas {

// What an action of the AI settings page says when it ends: the server's message of a maintenance answer, "saved"
// for the face tuning, and nothing otherwise (the page then shows the action's label).
template <class Answer>
QCoro::Task<std::optional<QString>> opMessage(QCoro::Task<Answer> call) {
    const Answer answer = co_await std::move(call);
    std::optional<QString> text;
    if constexpr (std::is_same_v<Answer, PhotoAiOpResponse>) text = answer.message;
    else if constexpr (std::is_same_v<Answer, PhotoAiTuningResponse>) text = nas::tr(QStringLiteral("photo.ai.saved"));
    co_return text;
}

}  // namespace nas
