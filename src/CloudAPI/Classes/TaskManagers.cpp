#include "CloudAPI/Classes/TaskManagers.h"

#include "CmnLib/CmnFunc.h"

// The queues live for the whole process: never destroyed, so tasks still running at exit keep them.

int CloudAPITaskManager::width() { return static_cast<int>(2 * CmnFunc::countCores() + 1); }

CloudAPITaskManager::CloudAPITaskManager() : OperationQueue("CloudAPITaskManager", width()) {}

CloudAPITaskManager& CloudAPITaskManager::instance() {
    static CloudAPITaskManager* queue = new CloudAPITaskManager;
    return *queue;
}

CloudDownloadTaskManager::CloudDownloadTaskManager() : OperationQueue("CloudDownloadTaskManager", kWidth) {}

CloudDownloadTaskManager& CloudDownloadTaskManager::instance() {
    static CloudDownloadTaskManager* queue = new CloudDownloadTaskManager;
    return *queue;
}

CloudUploadTaskManager::CloudUploadTaskManager() : OperationQueue("CloudUploadTaskManager", kWidth) {}

CloudUploadTaskManager& CloudUploadTaskManager::instance() {
    static CloudUploadTaskManager* queue = new CloudUploadTaskManager;
    return *queue;
}
