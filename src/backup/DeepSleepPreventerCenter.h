// The process-wide background keep-alive: while any registered engine wants the app kept running,
// a silent sound loops; it steps aside while music plays or the audio session is interrupted and
// comes back afterwards. Registrants are held weakly; one that no longer exists stops counting.
// Also re-posts the audio session's interruption with its own interruption state added.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <memory>
#include <vector>

#include "transfer/engine/UploadInterfaces.h"

namespace platform {
class DispatchQueue;
class SilentAudioPlayer;
struct Notification;
}  // namespace platform

inline constexpr const char* DeepSleepPreventerCenterDidGetAVAudioSessionInterrupion =
    "DeepSleepPreventerCenterDidGetAVAudioSessionInterrupion";
inline constexpr const char* bInterruptedKey = "bInterruptedKey";

class DeepSleepPreventerCenter : public KeepAwakeInterface, public std::enable_shared_from_this<DeepSleepPreventerCenter> {
public:
    // The process-wide centre, made on first use.
    static std::shared_ptr<DeepSleepPreventerCenter> instance();
    // A centre of its own, observing the interruption, became-active and music notifications.
    static std::shared_ptr<DeepSleepPreventerCenter> create();
    ~DeepSleepPreventerCenter() override;

    // Queued on the working queue; both return before the change is made.
    void startPreventSleep(std::weak_ptr<const void> requester) override;
    void stopPreventSleep(std::weak_ptr<const void> requester) override;

    bool isMusicPlaying() const;
    bool preventing() const { return preventing_; }
    bool bInterrupted() const { return bInterrupted_; }
    const platform::SilentAudioPlayer& deepSleepPreventer() const { return *deepSleepPreventer_; }
    const std::shared_ptr<platform::DispatchQueue>& workingQueue() const { return workingQueue_; }

    void didGetAVAudioSessionInterruptionNotifacation(const platform::Notification& note);
    void applicationDidBecomeActiveNotification();
    void audioItemStateChangedNotification(const platform::Notification& note);

private:
    DeepSleepPreventerCenter();
    void observe();
    // Runs `step` on the queue, holding the centre weakly.
    void onQueue(std::function<void(DeepSleepPreventerCenter&)> step);
    // Drops holders whose object is gone; stops the silence when none is left.
    void pruneDeadObservers();
    // The silence plays unless interrupted or music plays.
    void startSilenceIfAllowed();

    std::atomic<bool> preventing_{false};
    std::atomic<bool> bInterrupted_{false};
    std::vector<std::weak_ptr<const void>> observerObjArray_;   // queue only
    std::unique_ptr<platform::SilentAudioPlayer> deepSleepPreventer_;
    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::vector<std::shared_ptr<void>> observers_;
};

// One background run: registered with the keep-alive centre from its start to its end, with a
// completion callback handed back at the end.
class BackgroundRunCenter : public std::enable_shared_from_this<BackgroundRunCenter> {
public:
    static std::shared_ptr<BackgroundRunCenter> instance();
    explicit BackgroundRunCenter(std::shared_ptr<DeepSleepPreventerCenter> center);

    void startBackgroundRunTaskWithCompleteHandleBlock(std::function<void(int)> completeHandleBlock);
    // Unregisters, then calls the stored callback (kept) with 0.
    void finishBackgroundRunTask();

private:
    std::shared_ptr<DeepSleepPreventerCenter> center_;
    std::mutex lock_;
    std::function<void(int)> completeHandleBlock_;
};
