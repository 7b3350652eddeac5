/*
 * Sets the shared audio session to playback before activating it; after that, start, stop and the
 * destructor only store an atomic flag.
 */
#include "platform/device/silent_audio_player.h"

#include "platform/device/audio_session.h"

namespace platform {

SilentAudioPlayer::SilentAudioPlayer() {
    auto& session = AudioSession::sharedInstance();
    session.setCategory(kAudioSessionCategoryPlayback);
    session.setActive(true);
}

SilentAudioPlayer::~SilentAudioPlayer() { stop(); }

void SilentAudioPlayer::start() { playing_ = true; }

void SilentAudioPlayer::stop() { playing_ = false; }

}  // namespace platform
