#pragma once

#include <string>

namespace testserver {

// Real media clips, made at build time by media/make_clips.sh: "video.mp4" and "video.mkv" (a picture, two audio
// tracks and a subtitle track), "segment.ts" (a transcode segment) and "tone-<2|3|4>s.<mp3|flac|m4a>".
// They are read from $VIDIZOVOS_TEST_MEDIA, else from the build's clip folder.
std::string mediaClipDir();
// The bytes of a clip, or nullptr when the clips were not made (the routes then serve placeholders).
const std::string* mediaClip(const std::string& name);
// The clip, or `fallback` when there is none.
const std::string& mediaClipOr(const std::string& name, const std::string& fallback);

}  // namespace testserver
