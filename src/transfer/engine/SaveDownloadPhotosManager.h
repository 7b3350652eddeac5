// Which finished favourite downloads go into the device's photo album ("savePhotoInfos.plist" in
// the "savePhotoInfos" folder of the signed-in user's data folder), and the album writes themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/error.h"
#include "platform/foundation/keyed_archive.h"

class SavePhotosInterface {
public:
    // The album address (none on failure) and the library's error.
    using Result = std::function<void(const std::optional<std::string>& assetUrl, const std::optional<platform::Error>& error)>;

    virtual ~SavePhotosInterface() = default;
    virtual bool shoudSavePhotoFileId(std::int64_t fileId) = 0;
    virtual void markSavePhotoFileId(std::int64_t fileId) = 0;
    virtual void cacnelSavePhotoFileId(std::int64_t fileId) = 0;
    // Writes the kept-offline file of the file id into the album (on the main queue); nothing, and
    // no call of `result`, when there is no such file.
    virtual void savePhotoFileId(std::int64_t fileId, Result result) = 0;
};

class SaveDownloadPhotoInfo : public platform::ArchivableObject {
public:
    bool shouldSave = false;
    bool alreadySave = false;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class SaveDownloadPhotosManager : public SavePhotosInterface {
public:
    // Reads the signed-in user's file.
    SaveDownloadPhotosManager();

    bool shoudSavePhotoFileId(std::int64_t fileId) override;
    void markSavePhotoFileId(std::int64_t fileId) override;
    void cacnelSavePhotoFileId(std::int64_t fileId) override;
    void savePhotoFileId(std::int64_t fileId, Result result) override;

    void reset();
    // Forgets, then reads the file of the user signed in now.
    void reloadSaveDownloadPhotoInfos();
    // The bytes of the kept-offline file of the file id; none when it does not exist.
    static std::optional<platform::Data> dataFormFileId(std::int64_t fileId);

private:
    using InfoMap = std::map<std::int64_t, std::shared_ptr<SaveDownloadPhotoInfo>>;
    std::optional<InfoMap> readSavePhotoInfoDict();
    void writeSavePhotoInfoDict();   // under the lock
    const std::string& savePhotoInfosPath();   // under the lock

    std::mutex mutex_;
    std::optional<InfoMap> savePhotoInfoDict_;
    std::optional<std::string> savePhotoInfosPath_;
};
