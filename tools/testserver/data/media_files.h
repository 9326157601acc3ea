#pragma once

#include <QString>
#include <string>

namespace testserver {

// Real, small media files made on demand, so that thumbnails, posters, tiles and audio decode in the client.
// Each image is a colour field derived from `seed` with `label` drawn on it.
std::string makeJpeg(int width, int height, const QString& label, unsigned seed);
std::string makePng(int width, int height, const QString& label, unsigned seed);
// 16-bit mono PCM WAV with a sine tone.
std::string makeWav(double seconds, double frequencyHz, int sampleRate = 22050);
// The same file, for long recordings: its size, and the bytes [offset, offset + length) computed on demand.
std::size_t wavSize(double seconds, int sampleRate);
std::string wavPart(double seconds, double frequencyHz, int sampleRate, std::size_t offset, std::size_t length);

}  // namespace testserver
