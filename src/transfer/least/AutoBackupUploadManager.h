// Least form of the automatic photo-backup queue, until the backup engine lands: it records what
// ordinary uploads into the photo folder finished, so that backup does not send them again.
#pragma once

#include <mutex>
#include <set>
#include <string>

class CARespFile;

class AutoBackupUploadManager {
public:
    static AutoBackupUploadManager& instance();

    // Records the file under its lower-case MD5.
    void addFinishFile(const CARespFile& file);
    void addFinishAssetUrl(const std::string& assetUrl);
    bool isTransfering() const { return false; }

    bool hasFinishedMd5(const std::string& md5) const;
    bool hasFinishedAssetUrl(const std::string& assetUrl) const;

private:
    AutoBackupUploadManager() = default;

    mutable std::mutex mutex_;
    std::set<std::string> finishedMd5_;
    std::set<std::string> finishedAssetUrls_;
};
