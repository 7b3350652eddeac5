// Helpers of the file facade tests: a recorder of notifications posted on any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/file_list_test_support.h"
#include "support/hang_guard.h"

namespace filestest {

// Records the notifications of the given names, in arrival order, from any thread.
class Notes {
public:
    explicit Notes(std::initializer_list<const char*> names) {
        for (const char* name : names)
            tokens_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const platform::Notification& note) {
                    {
                        std::lock_guard lock(mutex_);
                        all_.push_back(note);
                    }
                    platform::RunLoop::main().post([] {});
                }));
    }
    std::vector<platform::Notification> named(const std::string& name) const {
        std::lock_guard lock(mutex_);
        std::vector<platform::Notification> found;
        for (const auto& note : all_)
            if (note.name == name) found.push_back(note);
        return found;
    }
    std::size_t count(const std::string& name) const { return named(name).size(); }
    bool waitFor(const std::string& name, std::size_t count = 1) const {
        return testsupport::runMainUntil([&] { return this->count(name) >= count; });
    }
    void clear() {
        std::lock_guard lock(mutex_);
        all_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<platform::Notification> all_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens_;
};

// Holds the general queue (no task starts) while it lives.
class QueueHold {
public:
    QueueHold() { CloudAPITaskManager::instance().setMaxConcurrentOperationCount(0); }
    ~QueueHold() { CloudAPITaskManager::instance().setMaxConcurrentOperationCount(CloudAPITaskManager::width()); }
    QueueHold(const QueueHold&) = delete;
    QueueHold& operator=(const QueueHold&) = delete;
};

// The records of a FSMFileListKey-style array value.
inline CAFileList listOf(const platform::Value& value) {
    CAFileList list;
    if (const auto* array = value.asArray())
        for (const auto& item : *array)
            if (auto file = item.asObject<CARespFile>()) list.push_back(std::move(file));
    return list;
}

// The folder's entries as the server lists them now, by name; the client's store is not involved.
inline CAFileList listOnServer(std::int64_t folderId) {
    auto done = std::make_shared<std::promise<CAFileList>>();
    CAReqListFile request;
    request.folderId = folderId;
    request.orderBy = "filename";
    CAListFilesBlock().listFilesApi(request, [done](std::shared_ptr<CARespListFiles> reply, const CloudAPIError&) {
        done->set_value(reply && reply->fileList ? *reply->fileList : CAFileList{});
    });
    auto future = done->get_future();
    if (future.wait_for(testsupport::kHangLimit) == std::future_status::ready) return future.get();
    ADD_FAILURE() << "the server's listing of folder " << folderId << " did not come";
    return {};
}

// The entry of that name in the list.
inline std::int64_t idNamed(const CAFileList& list, const std::string& name) {
    for (const auto& file : list)
        if (file->fileName == name) return file->fileId;
    ADD_FAILURE() << "no entry " << name;
    return 0;
}

inline std::int64_t errorCodeOf(const platform::Dictionary& userInfo, const char* key) {
    const auto error = userInfo.at(key).asObject<FSMErrorObject>();
    return error ? error->error.code : 0;
}

}  // namespace filestest
