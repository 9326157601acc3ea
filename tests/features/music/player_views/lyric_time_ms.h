#pragma once

#include "features/music/player_views/lyrics/lyric_model.h"

#include <QtGlobal>

#include <chrono>

namespace nas::music::test {

// A lyric time written in whole milliseconds.
inline LyricTime ms(qint64 v) { return std::chrono::duration_cast<LyricTime>(std::chrono::milliseconds(v)); }

}  // namespace nas::music::test
