/*
 * Follows each photo that has to join an album, from the mark made under its creation-date key,
 * through the request, to success or failure. A mark waits in the pending table; the answer moves
 * it to the success lists or to the fail table, from which it can be retried. The pending and fail
 * tables are mirrored in files and loaded on first use, while retry marks, per-album lists and
 * successes live in memory. lock_ guards the tables; sending, answer handling and the album
 * screen's blocks run on one serial queue, with the blocks called after the lock is released.
 */
#include "photos/service/AddPhotosToAlbumManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "storage/Util.h"

namespace {

// Keys of the files: the upload's creation date as its exact decimal form, read back bit for bit.
std::string aptamKeyText(platform::Date key) {
    char text[40];
    // Seventeen significant digits restore any finite double exactly: 0.1 becomes
    // 0.10000000000000001 and reads back as the same value. With fewer, a key read from the file
    // might no longer equal the date the upload queue asks with. The longest such text has 24
    // characters, so the buffer suffices.
    std::snprintf(text, sizeof text, "%.17g", key.secondsSince1970);
    return text;
}

std::optional<platform::Date> aptamKeyFromText(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // The whole text must be a number: for "12x" parsing stops at the x, short of the end, and the
    // key is refused. Empty text needs its own test, because there parsing stops at the end too.
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return platform::Date{seconds};
}

// The table archived at `path`; none when the file is missing or unreadable.
std::optional<AddPhotosToAlbumManager::InfoTable> aptamReadTable(const std::string& path) {
    static const platform::ArchiveReading reading{{"AddPhotoToAlbumInfo"}, 1};
    const auto root = platform::KeyedUnarchiver::unarchiveFile(path, reading);
    if (!root || !root->isDictionary()) return std::nullopt;
    AddPhotosToAlbumManager::InfoTable table;
    for (const auto& [text, value] : root->dictionary()) {
        const auto key = aptamKeyFromText(text);
        auto info = value.asObject<AddPhotoToAlbumInfo>();
        // An entry with an unreadable key or a value of another type is dropped; the rest of the
        // table is kept.
        if (key && info) table[*key] = std::move(info);
    }
    return table;
}

void aptamWriteTable(const std::string& path, const AddPhotosToAlbumManager::InfoTable& table) {
    platform::Dictionary root;
    for (const auto& [key, info] : table) root.set(aptamKeyText(key), platform::Value(info));
    platform::KeyedArchiver::archiveToFile(path, platform::Value(std::move(root)));   // failures are not reported
}

// The result depends on the current user, so a path built from it holds for that user only. The
// directory is created on demand, before a file in it is read or written.
std::string aptamDirectory() {
    const std::string directory = Util::currentUserAppDataDirectory() + "/addPhotosToAlbum";
    if (!platform::fs::exists(directory)) platform::fs::createDirectory(directory);
    return directory;
}

void aptamAppend(std::map<std::int64_t, AddPhotosToAlbumManager::InfoList>& albums,
                 const AddPhotosToAlbumManager::InfoPtr& info) {
    albums[info->albumId].push_back(info);
}

// Removes the record from its album's array; an emptied array loses its album.
void aptamRemove(std::map<std::int64_t, AddPhotosToAlbumManager::InfoList>& albums,
                 const AddPhotosToAlbumManager::InfoPtr& info) {
    const auto it = albums.find(info->albumId);
    if (it == albums.end()) return;
    // Compares shared pointers, not contents, so the caller must pass the very instance that was
    // appended.
    std::erase(it->second, info);
    if (it->second.empty()) albums.erase(it);
}

// Copies the album's list, or gives nullopt when the album has no entry. The records in the copy
// are still the ones the tables hold.
std::optional<AddPhotosToAlbumManager::InfoList> aptamAlbum(
    const std::map<std::int64_t, AddPhotosToAlbumManager::InfoList>& albums, std::int64_t albumId) {
    const auto it = albums.find(albumId);
    return it == albums.end() ? std::nullopt : std::optional(it->second);
}

}  // namespace

// The queued blocks hold the manager through weak_from_this, which needs a shared owner; without
// one they would lock an empty pointer and do nothing.
std::shared_ptr<AddPhotosToAlbumManager> AddPhotosToAlbumManager::create() {
    return std::shared_ptr<AddPhotosToAlbumManager>(new AddPhotosToAlbumManager());
}

AddPhotosToAlbumManager::AddPhotosToAlbumManager()
    : workingQueue_(platform::DispatchQueue::serial("AddPhotosToAlbumManager")) {}

AddPhotosToAlbumManager::~AddPhotosToAlbumManager() = default;

std::string AddPhotosToAlbumManager::addPhotosToAlbumFilePath() { return aptamDirectory() + "/addPhotosToAlbum.plist"; }
std::string AddPhotosToAlbumManager::failFilePath() { return aptamDirectory() + "/failToAddPhotosToAlbum.plist"; }

// --- Tables and files (under the lock).

const std::string& AddPhotosToAlbumManager::addPhotosToAlbumPath() {
    if (!addPhotosToAlbumPath_) addPhotosToAlbumPath_ = addPhotosToAlbumFilePath();
    return *addPhotosToAlbumPath_;
}

const std::string& AddPhotosToAlbumManager::failPath() {
    if (!failPath_) failPath_ = failFilePath();
    return *failPath_;
}

// A missing or unreadable file counts as an empty table, which is then kept, so the file is not
// tried again until the tables are cleared.
AddPhotosToAlbumManager::InfoTable& AddPhotosToAlbumManager::pendingTable() {
    if (!addPhotosToAlbumDict_) addPhotosToAlbumDict_ = aptamReadTable(addPhotosToAlbumPath()).value_or(InfoTable{});
    return *addPhotosToAlbumDict_;
}

AddPhotosToAlbumManager::InfoTable& AddPhotosToAlbumManager::failTable() {
    if (!failDict_) {
        // The table has to be in place before the per-album lists are rebuilt from it; later
        // changes to failDict_ must be made in albumFailDict_ as well.
        failDict_ = aptamReadTable(failPath()).value_or(InfoTable{});
        resetAlbumFailDict(*failDict_);
    }
    return *failDict_;
}

void AddPhotosToAlbumManager::writePending() {
    // A table that was never loaded is not written, so its file keeps the entries it has.
    if (addPhotosToAlbumDict_) aptamWriteTable(addPhotosToAlbumPath(), *addPhotosToAlbumDict_);
}

void AddPhotosToAlbumManager::writeFails() {
    if (failDict_) aptamWriteTable(failPath(), *failDict_);
}

void AddPhotosToAlbumManager::resetAlbumFailDict(const InfoTable& fails) {
    // Callers such as failTable already hold this lock, so lock_ has to be a mutex the same thread
    // can take again.
    std::lock_guard lock(lock_);
    albumFailDict_.clear();
    for (const auto& [key, info] : fails) aptamAppend(albumFailDict_, info);
}

// Gives the album's failed records first and its retrying ones second, each nullopt when there are
// none. It does not load the fail table, so callers do that beforehand.
std::pair<std::optional<AddPhotosToAlbumManager::InfoList>, std::optional<AddPhotosToAlbumManager::InfoList>>
AddPhotosToAlbumManager::albumLists(std::int64_t albumId) const {
    return {aptamAlbum(albumFailDict_, albumId), aptamAlbum(albumRetryingDict_, albumId)};
}

void AddPhotosToAlbumManager::clearTables() {
    retryingDict_.clear();
    albumRetryingDict_.clear();
    albumFailDict_.clear();
    addPhotosToAlbumSuccessDict_.clear();
    addPhotosToAlbumDict_.reset();
    failDict_.reset();
    // The paths are dropped with the tables because they contain the user's directory; the next
    // access builds them anew for whoever is current then.
    addPhotosToAlbumPath_.reset();
    failPath_.reset();
}

// --- The upload queue's operations.

void AddPhotosToAlbumManager::markShoulodAddPhotoToAlbum(std::int64_t albumId, platform::Date key) {
    auto info = std::make_shared<AddPhotoToAlbumInfo>();
    info->shouldAdd = true;
    info->albumId = albumId;
    std::lock_guard lock(lock_);
    // A second mark under the same key replaces the first. The table is written at once, so the
    // mark outlasts the process.
    pendingTable()[key] = std::move(info);
    writePending();
}

// Looks only at tables already in memory and reads no file. The record returned is the shared one,
// so later changes to its flags show through it.
std::shared_ptr<AddPhotoToAlbumInfo> AddPhotosToAlbumManager::getAddPhotoToAlbumInfo(platform::Date key) {
    std::lock_guard lock(lock_);
    if (addPhotosToAlbumDict_)
        if (const auto it = addPhotosToAlbumDict_->find(key); it != addPhotosToAlbumDict_->end()) return it->second;
    if (failDict_)
        if (const auto it = failDict_->find(key); it != failDict_->end()) return it->second;
    return nullptr;
}

void AddPhotosToAlbumManager::addPhotoFile(std::int64_t fileId, platform::Date key,
                                           std::function<void(const CloudAPIError&)> result) {
    InfoPtr info;
    {
        std::lock_guard lock(lock_);
        InfoTable& pending = pendingTable();
        const auto it = pending.find(key);
        // Without a pending mark there is nothing to add: no request goes out and result is not
        // called.
        if (it == pending.end()) return;
        info = it->second;
        info->fileId = fileId;
        writePending();
    }
    // The block keeps its own reference to the record, so a cancel after this point removes the
    // table entry but does not stop the request.
    workingQueue_->async([weak = weak_from_this(), info, key, result = std::move(result)] {
        if (auto self = weak.lock()) self->sendRequest(info, key, result);
    });
}

void AddPhotosToAlbumManager::cancelAddPhotoToAlbum(platform::Date key) {
    std::lock_guard lock(lock_);
    if (addPhotosToAlbumDict_)
        if (const auto it = addPhotosToAlbumDict_->find(key); it != addPhotosToAlbumDict_->end()) {
            addPhotosToAlbumDict_->erase(it);
            writePending();
            return;
        }
    if (!failDict_) return;
    const auto it = failDict_->find(key);
    if (it == failDict_->end()) return;
    // Keeps the record alive past the erase below; the per-album lists are then searched by this
    // same pointer.
    const InfoPtr info = it->second;
    failDict_->erase(it);
    writeFails();
    aptamRemove(albumFailDict_, info);
    retryingDict_.erase(key);
    aptamRemove(albumRetryingDict_, info);
}

void AddPhotosToAlbumManager::reloadAddPhotoToAlbumInfos() {
    std::lock_guard lock(lock_);
    clearTables();
    // Assigned just as read: when the file is missing the table stays unset, and the next
    // pendingTable call tries the file again.
    addPhotosToAlbumDict_ = aptamReadTable(addPhotosToAlbumPath());
    failDict_ = aptamReadTable(failPath());
    resetAlbumFailDict(failDict_.value_or(InfoTable{}));
}

void AddPhotosToAlbumManager::processLogout() {
    std::lock_guard lock(lock_);
    // Only memory is cleared; the files stay and can be loaded again later.
    clearTables();
}

// --- Requests and answers (working queue).

void AddPhotosToAlbumManager::sendRequest(const InfoPtr& info, platform::Date key,
                                          std::function<void(const CloudAPIError&)> result) {
    CARelatedToAlbum request;
    request.albumId = info->albumId;
    request.phFileId = info->fileId;
    CARelatedToAlbumBlock().relatedToAlbum(
        request, [weak = weak_from_this(), key, result = std::move(result)](const CloudAPIError& error) {
            // processError only queues its work, so result may run before the tables reflect the
            // answer.
            if (auto self = weak.lock()) self->processError(error, key);
            if (result) result(error);
        });
}

// Marks the record as retrying before the request goes out; processError takes the mark away when
// the answer comes. Must be called without relying on a table iterator, since the tables may
// change once the lock is released.
void AddPhotosToAlbumManager::retry(const InfoPtr& info, platform::Date key) {
    {
        std::lock_guard lock(lock_);
        retryingDict_[key] = info;
        aptamAppend(albumRetryingDict_, info);
    }
    sendRequest(info, key, nullptr);
}

// Handles the answers to first attempts and to retries alike, telling them apart by the table that
// holds the key: pending for a first attempt, failed for a retry. A key cancelled meanwhile is in
// neither, so the tables stay as they are and the notification carries just the error.
void AddPhotosToAlbumManager::processError(const CloudAPIError& error, platform::Date key) {
    workingQueue_->async([weak = weak_from_this(), error, key] {
        auto self = weak.lock();
        if (!self) return;
        InfoPtr found;
        {
            std::lock_guard lock(self->lock_);
            InfoTable& pending = self->pendingTable();
            if (const auto it = pending.find(key); it != pending.end()) {
                found = it->second;
                if (!error.isSuccess()) {
                    self->failTable()[key] = found;
                    // The failure reaches its file before the pending entry leaves the other one,
                    // so a stop in between leaves the record in both files, not in neither.
                    self->writeFails();
                    aptamAppend(self->albumFailDict_, found);
                } else {
                    found->shouldAdd = false;
                    found->alreadyAdd = true;
                    aptamAppend(self->addPhotosToAlbumSuccessDict_, found);
                }
                pending.erase(key);
                self->writePending();
            } else if (self->failDict_) {
                if (const auto failed = self->failDict_->find(key); failed != self->failDict_->end()) {
                    found = failed->second;
                    if (error.isSuccess()) {
                        found->shouldAdd = false;
                        found->alreadyAdd = true;
                        self->failDict_->erase(failed);
                        self->writeFails();
                        aptamRemove(self->albumFailDict_, found);
                    }
                    // The retry is over whatever its outcome. After another failure the record
                    // stays in the fail table, and without the mark it can be retried again.
                    self->retryingDict_.erase(key);
                    aptamRemove(self->albumRetryingDict_, found);
                }
            }
        }
        // Posted from the working queue with the lock released, so observers do not keep other
        // threads waiting for the tables.
        platform::Dictionary userInfo;
        if (found) userInfo.set(PSAddPhotosToAlbumKey, platform::Value(found));
        userInfo.set(PSAddPhotosToAlbumErrorKey, platform::Value(std::make_shared<AddPhotosToAlbumErrorBox>(error)));
        platform::NotificationCenter::defaultCenter().post(PSAddPhotosToAlbumNotification, nullptr, std::move(userInfo));
    });
}

// --- The album screen's operations (working queue).

void AddPhotosToAlbumManager::getAllFailsInfos(AllFailsBlock block) {
    if (!block) return;
    workingQueue_->async([weak = weak_from_this(), block = std::move(block)] {
        auto self = weak.lock();
        if (!self) return;
        InfoTable fails;
        InfoTable retrying;
        {
            std::lock_guard lock(self->lock_);
            // Both tables are copied under one lock, so they match each other when the block gets
            // them.
            fails = self->failTable();
            retrying = self->retryingDict_;
        }
        block(std::move(fails), std::move(retrying));
    });
}

void AddPhotosToAlbumManager::retryAllFails(AllFailsBlock block) {
    workingQueue_->async([weak = weak_from_this(), block = std::move(block)] {
        auto self = weak.lock();
        if (!self) return;
        InfoTable toRetry;
        {
            std::lock_guard lock(self->lock_);
            // Records already being retried are skipped, so none has two requests running. With
            // failures A and B and B retrying, only A is sent. The choice is copied because retry
            // changes the retrying table and sends outside this lock.
            for (const auto& [key, info] : self->failTable())
                if (!self->retryingDict_.contains(key)) toRetry[key] = info;
        }
        for (const auto& [key, info] : toRetry) self->retry(info, key);
        InfoTable fails;
        InfoTable retrying;
        {
            std::lock_guard lock(self->lock_);
            // Answers are handled on this same serial queue, so none to the requests just sent has
            // been processed yet: the block sees those records as failed and retrying at once.
            fails = self->failTable();
            retrying = self->retryingDict_;
        }
        if (block) block(std::move(fails), std::move(retrying));
    });
}

void AddPhotosToAlbumManager::clearAllFailsInfos(AllFailsBlock block) {
    workingQueue_->async([weak = weak_from_this(), block = std::move(block)] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->lock_);
            self->retryingDict_.clear();
            self->albumRetryingDict_.clear();
            // An empty table, not an unset one: writeFails would skip an unset table, and the next
            // failTable call would bring the old entries back from the file.
            self->failDict_ = InfoTable{};
            self->writeFails();
            self->albumFailDict_.clear();
        }
        if (block) block({}, {});
    });
}

void AddPhotosToAlbumManager::getFailInfos(std::int64_t albumId, AlbumFailsBlock block) {
    if (!block) return;
    workingQueue_->async([weak = weak_from_this(), albumId, block = std::move(block)] {
        auto self = weak.lock();
        if (!self) return;
        std::pair<std::optional<InfoList>, std::optional<InfoList>> lists;
        {
            std::lock_guard lock(self->lock_);
            // Called for its effect: the first load also fills the per-album lists read next.
            self->failTable();
            lists = self->albumLists(albumId);
        }
        block(std::move(lists.first), std::move(lists.second));
    });
}

void AddPhotosToAlbumManager::retryFails(std::int64_t albumId, AlbumFailsBlock block) {
    workingQueue_->async([weak = weak_from_this(), albumId, block = std::move(block)] {
        auto self = weak.lock();
        if (!self) return;
        InfoTable toRetry;
        {
            std::lock_guard lock(self->lock_);
            // Same choice as in retryAllFails, narrowed to one album; failures of other albums are
            // neither sent nor marked.
            for (const auto& [key, info] : self->failTable())
                if (info->albumId == albumId && !self->retryingDict_.contains(key)) toRetry[key] = info;
        }
        for (const auto& [key, info] : toRetry) self->retry(info, key);
        std::pair<std::optional<InfoList>, std::optional<InfoList>> lists;
        {
            std::lock_guard lock(self->lock_);
            lists = self->albumLists(albumId);
        }
        if (block) block(std::move(lists.first), std::move(lists.second));
    });
}

void AddPhotosToAlbumManager::clearFailsInfos(std::int64_t albumId, AlbumFailsBlock block) {
    workingQueue_->async([weak = weak_from_this(), albumId, block = std::move(block)] {
        auto self = weak.lock();
        if (!self) return;
        std::pair<std::optional<InfoList>, std::optional<InfoList>> lists;
        {
            std::lock_guard lock(self->lock_);
            std::erase_if(self->retryingDict_, [albumId](const auto& entry) { return entry.second->albumId == albumId; });
            self->albumRetryingDict_.erase(albumId);
            std::erase_if(self->failTable(), [albumId](const auto& entry) { return entry.second->albumId == albumId; });
            self->writeFails();
            // Has to follow the failTable call above, since a first load there rebuilds this list
            // from the file. Both lists handed to the block are therefore nullopt.
            self->albumFailDict_.erase(albumId);
            lists = self->albumLists(albumId);
        }
        if (block) block(std::move(lists.first), std::move(lists.second));
    });
}

void AddPhotosToAlbumManager::getSuccessInfos(std::int64_t albumId, SuccessBlock block) {
    if (!block) return;
    workingQueue_->async([weak = weak_from_this(), albumId, block = std::move(block)] {
        auto self = weak.lock();
        if (!self) return;
        std::optional<InfoList> list;
        {
            std::lock_guard lock(self->lock_);
            // The list is nullopt when the album has no recorded success. Reading it does not
            // remove it; clearSuccessInfos does.
            list = aptamAlbum(self->addPhotosToAlbumSuccessDict_, albumId);
        }
        block(std::move(list));
    });
}

void AddPhotosToAlbumManager::clearSuccessInfos(std::int64_t albumId, SuccessBlock block) {
    workingQueue_->async([weak = weak_from_this(), albumId, block = std::move(block)] {
        auto self = weak.lock();
        if (!self) return;
        std::optional<InfoList> emptied;
        {
            std::lock_guard lock(self->lock_);
            // The block can tell the cases apart: an empty list means successes were removed,
            // nullopt that the album had none.
            if (self->addPhotosToAlbumSuccessDict_.erase(albumId) > 0) emptied = InfoList{};
        }
        if (block) block(std::move(emptied));
    });
}
