/*
 * Makes one lyric search result whose LRC text is the same for each track apart from its title.
 */
#include "testserver/data/music_word_lyrics.h"

namespace testserver {

nlohmann::ordered_json wordTimedLyricResult(const CompatTrack& track) {
    // The mark after a line's last word ends it: harbour lasts from 1.50 to 2.40, where the next
    // line starts.
    const std::string lrc =
        "[ti:" + track.title + "]\n"
        "[00:00.00]<00:00.00>Lanterns <00:00.60>over <00:01.20>the <00:01.50>harbour<00:02.40>\n"
        "[00:00.00]港口上的灯笼\n"
        "[00:02.40]<00:02.40>drift <00:03.00>into <00:03.50>the <00:03.80>night<00:05.00>\n"
        "[00:02.40]飘进夜色\n"
        "[00:05.00]<00:05.00>and <00:05.40>wait <00:06.00>for <00:06.40>morning<00:08.00>\n";
    // A duration of 180 seconds is sent as the text "180000".
    return {{"id", std::to_string(track.id) + "-words"}, {"title", track.title + " (word-timed)"}, {"artist", track.artist},
            {"album", track.album}, {"duration", std::to_string(track.durationSec * 1000)}, {"source", "stand-in"}, {"lrc", lrc}};
}

}  // namespace testserver
