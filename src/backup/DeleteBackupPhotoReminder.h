// Once a day while automatic backup is on: when less than a tenth of the device's storage is free,
// proposes to delete photos already backed up, with a pop-up when the application is active, else
// with a local notification. Readings come on the checker's thread; the proposal is made on the
// main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "backup/SpaceChecker.h"

namespace platform::ui {
class ViewController;
}
namespace platform {
struct LocalNotification;
}

class DeleteBackupPhotoReminder : public SpaceCheckerDelegate,
                                  public std::enable_shared_from_this<DeleteBackupPhotoReminder> {
public:
    static constexpr double kCheckInterval = 86400;
    static constexpr const char* kTitle = "您的手机内存使用超过90%，";
    static constexpr const char* kSubTitle = "建议删除已备份照片，释放内存";
    static constexpr const char* kAction = "相册备份";

    static std::shared_ptr<DeleteBackupPhotoReminder> create();
    ~DeleteBackupPhotoReminder() override;

    // Starts the daily reading on systems from 8.0 on.
    void startRemindService();
    void stopRemindService();

    // SpaceCheckerDelegate (the checker's thread).
    void didObtainFreeSpace(std::int64_t freeSpace, std::int64_t totalSpace) override;
    void didObtainSpaceError(const platform::Error& error) override;

    // Main thread.
    void remind();

    const std::shared_ptr<SpaceChecker>& currentChecker() const { return currentChecker_; }

private:
    DeleteBackupPhotoReminder() = default;

    std::shared_ptr<SpaceChecker> currentChecker_;
    // Main thread.
    std::shared_ptr<const platform::LocalNotification> localNty_;
    std::shared_ptr<platform::ui::ViewController> confirmCtrl_;
};
