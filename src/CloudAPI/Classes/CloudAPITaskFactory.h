// The task registry: task id -> name of a task class, and the creation of tasks from it. The
// operation families register their tasks the first time the registry is used.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "CloudAPI/Classes/CloudAPITask.h"

class CloudAPITaskFactory {
public:
    CloudAPITaskFactory() = delete;

    // Fills the registry with the tasks of every operation family, once. Any thread.
    static void initialRegistry();
    // Stores the class name under the id, replacing an earlier one. Any thread.
    static void regClientTask(std::int32_t taskId, std::string taskClass);

    // A new task of the id's class with its priorities applied and these values set; null when the
    // id has no registered name or the name no creatable task class.
    static std::shared_ptr<CloudAPITask> getCloudAPITask(std::int32_t taskId, platform::Dictionary params,
                                                         std::shared_ptr<CADelegate> delegate);
    static std::shared_ptr<CloudAPITask> getCloudAPITask(std::int32_t taskId, platform::Dictionary params,
                                                         CloudAPITask::CompletionBlock block);
};

// The task ids of an operation family and the names of their classes (the classes themselves are
// in the class registry). Each family defines its table with its task classes.
struct CATaskRegistration {
    std::int32_t taskId;
    const char* taskClass;
};
std::span<const CATaskRegistration> listTaskRegistrations();
std::span<const CATaskRegistration> signInTaskRegistrations();
std::span<const CATaskRegistration> userInfoTaskRegistrations();
std::span<const CATaskRegistration> shareListTaskRegistrations();
std::span<const CATaskRegistration> groupTaskRegistrations();
std::span<const CATaskRegistration> groupMemberTaskRegistrations();
std::span<const CATaskRegistration> photoTaskRegistrations();
std::span<const CATaskRegistration> contactsTaskRegistrations();
std::span<const CATaskRegistration> fileChangeTaskRegistrations();
std::span<const CATaskRegistration> transferTaskRegistrations();
std::span<const CATaskRegistration> recycleBinTaskRegistrations();
std::span<const CATaskRegistration> shareTaskRegistrations();
std::span<const CATaskRegistration> previewTaskRegistrations();
std::span<const CATaskRegistration> messageTaskRegistrations();
std::span<const CATaskRegistration> rewardTaskRegistrations();
std::span<const CATaskRegistration> userActionTaskRegistrations();
std::span<const CATaskRegistration> microblogTaskRegistrations();
std::span<const CATaskRegistration> clientTaskRegistrations();
