// The favourite download queue as storage's kept-offline queue (FavoritedFileCache's view of it).
#pragma once

#include <memory>

#include "storage/KeptOfflineQueue.h"

class DownloadObject;
class FavoriteDownloadManager;

// Holds no list of its own: each lookup wraps the objects anew, so two lookups of one file give
// different Task pointers. Compare the objects inside, not the tasks.
class FavoriteKeptOfflineQueue : public KeptOfflineQueue {
public:
    // A download task seen through the seam.
    class DownloadTask : public Task {
    public:
        // The object must not be null, since fileName() reads through it unchecked.
        explicit DownloadTask(std::shared_ptr<DownloadObject> object) : object_(std::move(object)) {}
        std::string fileName() const override;
        // The reference is valid only while this task lives; copy the pointer to keep the object
        // longer.
        const std::shared_ptr<DownloadObject>& object() const { return object_; }

    private:
        std::shared_ptr<DownloadObject> object_;
    };

    explicit FavoriteKeptOfflineQueue(std::weak_ptr<FavoriteDownloadManager> queue) : queue_(std::move(queue)) {}

    TaskPtr GetDownloadTaskByFileId(std::int64_t fileId) override;
    void RemoveDownload(const TaskPtr& task) override;
    std::vector<TaskPtr> GetDownloadTaskList() override;
    std::vector<TaskPtr> GetDownloadTaskFinishedList() override;
    void addObjToDownloadList(TaskPtr task) override;
    void InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t index, bool savePhoto) override;
    TaskPtr makeDownloadTask(std::shared_ptr<CARespFile> file, const std::string& filePath) override;
    TaskPtr generalDownloadTaskByFileId(std::int64_t fileId) override;
    void generalRemoveDownload(const TaskPtr& task) override;
    void generalRemoveDownloadWithNoStop(const TaskPtr& task) override;

private:
    // Weak, so this adapter doesn't prolong the manager's life; lock it for each use.
    std::weak_ptr<FavoriteDownloadManager> queue_;
};
