/*
 * Maps each loop mode to its button's icon, text and following mode; taps run in a ring from
 * sequence through list loop, single loop and shuffle back to sequence.
 */
#include "features/music/player_views/dock/music_loop_modes.h"

#include "features/music/shell/compat/music_text_table.h"

namespace nas::music {

MusicLoopModeLook musicLoopModeLook(MusicLoopMode mode) {
    const auto tr = [](const char* key) { return MusicCompatTr::tr(QString::fromLatin1(key)); };
    switch (mode) {
    case MusicLoopMode::sequence: return {ui::NasIcon::formatListNumbered, tr("music_loop_sequence"), MusicLoopMode::listLoop};
    case MusicLoopMode::listLoop: return {ui::NasIcon::repeat, tr("music_loop_list_loop"), MusicLoopMode::singleLoop};
    case MusicLoopMode::singleLoop: return {ui::NasIcon::repeatOne, tr("music_loop_single_loop"), MusicLoopMode::shuffle};
    case MusicLoopMode::shuffle: return {ui::NasIcon::shuffle, tr("music_loop_shuffle"), MusicLoopMode::sequence};
    }
    // Reached only by a value outside the four modes, which then looks like sequence. Without a
    // default case, compilers can still warn when a new mode is not handled.
    return {ui::NasIcon::formatListNumbered, tr("music_loop_sequence"), MusicLoopMode::listLoop};
}

}  // namespace nas::music
