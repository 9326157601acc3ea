#include "core/player/player_audio_focus.h"

#include "core/player/mpv_player.h"

namespace nas {

PlayerAudioFocus::PlayerAudioFocus(MpvPlayer* player, AudioFocus& focus) : _player(player), _owner(player), _focus(focus) {}

PlayerAudioFocus::~PlayerAudioFocus() { release(); }

QCoro::Task<void> PlayerAudioFocus::request() {
    QPointer<MpvPlayer> player = _player;
    AudioFocus::Stop pause = [player]() -> QCoro::Task<void> {
        if (player) player->pause();
        co_return;
    };
    // The call is made before the co_await: GCC 12 destroys temporaries of an awaited expression twice.
    QCoro::Task<void> handover = _focus.request(_owner, std::move(pause));
    co_await std::move(handover);
}

void PlayerAudioFocus::release() { _focus.release(_owner); }

bool PlayerAudioFocus::holds() const { return _focus.holds(_owner); }

}  // namespace nas
