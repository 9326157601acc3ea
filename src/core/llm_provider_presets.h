#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// One language-model provider that the settings forms offer. Picking it fills the form's base URL and model and,
// where it says so, the web-search switch. The base URLs are each provider's published API endpoint (for
// "bailian" the one of its OpenAI-compatible interface); they are configuration values kept only here, so every
// form offers the same ones.
struct LlmProviderPreset {
    QString id;
    // Shown as written when not empty ("DeepSeek", "OpenAI").
    QString fixedLabel;
    // Otherwise the text key of the entry; empty for "custom", whose key each form names itself.
    QString labelKey;
    std::optional<QString> baseUrl;  // none: the field is left as it is
    std::optional<QString> model;
    std::optional<bool> webSearch;
};

// The form's fields that a preset can change.
struct LlmPresetFields {
    QString baseUrl;
    QString model;
    bool webSearch = false;
};

inline const QString kCustomLlmProvider = QStringLiteral("custom");

// "deepseek", "bailian", "openai", "custom", in the order of the forms' drop-downs.
const std::vector<LlmProviderPreset>& llmProviderPresets();
// The preset with exactly this id, or null.
const LlmProviderPreset* llmProviderPreset(const QString& id);
// The entry's text: its fixed label, its translated key, or for "custom" the translation of `customLabelKey`.
QString llmProviderLabel(const LlmProviderPreset& preset, const QString& customLabelKey);
// Puts the preset of `id` into `fields`; "custom" and unknown ids change nothing.
void applyLlmPreset(const QString& id, LlmPresetFields& fields);
// A stored provider id as a form shows it: a known provider's exact id, anything else "custom".
QString llmProviderOrCustom(const QString& id);

}  // namespace nas
