/*
 * Queues list requests and starts them on the service, newest first, with changes to the lists
 * handed to one worker thread. A getter wraps the request and its block in an entry;
 * saveTaskAndRunNextTask puts it at the head of curAllTasks_, and runNextTask has
 * createNewTaskWithTaskObject start it and adds it to curRuningTasks_. The reply returns through
 * finishTask, which calls the blocks and looks for the next entry. Methods that touch the lists
 * pass themselves to the worker through perform and do the work in place when it returns false.
 */
#include "photos/service/MultiTaskManager.h"

#include <algorithm>

#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CLWorkingThread.h"

// An entry of another kind fails the cast and is unequal. The block takes no part in the
// comparison, so two callers asking for the same dates, type and page count as one request.
bool PhotoListTask::isEqual(const TaskObject& other) const {
    const auto* task = dynamic_cast<const PhotoListTask*>(&other);
    return task && task->req.beginDate == req.beginDate && task->req.endDate == req.endDate &&
           task->req.phType == req.phType && task->req.pageNum == req.pageNum && task->req.pageSize == req.pageSize;
}

bool CoverTaskObject::isEqual(const TaskObject& other) const {
    const auto* task = dynamic_cast<const CoverTaskObject*>(&other);
    return task && task->req.beginDate == req.beginDate && task->req.endDate == req.endDate &&
           task->req.timeType == req.timeType;
}

MultiTaskManager::MultiTaskManager(std::string name) : workThread_(std::make_shared<CLWorkingThread>(std::move(name))) {
    curRuningTasks_.reserve(kMaxRunning);
}

MultiTaskManager::~MultiTaskManager() {
    // Nothing else reaches the lists once the runner is being destroyed.
    for (const auto& task : curRuningTasks_) CloudAPI::cancelTask(task->apiTask.lock());
    for (const auto& task : curAllTasks_) CloudAPI::cancelTask(task->apiTask.lock());
    workThread_->cancel();
}

// An entry dropped here is not answered by this call. If it was running, it stays in
// curRuningTasks_ and its completion still holds it, so its own answer can reach it later.
void MultiTaskManager::removeEqual(std::vector<std::shared_ptr<TaskObject>>& list, const TaskObject& task) {
    std::erase_if(list, [&](const auto& held) { return held->isEqual(task); });
}

bool MultiTaskManager::containsEqual(const std::vector<std::shared_ptr<TaskObject>>& list, const TaskObject& task) {
    return std::any_of(list.begin(), list.end(), [&](const auto& held) { return held->isEqual(task); });
}

void MultiTaskManager::saveTaskAndRunNextTask(std::shared_ptr<TaskObject> task) {
    // The insertion runs on the worker thread too, so requests keep the order they were given in.
    std::weak_ptr<MultiTaskManager> weak = weak_from_this();
    // The weak pointer keeps a queued insertion from prolonging the runner's life; once the runner
    // is gone, the request is dropped without a call to its block.
    const auto insert = [weak, task] {
        auto self = weak.lock();
        if (!self) return;
        removeEqual(self->curAllTasks_, *task);
        self->curAllTasks_.insert(self->curAllTasks_.begin(), task);
        self->runNextTask();
    };
    if (!workThread_->perform(insert, false)) insert();
}

void MultiTaskManager::runNextTask() {
    std::weak_ptr<MultiTaskManager> weak = weak_from_this();
    if (workThread_->perform(
            [weak] {
                if (auto self = weak.lock()) self->runNextTask();
            },
            false))
        return;
    // The newest entry that is not running yet; one equal to a running entry waits for its answer.
    const auto next = std::find_if(curAllTasks_.begin(), curAllTasks_.end(),
                                   [&](const auto& task) { return !containsEqual(curRuningTasks_, *task); });
    if (next == curAllTasks_.end()) return;
    // A copy of the pointer, as erasing from curAllTasks_ below would leave the iterator invalid.
    const std::shared_ptr<TaskObject> front = *next;
    if (curRuningTasks_.size() >= kMaxRunning) {
        // The oldest started makes room; it leaves both lists and hears its cancellation.
        const std::shared_ptr<TaskObject> oldest = curRuningTasks_.front();
        // With five running, a sixth distinct request drops the head of this list and joins at the
        // end, so the count is five again. The entry leaves the lists before its task is
        // cancelled, so that finishTask finds it no longer running.
        curRuningTasks_.erase(curRuningTasks_.begin());
        std::erase(curAllTasks_, oldest);
        CloudAPI::cancelTask(oldest->apiTask.lock());
    }
    front->apiTask = createNewTaskWithTaskObject(front);
    curRuningTasks_.push_back(front);
}

void MultiTaskManager::cancelAllTasks() {
    std::weak_ptr<MultiTaskManager> weak = weak_from_this();
    if (workThread_->perform(
            [weak] {
                if (auto self = weak.lock()) self->cancelAllTasks();
            },
            false))
        return;
    // Neither list covers the other: an equal newer request takes a running entry out of
    // curAllTasks_, and a waiting entry is not in curRuningTasks_.
    for (const auto& task : curRuningTasks_) CloudAPI::cancelTask(task->apiTask.lock());
    for (const auto& task : curAllTasks_) CloudAPI::cancelTask(task->apiTask.lock());
    curRuningTasks_.clear();
    curAllTasks_.clear();
}

std::vector<std::shared_ptr<TaskObject>> MultiTaskManager::allTasks() const {
    std::vector<std::shared_ptr<TaskObject>> copy;
    // Passes true where the other calls pass false: the lambda fills a local by reference, so it
    // must have run before this method returns.
    if (!workThread_->perform([&] { copy = curAllTasks_; }, true)) copy = curAllTasks_;
    return copy;
}

std::vector<std::shared_ptr<TaskObject>> MultiTaskManager::runningTasks() const {
    std::vector<std::shared_ptr<TaskObject>> copy;
    if (!workThread_->perform([&] { copy = curRuningTasks_; }, true)) copy = curRuningTasks_;
    return copy;
}

std::shared_ptr<CloudAPITask> MultiTaskManager::createNewTaskWithTaskObject(const std::shared_ptr<TaskObject>&) {
    return nullptr;
}

void MultiTaskManager::finishTask(const std::shared_ptr<TaskObject>& task, const Answer& answer) {
    std::weak_ptr<MultiTaskManager> weak = weak_from_this();
    if (workThread_->perform(
            [weak, task, answer] {
                if (auto self = weak.lock()) self->finishTask(task, answer);
            },
            false))
        return;
    // Noted before the erase below, which would make it false for every entry. An entry pushed out
    // by runNextTask gives false: its cancellation is its own, and an equal request still waiting
    // is left to be started.
    const bool answered = std::find(curRuningTasks_.begin(), curRuningTasks_.end(), task) != curRuningTasks_.end();
    std::erase(curRuningTasks_, task);
    std::erase(curAllTasks_, task);
    answer(task);
    if (answered) {
        // Equal requests that came while this one ran share its answer.
        std::vector<std::shared_ptr<TaskObject>> waiting;
        for (const auto& held : curAllTasks_)
            if (held->isEqual(*task)) waiting.push_back(held);
        // The waiting entries leave the list before their blocks run. A block may put in a new
        // request and change curAllTasks_, so the loop below goes over the separate copy.
        std::erase_if(curAllTasks_, [&](const auto& held) { return held->isEqual(*task); });
        for (const auto& held : waiting) answer(held);
    }
    runNextTask();
}

namespace {

// A new entry of the runner's kind for the request and block.
template <class Entry, class Request, class Block>
std::shared_ptr<Entry> multiTaskEntry(const Request& request, Block block) {
    auto entry = std::make_shared<Entry>();
    entry->req = request;
    entry->resultBlock = std::move(block);
    return entry;
}

// Starts the entry's service request with `start`; its answer goes to the runner's worker thread,
// with the reply only on success.
template <class Entry, class Start>
std::shared_ptr<CloudAPITask> multiTaskStart(const std::shared_ptr<MultiTaskManager>& runner,
                                             const std::shared_ptr<TaskObject>& task, Start start) {
    // The cast is unchecked, so a runner must be given entries of its own Entry type.
    auto entry = std::static_pointer_cast<Entry>(task);
    std::weak_ptr<MultiTaskManager> weak = runner;
    // The completion holds the entry but not the runner; if the runner has gone, no block is
    // called.
    return start(entry->req, [weak, entry](auto reply, const CloudAPIError& error) {
        auto self = weak.lock();
        if (!self) return;
        if (!error.isSuccess()) reply = nullptr;
        // The block is taken from the argument, not from the captured entry, because finishTask
        // calls this again for equal entries that waited.
        self->finishTask(entry, [reply, error](const std::shared_ptr<TaskObject>& answered) {
            const auto held = std::static_pointer_cast<Entry>(answered);
            if (held->resultBlock) held->resultBlock(reply, error);
        });
    });
}

}  // namespace

// The constructor is protected, which rules out make_shared here. Shared ownership is required, as
// the runner uses weak_from_this and shared_from_this.
std::shared_ptr<CloudPhotoListTaskManager> CloudPhotoListTaskManager::create() {
    return std::shared_ptr<CloudPhotoListTaskManager>(new CloudPhotoListTaskManager());
}

void CloudPhotoListTaskManager::getPhotoFileList(const CAReqGetPhotoFileList& request, PhotoListTask::Block block) {
    saveTaskAndRunNextTask(multiTaskEntry<PhotoListTask>(request, std::move(block)));
}

std::shared_ptr<CloudAPITask> CloudPhotoListTaskManager::createNewTaskWithTaskObject(const std::shared_ptr<TaskObject>& task) {
    return multiTaskStart<PhotoListTask>(shared_from_this(), task, [](const auto& request, auto completion) {
        return CAGetListPhotoFileBlcok().getPhotoFileList(request, std::move(completion));
    });
}

std::shared_ptr<CoverListTaskManager> CoverListTaskManager::create() {
    return std::shared_ptr<CoverListTaskManager>(new CoverListTaskManager());
}

void CoverListTaskManager::getCoverList(const CAReqGetListPhotoCover& request, CoverTaskObject::Block block) {
    saveTaskAndRunNextTask(multiTaskEntry<CoverTaskObject>(request, std::move(block)));
}

std::shared_ptr<CloudAPITask> CoverListTaskManager::createNewTaskWithTaskObject(const std::shared_ptr<TaskObject>& task) {
    return multiTaskStart<CoverTaskObject>(shared_from_this(), task, [](const auto& request, auto completion) {
        return CAGetListPhotoCoverBlock().getListPhotoCover(request, std::move(completion));
    });
}
