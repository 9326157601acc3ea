#pragma once

#include "features/music/player_views/lyrics/lyric_model.h"

#include <optional>

namespace nas::music {

// Lyric text with word marks (<m:ss.xxx>) inside its timed lines: each line split into timed words, and a second
// line of the same start time taken as the first one's translation.
struct MusicPlayCtrlFullScreenDynamicLyricParser {
    // Nothing when no timed line holds a word mark; the caller then reads the text as plain line-timed lyrics.
    static std::optional<LyricModel> tryParse(const QString& text);
    // One timed text, marks still in it, as a line of words.
    static LyricLine assemble(LyricTime time, const QString& text);
};

// How far the highlight has run through a word, 0..1 on an ease-out curve. Its end is its own end, else the next
// word's start, else 450 ms after its start.
double resolveMusicPlayCtrlFullScreenDynamicLyricHighlightProgress(std::optional<LyricTime> end, std::optional<LyricTime> nextStart,
                                                                   LyricTime position, LyricTime start);

}  // namespace nas::music
