// The process's audio session: its category and activity, and the interruption notification the
// system posts when another app (a call, an alarm) takes the audio. Here the host and tests play
// the system and post interruptions themselves.
#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kAudioSessionInterruptionNotification = "AVAudioSessionInterruptionNotification";
// Interruption type: 1 began, 0 ended.
inline constexpr const char* kAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
// Present on an ended interruption: 1 when the app should resume.
inline constexpr const char* kAudioSessionInterruptionOptionKey = "AVAudioSessionInterruptionOptionKey";
inline constexpr const char* kAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";

enum class AudioSessionInterruptionType : int { Ended = 0, Began = 1 };

class AudioSession {
public:
    static AudioSession& sharedInstance();

    void setCategory(const std::string& category);
    std::string category() const;
    void setActive(bool active);
    bool isActive() const;

    // Posts the interruption notification on the calling thread, as the system does on its own.
    void postInterruption(int type, std::optional<int> option = std::nullopt);

    // Back to no category, inactive (tests).
    void reset();

    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

private:
    AudioSession() = default;
};

}  // namespace platform
