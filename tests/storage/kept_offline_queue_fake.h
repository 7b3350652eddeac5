// A kept-offline queue that records what storage asks of it, for the tests of its users.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "storage/KeptOfflineQueue.h"

namespace keptoffline {

// Lookups answer from the lists the test fills, while the removing, adding and inserting calls
// just append to the records. The lists stay as they were: a kept task passed to RemoveDownload is
// still found by GetDownloadTaskByFileId afterwards.
class FakeQueue : public KeptOfflineQueue {
public:
    struct Download : Task {
        Download(std::shared_ptr<CARespFile> file, std::string path) : file(std::move(file)), path(std::move(path)) {}
        // A task may hold no file, and then its name is empty.
        std::string fileName() const override { return file ? file->fileName : std::string(); }
        std::shared_ptr<CARespFile> file;
        std::string path;
    };
    struct Inserted {
        std::shared_ptr<CARespFile> file;
        std::uint64_t index;
        bool savePhoto;
    };

    static std::shared_ptr<Download> task(std::int64_t fileId, std::string fileName) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = fileId;
        file->fileName = std::move(fileName);
        return std::make_shared<Download>(std::move(file), "");
    }

    // Configured by the test before use.
    std::vector<std::shared_ptr<Download>> kept;       // the kept-offline list
    std::vector<std::shared_ptr<Download>> finished;
    std::vector<std::shared_ptr<Download>> ordinary;   // the ordinary download list

    TaskPtr GetDownloadTaskByFileId(std::int64_t fileId) override { return find(kept, fileId); }
    void RemoveDownload(const TaskPtr& task) override { record(removed, task); }
    std::vector<TaskPtr> GetDownloadTaskList() override { return {kept.begin(), kept.end()}; }
    std::vector<TaskPtr> GetDownloadTaskFinishedList() override { return {finished.begin(), finished.end()}; }
    void addObjToDownloadList(TaskPtr task) override { record(added, task); }
    void InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t index, bool savePhoto) override {
        // Guards the records, since storage may call from several threads; the lists take no lock
        // and must be filled before use.
        std::lock_guard lock(mutex_);
        inserted.push_back({std::move(file), index, savePhoto});
    }
    TaskPtr makeDownloadTask(std::shared_ptr<CARespFile> file, const std::string& filePath) override {
        // Builds a new task on each call and neither records it nor puts it in a list.
        return std::make_shared<Download>(std::move(file), filePath);
    }
    TaskPtr generalDownloadTaskByFileId(std::int64_t fileId) override {
        // The kept list wins: with file id 7 in both lists, the kept task is returned. Finished
        // tasks are not searched.
        if (auto task = find(kept, fileId)) return task;
        return find(ordinary, fileId);
    }
    void generalRemoveDownload(const TaskPtr& task) override { record(removedEverywhere, task); }
    void generalRemoveDownloadWithNoStop(const TaskPtr& task) override { record(removedWithoutStop, task); }

    // What was asked, from any thread.
    std::vector<TaskPtr> removed, added, removedEverywhere, removedWithoutStop;
    std::vector<Inserted> inserted;
    // Copies under the lock, so a test can look while other threads still add. The other records
    // have no such accessor and are to be read once the recording threads are done.
    std::vector<TaskPtr> addedSoFar() {
        std::lock_guard lock(mutex_);
        return added;
    }

private:
    static TaskPtr find(const std::vector<std::shared_ptr<Download>>& list, std::int64_t fileId) {
        for (const auto& task : list) {
            // Tasks without a file are passed over; of several with the same id the first in the
            // list is returned.
            if (task->file && task->file->fileId == fileId) return task;
        }
        return nullptr;
    }
    void record(std::vector<TaskPtr>& into, const TaskPtr& task) {
        std::lock_guard lock(mutex_);
        into.push_back(task);
    }
    std::mutex mutex_;
};

// Registers the queue for the life of the object.
class Registered {
public:
    explicit Registered(std::shared_ptr<KeptOfflineQueue> queue) { KeptOfflineQueue::registerQueue(std::move(queue)); }
    // Registers null and does not bring back a queue registered earlier, so two of these objects
    // must not overlap.
    ~Registered() { KeptOfflineQueue::registerQueue(nullptr); }
    // A copy's destructor would clear the registration while the first object still lives.
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;
};

}  // namespace keptoffline
