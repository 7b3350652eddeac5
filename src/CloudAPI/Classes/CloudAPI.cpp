#include "CloudAPI/Classes/CloudAPI.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "CloudAPI/Classes/TobraLoginWebView.h"
#include "platform/foundation/run_loop.h"

CloudAPI& CloudAPI::instance() {
    static auto* facade = new CloudAPI;
    return *facade;
}

std::string CloudAPI::serverUrl() const {
    std::lock_guard lock(mutex_);
    return serverUrl_;
}

void CloudAPI::setServerUrl(std::string serverUrl) {
    std::lock_guard lock(mutex_);
    serverUrl_ = std::move(serverUrl);
}

CloudAPI::TaskPtr CloudAPI::getTask(std::int32_t taskId, platform::Dictionary params,
                                    std::shared_ptr<CADelegate> delegate) {
    return queueTask(taskId, std::move(params), std::move(delegate));
}

CloudAPI::TaskPtr CloudAPI::queueTask(std::int32_t taskId, platform::Dictionary params,
                                      std::shared_ptr<CADelegate> delegate, platform::Value context,
                                      Priority priority) {
    return caQueueTask(taskId, std::move(params), std::move(delegate), std::move(context),
                       priority == Priority::High ? CATaskPriority::High : CATaskPriority::Normal);
}

CATaskPtr caQueueTask(std::int32_t taskId, platform::Dictionary params, std::shared_ptr<CADelegate> delegate,
                      platform::Value context, CATaskPriority priority, platform::OperationQueue* queue) {
    auto task = CloudAPITaskFactory::getCloudAPITask(taskId, std::move(params), std::move(delegate));
    if (!task) return nullptr;
    task->setContext(std::move(context));
    if (priority == CATaskPriority::High) task->setQueuePriority(platform::Operation::QueuePriority::High);
    return CloudAPI::addTask(std::move(task), queue ? *queue : CloudAPITaskManager::instance());
}

CloudAPI::TaskPtr CloudAPI::addTask(TaskPtr task, platform::OperationQueue& manager) {
    if (!task) return nullptr;
    if (platform::RunLoop::isMainThread())
        manager.addOperation(task);
    else
        platform::RunLoop::main().post([task, &manager] { manager.addOperation(task); });
    return task;
}

void CloudAPI::cancelTask(const TaskPtr& task) {
    if (task) task->cancel();
}

std::shared_ptr<CARespUserInfo> CloudAPI::getUserInfo() const { return APIUtil::getUserInfo(); }

std::shared_ptr<CARespUserInfoExt> CloudAPI::getUserInfoExt() const { return APIUtil::getUserInfoExt(); }

std::shared_ptr<TobraLoginWebView> CloudAPI::tobraLogin(std::shared_ptr<CADelegateTobraLogin> delegate) {
    return TobraLoginWebView::create(std::move(delegate));
}
