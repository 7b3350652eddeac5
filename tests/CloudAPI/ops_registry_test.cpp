// The task registry and the creation of tasks by id.
#include "e2e_fixture.h"

#include <gtest/gtest.h>

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "CloudAPI/Classes/TaskManagers.h"

namespace cloudtest {
namespace {

using Priority = platform::Operation::QueuePriority;

TEST(TaskRegistryTest, EveryOperationIdCreatesItsTaskClass) {
    struct Row {
        std::int32_t id;
        const char* taskClass;
        Priority priority = Priority::Normal;
    };
    const Row rows[] = {
        {0, "CATaskUserLogin"},
        {1, "CATaskLoginByOpenVeltoAccessTokenBlock"},
        {2, "CATaskGetUserInfo"},
        {3, "CATaskGetUserInfoExt"},
        {4, "CATaskUpdateUserInfoExt"},
        {5, "CATaskUserVerifyApply"},
        {7, "CATaskKeepUserSession", Priority::VeryHigh},
        {8, "CATaskUserLogout"},
        {9, "CATaskListFiles"},
        {10, "CATaskListMediaFiles"},
        {11, "CATaskGetFolderInfo"},
        {12, "CATaskGetFileInfo"},
        {13, "CATaskSearchFile"},
        {44, "CATaskGetSafeAccessKey"},
        {45, "CATaskSafeAccessKeyLogin"},
        {63, "CATaskReportToken"},
        {10053, "CATaskGetBatchUserInfoBlock"},
        {10059, "CATaskGetBatchUserInfo"},
        {10065, "CATaskGetCancelBindCode"},
        {10066, "CATaskCancleSafeMobile"},
        {10068, "CATaskListFilesBlock"},
        {10069, "CATaskGetFolderInfoBlock"},
        {10070, "CATaskListMediaFilesBlock"},
    };
    const auto delegate = std::make_shared<Recorder>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.taskClass);
        const auto task = CloudAPITaskFactory::getCloudAPITask(row.id, {{"folderId", 5}}, delegate);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->className(), row.taskClass);
        EXPECT_EQ(task->taskType(), row.id);
        EXPECT_EQ(task->params().at("folderId"), platform::Value(5));
        EXPECT_EQ(task->delegate(), delegate);
        EXPECT_EQ(task->queuePriority(), row.priority);
    }
    const auto blockTask = CloudAPITaskFactory::getCloudAPITask(10068, {}, [](const platform::Value&, const CloudAPIError&) {});
    ASSERT_TRUE(blockTask);
    EXPECT_TRUE(blockTask->block());
    EXPECT_FALSE(blockTask->delegate());
}

TEST(TaskRegistryTest, RegistrationReplacesAndNeedsACreatableTaskClass) {
    CloudAPITaskFactory::regClientTask(90001, "CATaskGetUserInfo");
    CloudAPITaskFactory::regClientTask(90001, "CATaskGetUserInfoExt");
    CloudAPITaskFactory::regClientTask(90002, "NoSuchClass");
    CloudAPITaskFactory::regClientTask(90003, "CARespFile");   // a class, but no task

    const auto replaced = CloudAPITaskFactory::getCloudAPITask(90001, {}, std::shared_ptr<CADelegate>());
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->className(), "CATaskGetUserInfoExt");
    EXPECT_EQ(replaced->taskType(), 90001);
    for (const std::int32_t id : {90002, 90003, 10094})
        EXPECT_FALSE(CloudAPITaskFactory::getCloudAPITask(id, {}, std::shared_ptr<CADelegate>())) << id;
}

TEST(TaskRegistryTest, UnregisteredIdQueuesNothingButABlockStillHearsAnError) {
    QueueHold hold;
    EXPECT_FALSE(CloudAPI::instance().getTask(10094, {}, std::make_shared<Recorder>()));
    EXPECT_EQ(CloudAPITaskManager::instance().operationCount(), 0u);
    CloudAPI::cancelTask(nullptr);   // ignored

    Inbox<CloudAPIError> errors;
    {
        CABlockBase request;
        EXPECT_FALSE(request.getTask(10094, {}, [&](const platform::Value& result, const CloudAPIError& error) {
            EXPECT_TRUE(result.isNull());
            errors.put(error);
        }));
    }
    CloudAPITaskManager::instance().setMaxConcurrentOperationCount(1);
    ASSERT_TRUE(errors.waitFor(1));
    ASSERT_TRUE(waitForQueueIdle());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.items().front().code, CloudAPIError::kUnknown);
}

}  // namespace
}  // namespace cloudtest
