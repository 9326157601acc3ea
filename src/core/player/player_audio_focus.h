#pragma once

#include "core/audio_focus.h"

#include <QPointer>

namespace nas {

class MpvPlayer;

// A player's part in AudioFocus, the same for every player: the owner asks before each start, the player is
// paused when another one takes the focus, and the focus is given up when the owner is done or this goes away.
// The player itself is the owner token.
class PlayerAudioFocus {
public:
    explicit PlayerAudioFocus(MpvPlayer* player, AudioFocus& focus = AudioFocus::instance());
    ~PlayerAudioFocus();
    PlayerAudioFocus(const PlayerAudioFocus&) = delete;
    PlayerAudioFocus& operator=(const PlayerAudioFocus&) = delete;

    // Call before each start (open, play): whoever holds the focus is stopped first.
    QCoro::Task<void> request();
    void release();
    bool holds() const;

private:
    QPointer<MpvPlayer> _player;
    const void* _owner;
    AudioFocus& _focus;
};

}  // namespace nas
