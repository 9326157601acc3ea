#pragma once

#include "features/music/player_views/lyrics/lyric_model.h"

#include <QtGlobal>

#include <chrono>

// A lyric time written in whole milliseconds.
inline nas::music::LyricTime ms(qint64 v) { return std::chrono::duration_cast<nas::music::LyricTime>(std::chrono::milliseconds(v)); }
