#pragma once

// The assistant's built-in rules: a few kinds of question about the library (a scene's count, last year's places,
// who appears most, the busiest month), asked in English or Chinese and answered in the language asked.

#include "photo_ai_state.h"

#include <optional>
#include <string>

namespace testserver::photo_ai {

// The rule's answer to `question`, or none when no rule knows it.
std::optional<std::string> ruleAnswer(const PhotoAiState& ai, const PhotoLibrary& lib, const std::string& question);

}  // namespace testserver::photo_ai
