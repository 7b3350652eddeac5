// The transient download queue: keeps no list; its "temp" folder of the application data folder is
// deleted when it first loads.
#pragma once

#include "transfer/engine/DownloadManager.h"

class TempDownloadManager : public DownloadManager {
public:
    // The process-wide queue, created on first use and never destroyed.
    static std::shared_ptr<TempDownloadManager> instance();

    TempDownloadManager();
    std::string downloadDirectory() override;
    void SaveDownloadList() override {}

protected:
    std::string listFileName() const override { return "DownloadInfo.xml"; }
    std::string listTempFileName() const override { return "DownloadInfoTemp.xml"; }
    bool dropsLoadedTask(const DownloadObjectPtr& task) override;

private:
    std::atomic<bool> cleared_{false};
};
