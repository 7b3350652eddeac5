// The music engine as the rest of the app sees it today: its status and the notification of the
// playing item's state. The player itself is not here yet; whatever plays music sets the state.
#pragma once

#include <atomic>

inline constexpr const char* APMAudioItemStateChangedNotification = "APMAudioItemStateChangedNotification";
inline constexpr const char* APMAudioStateKey = "APMAudioStateKey";
inline constexpr const char* APMAudioItem = "APMAudioItem";

class AudioPlayManager {
public:
    // 0 stopped, 1 loading, 2 playing, 3 paused, 4 reached the end, 5 error.
    enum Status : int { Stopped = 0, Loading = 1, Playing = 2, Paused = 3, Ended = 4, Failed = 5 };

    static AudioPlayManager& instance();

    int playerStatus() const { return playerStatus_; }
    // Sets the status and posts the item state change on the calling thread.
    void setPlayerStatus(int status);

    AudioPlayManager(const AudioPlayManager&) = delete;
    AudioPlayManager& operator=(const AudioPlayManager&) = delete;

private:
    AudioPlayManager() = default;

    std::atomic<int> playerStatus_{Stopped};
};
