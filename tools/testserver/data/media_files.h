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

}  // namespace testserver
