// Runners of photo list and cover list requests: the newest request starts at once, at most five
// run, a request equal to a pending one replaces it, one equal to a running one waits for that
// answer instead of starting again, and every answer goes to the block given with its request.
// The lists belong to the runner's worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAPhotoTasks.h"

class CLWorkingThread;

// One queued request.
class TaskObject {
public:
    virtual ~TaskObject() = default;
    virtual bool isEqual(const TaskObject& other) const = 0;
    // The service task of the last start; weak, as the task's completion holds the entry.
    std::weak_ptr<CloudAPITask> apiTask;
};

class PhotoListTask : public TaskObject {
public:
    using Block = std::function<void(std::shared_ptr<CARespGetPhotoFileList>, const CloudAPIError&)>;
    CAReqGetPhotoFileList req;
    Block resultBlock;
    bool isEqual(const TaskObject& other) const override;
};

class CoverTaskObject : public TaskObject {
public:
    using Block = std::function<void(std::shared_ptr<CARespGetListPhotoCover>, const CloudAPIError&)>;
    CAReqGetListPhotoCover req;
    Block resultBlock;
    bool isEqual(const TaskObject& other) const override;
};

class MultiTaskManager : public std::enable_shared_from_this<MultiTaskManager> {
public:
    static constexpr std::size_t kMaxRunning = 5;

    virtual ~MultiTaskManager();

    void saveTaskAndRunNextTask(std::shared_ptr<TaskObject> task);
    void runNextTask();
    // Cancels the service task of every entry and empties both lists; no block is called here.
    void cancelAllTasks();

    const std::shared_ptr<CLWorkingThread>& workThread() const { return workThread_; }
    // Snapshots of the lists (taken on the worker thread), newest first and oldest started first.
    std::vector<std::shared_ptr<TaskObject>> allTasks() const;
    std::vector<std::shared_ptr<TaskObject>> runningTasks() const;
    // Calls the block of the entry it is given with the answer of a service task.
    using Answer = std::function<void(const std::shared_ptr<TaskObject>&)>;
    // The answer of an entry's service task, moved to the worker thread: drops the entry from both
    // lists and answers it; when it was running, the equal entries that waited get the same answer
    // and leave too. Then the next entry starts.
    void finishTask(const std::shared_ptr<TaskObject>& task, const Answer& answer);

protected:
    explicit MultiTaskManager(std::string name);
    // Starts the service request of the entry; the base starts nothing.
    virtual std::shared_ptr<CloudAPITask> createNewTaskWithTaskObject(const std::shared_ptr<TaskObject>& task);
private:
    static void removeEqual(std::vector<std::shared_ptr<TaskObject>>& list, const TaskObject& task);
    static bool containsEqual(const std::vector<std::shared_ptr<TaskObject>>& list, const TaskObject& task);

    std::shared_ptr<CLWorkingThread> workThread_;
    std::vector<std::shared_ptr<TaskObject>> curAllTasks_;
    std::vector<std::shared_ptr<TaskObject>> curRuningTasks_;
};

class CloudPhotoListTaskManager : public MultiTaskManager {
public:
    static std::shared_ptr<CloudPhotoListTaskManager> create();
    void getPhotoFileList(const CAReqGetPhotoFileList& request, PhotoListTask::Block block);

protected:
    CloudPhotoListTaskManager() : MultiTaskManager("CloudPhotoListTaskManager") {}
    std::shared_ptr<CloudAPITask> createNewTaskWithTaskObject(const std::shared_ptr<TaskObject>& task) override;
};

class CoverListTaskManager : public MultiTaskManager {
public:
    static std::shared_ptr<CoverListTaskManager> create();
    void getCoverList(const CAReqGetListPhotoCover& request, CoverTaskObject::Block block);

protected:
    CoverListTaskManager() : MultiTaskManager("CoverListTaskManager") {}
    std::shared_ptr<CloudAPITask> createNewTaskWithTaskObject(const std::shared_ptr<TaskObject>& task) override;
};
