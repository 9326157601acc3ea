#include "core/llm_provider_presets.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

TEST(LlmProviderPresets, TableOrderLabelsAndWhatEachPresetFills) {
    I18n::instance().setLoader(loadLocaleAsset);
    test::runTask(I18n::instance().load(QStringLiteral("en-US")));
    QStringList ids, labels;
    for (const LlmProviderPreset& p : llmProviderPresets()) {
        ids << p.id;
        labels << llmProviderLabel(p, QStringLiteral("settings.llm.custom"));
    }
    EXPECT_EQ(ids, (QStringList{"deepseek", "bailian", "openai", "custom"}));
    EXPECT_EQ(labels, (QStringList{"DeepSeek", "Bailian", "OpenAI", "Custom"}));
    // Each form names its own text for "custom".
    EXPECT_EQ(llmProviderLabel(*llmProviderPreset("custom"), QStringLiteral("no.such.key")), "no.such.key");

    struct Case {
        QString id;
        bool webSearchBefore;
        QString model;
        bool webSearchAfter;
        bool baseChanged;
    };
    const Case cases[] = {
        {"deepseek", true, "deepseek-flash", false, true},
        {"bailian", false, "deepseek-v3", true, true},
        {"openai", true, "gpt-4o-mini", true, true},    // web search left as it was
        {"openai", false, "gpt-4o-mini", false, true},
        {"custom", true, "typed-model", true, false},   // nothing changes
        {"unknown", false, "typed-model", false, false},
    };
    for (const Case& c : cases) {
        LlmPresetFields fields{"https://typed.example/v1", "typed-model", c.webSearchBefore};
        applyLlmPreset(c.id, fields);
        EXPECT_EQ(fields.model, c.model) << c.id.toStdString();
        EXPECT_EQ(fields.webSearch, c.webSearchAfter) << c.id.toStdString();
        EXPECT_EQ(fields.baseUrl != "https://typed.example/v1", c.baseChanged) << c.id.toStdString();
        if (c.baseChanged) {
            EXPECT_TRUE(fields.baseUrl.startsWith("https://")) << c.id.toStdString();
        }
    }
    I18n::instance().reset();
}

TEST(LlmProviderPresets, StoredIdsOutsideTheKnownThreeReadAsCustom) {
    for (const auto& [stored, shown] : {std::pair{"openai", "openai"}, std::pair{"deepseek", "deepseek"}, std::pair{"bailian", "bailian"},
                                        std::pair{"OpenAI", "custom"}, std::pair{"", "custom"}, std::pair{"azure", "custom"},
                                        std::pair{"custom", "custom"}})
        EXPECT_EQ(llmProviderOrCustom(QString::fromLatin1(stored)), QString::fromLatin1(shown)) << stored;
}

}  // namespace
}  // namespace nas
