// Adds finished photo uploads to the album chosen before the upload. Keeps, per upload (keyed by
// the upload's creation date), the pending record ("addPhotosToAlbum.plist") and the records whose
// album request failed ("failToAddPhotosToAlbum.plist"), both in the "addPhotosToAlbum" folder of the
// signed-in user's data folder; per album, the failed, retrying and added records for the album
// screen. Each settled answer is announced with "PSAddPhotosToAlbumNotification".
//
// The manager's recursive lock guards every table and file write; it is never held while a block
// is called or the notification is posted. Requests are sent and answers settled on the serial queue
// "AddPhotosToAlbumManager"; the album screen's blocks are called there too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/object.h"
#include "transfer/engine/UploadInterfaces.h"

namespace platform {
class DispatchQueue;
}

inline constexpr const char* PSAddPhotosToAlbumNotification = "PSAddPhotosToAlbumNotification";
inline constexpr const char* PSAddPhotosToAlbumKey = "PSAddPhotosToAlbumKey";             // the record
inline constexpr const char* PSAddPhotosToAlbumErrorKey = "PSAddPhotosToAlbumErrorKey";   // an error box

// The answer's error as the notification carries it.
class AddPhotosToAlbumErrorBox : public platform::Object {
public:
    explicit AddPhotosToAlbumErrorBox(CloudAPIError held) : error(std::move(held)) {}
    CloudAPIError error;
};

class AddPhotosToAlbumManager : public AddPhotosToAlbumInterface,
                                public std::enable_shared_from_this<AddPhotosToAlbumManager> {
public:
    using InfoPtr = std::shared_ptr<AddPhotoToAlbumInfo>;
    using InfoTable = std::map<platform::Date, InfoPtr>;
    using InfoList = std::vector<InfoPtr>;
    // (failed records, retrying records), copies of the tables.
    using AllFailsBlock = std::function<void(InfoTable, InfoTable)>;
    // (the album's failed records, its retrying records); none when the album has none.
    using AlbumFailsBlock = std::function<void(std::optional<InfoList>, std::optional<InfoList>)>;
    using SuccessBlock = std::function<void(std::optional<InfoList>)>;

    static std::shared_ptr<AddPhotosToAlbumManager> create();
    ~AddPhotosToAlbumManager() override;
    AddPhotosToAlbumManager(const AddPhotosToAlbumManager&) = delete;
    AddPhotosToAlbumManager& operator=(const AddPhotosToAlbumManager&) = delete;

    void markShoulodAddPhotoToAlbum(std::int64_t albumId, platform::Date key) override;
    std::shared_ptr<AddPhotoToAlbumInfo> getAddPhotoToAlbumInfo(platform::Date key) override;
    void addPhotoFile(std::int64_t fileId, platform::Date key,
                      std::function<void(const CloudAPIError&)> result) override;
    void cancelAddPhotoToAlbum(platform::Date key) override;
    void reloadAddPhotoToAlbumInfos() override;
    // Sign-out: forgets the tables and paths, so nothing is carried to the next user.
    void processLogout();

    void getAllFailsInfos(AllFailsBlock block);
    void retryAllFails(AllFailsBlock block = nullptr);
    void clearAllFailsInfos(AllFailsBlock block = nullptr);
    void getFailInfos(std::int64_t albumId, AlbumFailsBlock block);
    void retryFails(std::int64_t albumId, AlbumFailsBlock block = nullptr);
    void clearFailsInfos(std::int64_t albumId, AlbumFailsBlock block = nullptr);
    void getSuccessInfos(std::int64_t albumId, SuccessBlock block);
    void clearSuccessInfos(std::int64_t albumId, SuccessBlock block = nullptr);

    // The files of the signed-in user.
    static std::string addPhotosToAlbumFilePath();
    static std::string failFilePath();

private:
    AddPhotosToAlbumManager();

    using AlbumTable = std::map<std::int64_t, InfoList>;

    // All under the lock.
    const std::string& addPhotosToAlbumPath();
    const std::string& failPath();
    InfoTable& pendingTable();   // read from the user's file before a first record is stored
    InfoTable& failTable();
    void writePending();
    void writeFails();
    void resetAlbumFailDict(const InfoTable& fails);
    void clearTables();
    std::pair<std::optional<InfoList>, std::optional<InfoList>> albumLists(std::int64_t albumId) const;

    // On the working queue.
    void retry(const InfoPtr& info, platform::Date key);
    void sendRequest(const InfoPtr& info, platform::Date key, std::function<void(const CloudAPIError&)> result);
    void processError(const CloudAPIError& error, platform::Date key);

    std::recursive_mutex lock_;
    std::optional<InfoTable> addPhotosToAlbumDict_;
    std::optional<std::string> addPhotosToAlbumPath_;
    std::optional<InfoTable> failDict_;
    std::optional<std::string> failPath_;
    InfoTable retryingDict_;
    AlbumTable albumFailDict_;
    AlbumTable albumRetryingDict_;
    AlbumTable addPhotosToAlbumSuccessDict_;
    std::shared_ptr<platform::DispatchQueue> workingQueue_;
};
