// What storage asks of the download queues of the transfer engines: the kept-offline list (its
// tasks, their look-up, adding and removing) and the look-ups and removals of the ordinary list.
// The transfer engines register their implementation at start; with none registered the queues
// count as empty and changes to them are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CARespFile;

class KeptOfflineQueue {
public:
    // One download task, kept offline or ordinary.
    class Task {
    public:
        virtual ~Task() = default;
        // The cloud file name the local copy is stored under.
        virtual std::string fileName() const = 0;
    };
    using TaskPtr = std::shared_ptr<Task>;

    // Insertion index meaning the end of the kept-offline list.
    static constexpr std::uint64_t kAtEnd = ~std::uint64_t{0};

    virtual ~KeptOfflineQueue() = default;

    // --- The kept-offline list.
    virtual TaskPtr GetDownloadTaskByFileId(std::int64_t fileId) = 0;
    virtual void RemoveDownload(const TaskPtr& task) = 0;
    // The tasks except those in task states 1 and 5.
    virtual std::vector<TaskPtr> GetDownloadTaskList() = 0;
    // The tasks whose download has finished.
    virtual std::vector<TaskPtr> GetDownloadTaskFinishedList() = 0;
    // Adds an existing task; moves itself to the manager's worker and returns at once.
    virtual void addObjToDownloadList(TaskPtr task) = 0;
    // Creates a task for the file and inserts it at the index (kAtEnd: at the end).
    virtual void InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t index, bool savePhoto) = 0;
    // A task for the file whose local copy is, or is to be, stored at the path.
    virtual TaskPtr makeDownloadTask(std::shared_ptr<CARespFile> file, const std::string& filePath) = 0;

    // --- The ordinary download manager.
    // The kept-offline task for the file when there is one, else the ordinary one, else none.
    virtual TaskPtr generalDownloadTaskByFileId(std::int64_t fileId) = 0;
    // Removes the task from the kept-offline list and from the ordinary list.
    virtual void generalRemoveDownload(const TaskPtr& task) = 0;
    // Removes the task from the ordinary list without stopping its transfer.
    virtual void generalRemoveDownloadWithNoStop(const TaskPtr& task) = 0;

    // Thread-safe; nullptr unregisters.
    static void registerQueue(std::shared_ptr<KeptOfflineQueue> queue);
    static std::shared_ptr<KeptOfflineQueue> registered();
};
