// The weekly check, while automatic backup is off, for more than 100 photos of the watched albums
// that were never backed up; it invites the user to set up backup with a pop-up when the
// application is active, else with a local notification. The date of the last invitation is kept
// per user ("LastNotifyDate_<user tag>"). Check steps run on the check thread; the invitation on
// the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class AssetsLibraryScanner;
class CLWorkingThread;
namespace platform::ui {
class ViewController;
}
namespace platform {
struct Asset;
struct LocalNotification;
class Timer;
}  // namespace platform

// What the unbacked-photo checker asks of the automatic backup service.
class PhotoAutoBackupDataSource {
public:
    virtual ~PhotoAutoBackupDataSource() = default;
    // The watched album URLs; none while automatic backup is on.
    virtual std::optional<std::vector<std::string>> currentPhotoAutoBackupAssetsGroupUrls() = 0;
    // The asset URLs already backed up, on a thread of the source's choosing.
    virtual void getCurrentPhotoAutoBackupAssetUrls(
        std::function<void(std::optional<std::vector<std::string>>)> resultBlock) = 0;
};

class PhotoAutoBackupChecker : public std::enable_shared_from_this<PhotoAutoBackupChecker> {
public:
    static constexpr double kFirstCheckDelay = 10;
    static constexpr double kCheckInterval = 604800;
    // An invitation needs more than this many unbacked photos.
    static constexpr std::size_t kUnbackedThreshold = 100;
    static constexpr const char* kBody = "您有超过100张照片未备份";
    static constexpr const char* kTitle = "相册备份";

    // Without a thread the checker makes its own ("PhotoAutoBackupChecker").
    static std::shared_ptr<PhotoAutoBackupChecker> initWithWorkThread(CLWorkingThread* thread,
                                                                      std::weak_ptr<PhotoAutoBackupDataSource> dataSource);
    ~PhotoAutoBackupChecker();

    void startCheckService();
    void stopCheckService();

    bool cancelCheck() const;
    // When the next check is due (clock seconds), none without one (tests and the host).
    std::optional<double> nextCheckTime() const;
    const std::shared_ptr<AssetsLibraryScanner>& assetsScanner() const { return assetsScanner_; }
    CLWorkingThread& checkWorkThread() const { return *checkWorkThread_; }

private:
    PhotoAutoBackupChecker() = default;
    // Runs `step` on the check thread: in place there, else posted without waiting.
    void onCheckThread(std::function<void(PhotoAutoBackupChecker&)> step);
    void armCheckTimer(double delay);
    void processCheckTimer();
    void processStartCheck();
    void processScanResult(std::vector<std::shared_ptr<const platform::Asset>> assets);
    void processFinishScan(const std::vector<std::shared_ptr<const platform::Asset>>& assets,
                           const std::optional<std::vector<std::string>>& backupedAsseturls);
    void showBackupNotify(std::size_t unbackedCount);
    std::optional<platform::Date> getLastNotifyDate();
    void saveLastNotifyDate(const platform::Date& date);
    static std::optional<std::string> getUserTag();

    mutable std::mutex lock_;
    bool cancelCheck_ = false;
    CLWorkingThread* checkWorkThread_ = nullptr;
    std::unique_ptr<CLWorkingThread> ownThread_;
    std::weak_ptr<PhotoAutoBackupDataSource> backupDataSource_;
    std::shared_ptr<AssetsLibraryScanner> assetsScanner_;
    // Main thread.
    std::shared_ptr<platform::ui::ViewController> confirmCtrl_;
    std::shared_ptr<const platform::LocalNotification> localNty_;
    // Check thread (read under lock_ elsewhere).
    std::shared_ptr<platform::Timer> checkTimer_;
    std::optional<double> nextCheckTime_;
};
