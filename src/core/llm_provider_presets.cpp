/*
 * Holds one fixed table of presets and answers the forms' questions from it. Lookups go through
 * llmProviderPreset(), whose null for an unknown id the callers turn into "no change" or "custom".
 */
#include "core/llm_provider_presets.h"

#include "nas_core/i18n.h"

namespace nas {

const std::vector<LlmProviderPreset>& llmProviderPresets() {
    static const std::vector<LlmProviderPreset> presets = {
        {QStringLiteral("deepseek"), QStringLiteral("DeepSeek"), QString(), QStringLiteral("https://api.deepseek.com"),
         QStringLiteral("deepseek-flash"), false},
        {QStringLiteral("bailian"), QString(), QStringLiteral("settings.llm.providerBailian"),
         QStringLiteral("https://dashscope.aliyuncs.com/compatible-mode/v1"), QStringLiteral("deepseek-v3"), true},
        {QStringLiteral("openai"), QStringLiteral("OpenAI"), QString(), QStringLiteral("https://api.openai.com/v1"),
         QStringLiteral("gpt-4o-mini"), std::nullopt},
        {kCustomLlmProvider, QString(), QString(), std::nullopt, std::nullopt, std::nullopt},
    };
    return presets;
}

// Compares ids case-sensitively. The pointer leads into the static table, so it stays valid after
// the call and must not be deleted.
const LlmProviderPreset* llmProviderPreset(const QString& id) {
    for (const LlmProviderPreset& preset : llmProviderPresets())
        if (preset.id == id) return &preset;
    return nullptr;
}

QString llmProviderLabel(const LlmProviderPreset& preset, const QString& customLabelKey) {
    if (!preset.fixedLabel.isEmpty()) return preset.fixedLabel;
    return tr(preset.labelKey.isEmpty() ? customLabelKey : preset.labelKey);
}

void applyLlmPreset(const QString& id, LlmPresetFields& fields) {
    const LlmProviderPreset* preset = llmProviderPreset(id);
    if (!preset) return;
    // Each value decides for itself: "openai" replaces the base URL and model but keeps the form's
    // web-search switch, "bailian" turns that switch on and "deepseek" turns it off.
    if (preset->baseUrl) fields.baseUrl = *preset->baseUrl;
    if (preset->model) fields.model = *preset->model;
    if (preset->webSearch) fields.webSearch = *preset->webSearch;
}

QString llmProviderOrCustom(const QString& id) {
    const LlmProviderPreset* preset = llmProviderPreset(id);
    return preset ? preset->id : kCustomLlmProvider;
}

}  // namespace nas
