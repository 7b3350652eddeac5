// What the transfer screens ask of the photo backup engine (the automatic and the manual backup
// services), which lives above the transfer libraries: installed at start by the application.
// None installed: no backup runs, so the backup rows never show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/value.h"

// The reports the transfer list follows, by name.
namespace transfer_backup {
inline constexpr const char* kAutoBackupUserActionStateChange = "PhotoAutoBackupUserActionStateChangeNotification";
inline constexpr const char* kAutoBackupChange = "UMPhotoAutoBackupChangeNotification";
inline constexpr const char* kManualBackupTaskListChanged = "PhotoManualBackupTaskListChangedNotification";
inline constexpr const char* kAutoProcessingTaskListKey = "PhotoAutoBackupProcessingTaskListKey";
inline constexpr const char* kAutoServiceStateKey = "PhotoAutoBackupServiceStateKey";
inline constexpr const char* kAutoUserActionStateKey = "PhotoAutoBackupUserActionStateKey";
inline constexpr const char* kManualTaskListKey = "PhotoManualBackupTaskListKey";
inline constexpr const char* kManualStateKey = "PhotoManualBackupStateKey";
}  // namespace transfer_backup

class TransferPhotoBackupInterface {
public:
    using StateBlock = std::function<void(std::int64_t state)>;
    // The number of photos in the manual backup's task list.
    using TaskListBlock = std::function<void(std::int64_t taskCount)>;

    virtual ~TransferPhotoBackupInterface() = default;

    // --- The automatic backup.
    // Asks for a report (kAutoBackupUserActionStateChange, posted from the service's thread).
    virtual void queryAutoBackupStateInfo() = 0;
    virtual bool enableAutoBackup() = 0;
    virtual bool autoShouldCharge() = 0;
    virtual bool autoCanUseNetWork() = 0;
    // The service state: 0 stopped, 1 running, 2 paused, 3 starting.
    virtual std::int64_t autoServiceState() = 0;
    // 1 paused by the user, else 0.
    virtual std::int64_t userActionBackupState() = 0;
    virtual void setUserActionBackupState(std::int64_t state) = 0;

    // --- The manual backup (answers on the service's own queue).
    virtual void queryPhotoBackupTaskList(TaskListBlock block) = 0;
    // 0 stopped, 1 backing up, 2 waiting for the network.
    virtual void getBackupState(StateBlock block) = 0;
    virtual void startBackup(StateBlock block) = 0;
    virtual void stopBackup(StateBlock block) = 0;
    virtual bool manualCanUseNetWork() = 0;
    // 1: any network; otherwise Wi-Fi only.
    virtual std::int64_t manualSupportNetWorkType() = 0;
    // The number of tasks in the list a task-list report carries (kManualTaskListKey).
    virtual std::int64_t manualTaskCount(const platform::Value& taskList) {
        const auto* tasks = taskList.asArray();
        return tasks ? static_cast<std::int64_t>(tasks->size()) : 0;
    }
};

namespace transfer_backup {
void setPhotoBackup(std::shared_ptr<TransferPhotoBackupInterface> services);
std::shared_ptr<TransferPhotoBackupInterface> photoBackup();
}  // namespace transfer_backup
