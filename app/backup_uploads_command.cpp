#include "backup_uploads_command.h"

#include <future>
#include <iostream>
#include <memory>

#include "backup/AutoBackupUploadObject.h"
#include "backup/BackupUploadManager.h"

namespace {

constexpr auto kQueueAnswerTime = std::chrono::seconds(5);

// The queue's finished uploads (the automatic queue's leave its list once saved), then the rest of
// its list, taken together on the queue's thread.
void printBackupQueue(const char* title, const std::shared_ptr<BackupUploadManager>& queue, const char* (*stateName)(int)) {
    auto answer = std::make_shared<std::promise<BackupUploadManager::ObjectList>>();
    auto listed = answer->get_future();
    queue->GetUploadTaskListWithResult([answer, queue](const BackupUploadManager::ObjectList& list) {
        BackupUploadManager::ObjectList shown;
        queue->GetUploadTaskFinishedListWithResult([&shown](const BackupUploadManager::ObjectList& finished) { shown = finished; });
        for (const auto& object : list)
            if (object->UploadObject::state() != UploadObject::Finished) shown.push_back(object);
        answer->set_value(std::move(shown));
    });
    std::cout << title << ":";
    if (listed.wait_for(kQueueAnswerTime) != std::future_status::ready) {
        std::cout << " the queue has not answered yet\n";
        return;
    }
    const auto objects = listed.get();
    std::cout << (objects.empty() ? " no uploads\n" : "\n");
    for (const auto& object : objects)
        std::cout << "  " << object->fileName() << ": " << stateName(object->UploadObject::state()) << ", "
                  << static_cast<int>(object->getUploadProgress() * 100) << "%\n";
}

}  // namespace

void host::listBackupUploads(const char* (*stateName)(int state)) {
    printBackupQueue("automatic backup", AutoBackupUploadManager::instance(), stateName);
    printBackupQueue("manual backup", ManualBackupUploadManager::instance(), stateName);
}
