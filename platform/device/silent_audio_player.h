// The keep-awake player: a silent sound played in an endless loop so that the process keeps
// running in the background. Making one sets the audio session to playback and activates it.
// Start and stop may be called from any thread, and again while already started or stopped.
#pragma once

#include <atomic>

namespace platform {

class SilentAudioPlayer {
public:
    SilentAudioPlayer();
    ~SilentAudioPlayer();

    void start();
    void stop();
    bool isPlaying() const { return playing_; }

    SilentAudioPlayer(const SilentAudioPlayer&) = delete;
    SilentAudioPlayer& operator=(const SilentAudioPlayer&) = delete;

private:
    std::atomic<bool> playing_{false};
};

}  // namespace platform
