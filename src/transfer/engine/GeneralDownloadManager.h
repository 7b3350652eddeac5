// The ordinary download queue: the files the viewers and players open ("DownloadInfo.xml" in the
// "download" folder of the application data folder).
#pragma once

#include "transfer/engine/DownloadManager.h"

class GeneralDownloadManager : public DownloadManager {
public:
    // The process-wide queue, created on first use and never destroyed.
    static std::shared_ptr<GeneralDownloadManager> instance();

    GeneralDownloadManager();
    std::string downloadDirectory() override;

protected:
    std::string listFileName() const override { return "DownloadInfo.xml"; }
    std::string listTempFileName() const override { return "DownloadInfoTemp.xml"; }
    // A finished file that the favourite queue keeps offline is dropped here.
    bool dropsLoadedTask(const DownloadObjectPtr& task) override;
};
