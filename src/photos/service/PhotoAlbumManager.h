// The user's cloud albums and the photo lists of each album: the album list in pages with a
// per-user cache fresh for 1800 s, creating, deleting, reading and changing albums and their covers,
// two paged photo lists per album (with and without a shoot time) cached by their first page, and
// removing, moving and adding photos with the albums' photo counts kept in step.
//
// Operations are called on the main thread and return at once; every answer is processed and every
// block is called on the manager's serial queue "PhotoAlbumManager". The manager's lists are read and
// changed only on that queue and blocks get copies of them. At most one request of each kind is
// outstanding: a new one cancels the previous one of its kind (a cancelled request whose exchange had
// begun still answers its block, with code 4000). All instances of one user share the cache files;
// each change of them is one read-modify-write under a process-wide lock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "platform/foundation/date.h"

class CARespAlbumInfo;
class CARespPhotoFile;
class CloudAPITask;
namespace platform {
class DispatchQueue;
}

using AlbumList = std::vector<std::shared_ptr<CARespAlbumInfo>>;
using AlbumPhotoList = std::vector<std::shared_ptr<CARespPhotoFile>>;

class PhotoAlbumManager : public std::enable_shared_from_this<PhotoAlbumManager> {
public:
    static constexpr std::int64_t kCachedAlbums = 30;    // albums and type-0 photos a cache keeps
    static constexpr double kCacheLifetime = 1800;       // seconds a cache stays fresh

    // (all albums, the albums of this answer, error); the lists are copies.
    using AlbumListBlock =
        std::function<void(std::optional<AlbumList>, std::optional<AlbumList>, std::optional<CloudAPIError>)>;
    // (all albums, the answer's album record, error).
    using CreateAlbumBlock =
        std::function<void(AlbumList, std::shared_ptr<CARespAlbumInfo>, std::optional<CloudAPIError>)>;
    // (all albums, error).
    using AlbumsErrorBlock = std::function<void(AlbumList, std::optional<CloudAPIError>)>;
    // (the album record or none, error).
    using AlbumInfoBlock = std::function<void(std::shared_ptr<CARespAlbumInfo>, std::optional<CloudAPIError>)>;
    using ErrorBlock = std::function<void(std::optional<CloudAPIError>)>;
    // (current list of type 0, current list of type 1, the photos of this answer, error).
    using PhotoListBlock = std::function<void(std::optional<AlbumPhotoList>, std::optional<AlbumPhotoList>,
                                              std::optional<AlbumPhotoList>, std::optional<CloudAPIError>)>;
    // (current list of type 0, current list of type 1, error).
    using PhotoChangeBlock =
        std::function<void(std::optional<AlbumPhotoList>, std::optional<AlbumPhotoList>, std::optional<CloudAPIError>)>;

    // The task slots, in the order sign-out clears them.
    enum Slot {
        albumListLoadingTask,
        deleteAlbumTask,
        createAlbumTask,
        quertAlbumTask,
        modifyAlbumTask,
        setAlbumCoverTask,
        listAlbumPhotosTask,
        listAlbumOthersTask,
        removeAlbumPhotosTask,
        moveAlbumPhotosTask,
        addAlbumPhotosTask,
        setShootTimeTask,
        kSlotCount
    };

    static std::shared_ptr<PhotoAlbumManager> create();
    ~PhotoAlbumManager();   // processLogout()
    PhotoAlbumManager(const PhotoAlbumManager&) = delete;
    PhotoAlbumManager& operator=(const PhotoAlbumManager&) = delete;

    // --- Albums.
    void queryPhotoAlbumList(std::int64_t pageSize, bool refresh, AlbumListBlock block);
    void queryMorePhotoAlbumList(std::int64_t pageNum, std::int64_t pageSize, AlbumListBlock block);
    void getCurrentPhotoAlbumList(AlbumListBlock block);
    void createAlbum(const CAReqCreateAlbum& request, CreateAlbumBlock block);
    void deleteAlbum(std::int64_t albumId, AlbumsErrorBlock block);
    void queryAlbumInfo(std::int64_t albumId, AlbumInfoBlock block);
    void modifyAlbumInfo(CAModifyAlbumInfoRequest request, AlbumsErrorBlock block);
    void setAlbumCover(const CASetAlbumCoverRequest& request, ErrorBlock block);
    // Nothing at all happens without a photo.
    void setAlbumCoverAlbumId(std::shared_ptr<CARespPhotoFile> cover, std::int64_t albumId, ErrorBlock block);

    // --- Album photo lists (photo type 0: with a shoot time, 1: without).
    void queryPhotoFileList(std::int64_t albumId, std::int64_t size, bool refresh, std::int64_t photoType,
                            PhotoListBlock block);
    void queryPhotoFileList(std::int64_t albumId, std::int64_t size, bool refresh, platform::Date beginDate,
                            platform::Date endDate, std::int64_t photoType, PhotoListBlock block);
    void queryMoreAlbumPhotoList(std::int64_t albumId, std::int64_t pageNum, std::int64_t pageSize,
                                 std::int64_t photoType, PhotoListBlock block);
    void queryMoreAlbumPhotoList(std::int64_t albumId, std::int64_t pageNum, std::int64_t pageSize,
                                 platform::Date beginDate, platform::Date endDate, std::int64_t photoType,
                                 PhotoListBlock block);
    void getCurrentAlbumPhotoList(std::int64_t albumId, PhotoListBlock block);
    void removeAlbumPhotoList(const AlbumPhotoList& photos, std::int64_t albumId, PhotoChangeBlock block);
    void moveAlbumPhotoList(const AlbumPhotoList& photos, std::int64_t fromAlbum, std::int64_t toAlbum,
                            PhotoChangeBlock block);
    void addPhotoFileListToAlbum(const CAAddFileToAlbumRequest& request, ErrorBlock block);

    // --- Sign-out: cancels every slot, then empties the lists (the cache files stay).
    void cancelAllFileListTask();
    void processLogout();

    // --- Cache files under the signed-in user's data directory.
    static std::string cacheDirectory();
    static std::string albumListCachePath();
    static std::string albumPhotoListCachePath();
    static std::string albumPhotoListCacheDatePath();
    static bool isAlbumListCached();
    static std::optional<AlbumList> getCachedAlbumList();
    static std::optional<AlbumPhotoList> getCachedAlbumPhotoList(std::int64_t albumId, std::int64_t phType);
    static bool isAlbumPhotoListCached(std::int64_t albumId, std::int64_t phType);
    // "<album id>_<photo type>".
    static std::string listKey(std::int64_t albumId, std::int64_t phType);

    // Adjust the photo counts after successful photo changes; run on the queue.
    void processAlbumUpdateWithAddPhotoRequest(const CAAddFileToAlbumRequest& request);
    void processAlbumUpdateWithRemovePhotoRequest(const CARemoveAlbumFileRequest& request);
    void processAlbumUpdateWithMovePhotoRequest(const CAMoveAlbumFileRequest& request);

    // Processing of a modify answer (on the queue); hookable as "PhotoAlbumManager::processModifyAlbumResponse".
    void processModifyAlbumResponse(const CloudAPIError& error, const CAModifyAlbumInfoRequest& request,
                                    const AlbumsErrorBlock& block);

private:
    PhotoAlbumManager();
    struct State;
    using TaskPtr = std::shared_ptr<CloudAPITask>;

    void cancelSlot(Slot slot);
    void keepTask(Slot slot, TaskPtr task);
    static std::optional<Slot> photoListSlot(std::int64_t photoType);
    // A reply handler for the API client's thread: moves the arguments to the queue and runs
    // `process` there while the manager lives.
    template <class Process>
    auto onQueueReply(Process process);

    void sendAlbumListRequest(std::int64_t pageNum, std::int64_t pageSize, bool firstPage, AlbumListBlock block);
    void sendAlbumPhotoListRequest(const CAListAlbumFileRequest& request, bool firstPage, PhotoListBlock block);
    void createAlbumBody(const CAReqCreateAlbum& request, CreateAlbumBlock block);

    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::unique_ptr<State> state_;   // on the queue only
    std::mutex slotsMutex_;
    std::array<TaskPtr, kSlotCount> slots_{};
};
