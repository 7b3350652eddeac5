// The upload of one library asset by a backup queue (automatic or manual): the user's upload task
// with the album it came from, the md5 it was hashed to, a weak link to the backup task that owns
// it, the last error it gave up or paused on, and its own rules for a few errors. Finished uploads
// are recorded in both backup queues; a twin upload of the same asset in the other queue can
// complete it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "backup/BackupUploadObjectInterface.h"
#include "platform/foundation/interceptors.h"
#include "transfer/engine/UploadObject.h"

class AutoBackupTask;

class AutoBackupUploadObject : public UploadObject, public BackupUploadObjectInterface {
public:
    // A waiting upload of the asset (file URL, size, date and name from the asset, the default
    // photo folder), taken from the album `groupUrl`.
    static std::shared_ptr<AutoBackupUploadObject> initWithAsset(const std::shared_ptr<const platform::Asset>& asset,
                                                                 const std::optional<std::string>& groupUrl,
                                                                 std::shared_ptr<UploadObjectDelegate> delegate);
    // An element of a backup queue file; null when it cannot be read.
    static std::shared_ptr<AutoBackupUploadObject> initWithNode(const platform::XmlNode& node,
                                                                std::shared_ptr<UploadObjectDelegate> delegate);

    // Records every finished object read back from a queue file in the upload-state record (its
    // URL, file identifier 0 and md5). Installed once at start; the id removes it.
    static platform::Interceptors::Id installUploadStateInfoHook();

    std::optional<std::string> parentUrl() const;
    std::optional<std::string> sHash() const;
    std::shared_ptr<AutoBackupTask> contextData() const;
    void setContextData(const std::shared_ptr<AutoBackupTask>& task);
    std::optional<CloudAPIError> discardError() const;
    std::shared_ptr<const platform::Asset> getUploadAsset() const;
    void setUpAsset(std::shared_ptr<const platform::Asset> asset);

    // BackupUploadObjectInterface.
    std::optional<std::string> fileURL() const override { return UploadObject::fileURL(); }
    int state() const override { return UploadObject::state(); }
    // Takes the outcome of `finished` (the other queue's upload of this asset) and reports finished.
    void finishWithBackupObject(const std::shared_ptr<BackupUploadObjectInterface>& finished) override;

    bool checkRunningRepeat() override;
    void processError(const CloudAPIError& error, CloudAPITask* task) override;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

protected:
    std::string genHashWithStream(platform::InputStream& stream) override;
    std::int64_t getUploadOperType() const override { return 2; }
    bool treateAsFininishError(const CloudAPIError& error) override;
    void processDiscardError(const CloudAPIError& error) override;
    void processFinishFile(const std::shared_ptr<CARespFile>& file) override;
    void processAssetNotFound() override;
    void saveThumbnail(const std::string&, const platform::Asset&) override {}

private:
    std::shared_ptr<AutoBackupUploadObject> self();

    mutable std::mutex fieldsLock_;
    std::optional<std::string> parentUrl_;
    std::optional<std::string> sHash_;
    std::weak_ptr<AutoBackupTask> contextData_;
    std::optional<CloudAPIError> discardError_;
    std::shared_ptr<const platform::Asset> upAsset_;
};
