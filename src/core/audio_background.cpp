/*
 * Creates the no-op audio service on the first call and hands out that same object afterwards.
 */
#include "core/audio_background.h"

#include <memory>

namespace nas {

static std::unique_ptr<AudioBackground> createAudioBackground() { return std::make_unique<NoopAudioBackground>(); }

AudioBackground& audioBackground() {
    static const std::unique_ptr<AudioBackground> service = createAudioBackground();
    return *service;
}

}  // namespace nas
