#include "backup_uploads_command.h"

#include <chrono>
#include <future>
#include <iostream>
#include <memory>

#include "app/backup_commands.h"
#include "app/manual_backup_command.h"
#include "backup/AutoBackupUploadObject.h"
#include "backup/BackupUploadManager.h"
#include "backup/PhotoAutoBackupService.h"
#include "platform/foundation/run_loop.h"
#include "storage/NetWorkManager.h"

namespace {

constexpr auto kQueueAnswerTime = std::chrono::seconds(5);
constexpr std::chrono::seconds kSettleTime{60};   // the chosen photos to be backed up, while the network is up

// Whether the queue has a photo uploading or waiting to, asked on the queue's thread; a queue that
// does not answer counts as busy.
bool underWay(const std::shared_ptr<BackupUploadManager>& queue) {
    auto answer = std::make_shared<std::promise<bool>>();
    auto busy = answer->get_future();
    queue->GetUploadTaskListWithResult([answer](const BackupUploadManager::ObjectList& list) {
        bool any = false;
        for (const auto& object : list) {
            const auto state = object->UploadObject::state();
            any = any || state == UploadObject::Uploading || state == UploadObject::Waiting;
        }
        answer->set_value(any);
    });
    return busy.wait_for(kQueueAnswerTime) != std::future_status::ready || busy.get();
}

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
    // While the automatic backup runs it first takes the photos of its albums: a photo put into the
    // library just before is queued by the backup a moment later, and listed once it has been.
    if (PhotoAutoBackupService::instance().serviceState() == PhotoAutoBackupService::Running)
        if (const auto left = host::waitForBackup(static_cast<double>(kSettleTime.count())))
            std::cout << "the automatic backup has not taken the photos after " << kSettleTime.count() << " s: " << *left
                      << "\n";
    // Until every photo chosen for the manual backup is backed up and neither queue has a photo on
    // its way, while the network is up; looked at again every 0.2 s.
    const auto settled = [] {
        return NetWorkManager::instance().networkStatus() == 0 ||
               (host::manualChosenNotBackedUp() == 0 && !underWay(AutoBackupUploadManager::instance()) &&
                !underWay(ManualBackupUploadManager::instance()));
    };
    const auto end = std::chrono::steady_clock::now() + kSettleTime;
    bool done = settled();
    while (!done && std::chrono::steady_clock::now() < end) {
        platform::RunLoop::main().runUntil([] { return false; }, 0.2);   // the app runs between looks
        done = settled();
    }
    if (!done) std::cout << "the backup queues are still uploading after " << kSettleTime.count() << " s\n";
    printBackupQueue("automatic backup", AutoBackupUploadManager::instance(), stateName);
    printBackupQueue("manual backup", ManualBackupUploadManager::instance(), stateName);
}
