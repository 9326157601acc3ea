/*
 * Checks the text of the audio filter built for an equalizer preset, the ids that give no filter,
 * and the preset table itself.
 */
#include "features/music/standalone/music_equalizer.h"

#include <gtest/gtest.h>

namespace nas::music {
namespace {

TEST(MusicEqualizer, PresetsBecomeChainsOfTheirNonZeroBands) {
    // Pop starts at 120 and classical at 60: a band with zero gain is left out of the chain
    // instead of being written as g=0.
    EXPECT_EQ(audioFilterForEqualizer(QStringLiteral("pop")),
              QStringLiteral("lavfi=[equalizer=f=120:t=q:w=1:g=2,equalizer=f=250:t=q:w=1:g=4,equalizer=f=500:t=q:w=1:g=2,"
                             "equalizer=f=2000:t=q:w=1:g=-1,equalizer=f=4000:t=q:w=1:g=-2,equalizer=f=8000:t=q:w=1:g=-2]"));
    EXPECT_EQ(audioFilterForEqualizer(QStringLiteral("classical")),
              QStringLiteral("lavfi=[equalizer=f=60:t=q:w=1:g=1,equalizer=f=120:t=q:w=1:g=1,equalizer=f=500:t=q:w=1:g=1,"
                             "equalizer=f=4000:t=q:w=1:g=1,equalizer=f=8000:t=q:w=1:g=2]"));
    EXPECT_EQ(audioFilterForEqualizer(QStringLiteral("rock")).count(QStringLiteral("equalizer=")), 7);
    // No filter comes back for "off", an empty id, no id at all, or "Pop", since ids are matched
    // by exact case.
    for (const std::optional<QString>& id : {std::optional<QString>(QStringLiteral("off")), std::optional<QString>(QString()),
                                             std::optional<QString>(), std::optional<QString>(QStringLiteral("Pop"))})
        EXPECT_TRUE(audioFilterForEqualizer(id).isEmpty());
    ASSERT_EQ(equalizerPresets().size(), 6u);
    EXPECT_EQ(equalizerPresetOf(QStringLiteral("vocal"))->labelKey, std::string("ui.music.037"));
}

}  // namespace
}  // namespace nas::music
