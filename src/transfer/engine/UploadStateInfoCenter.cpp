/*
 * Remembers which photo-library assets have been uploaded, in three stored maps: asset identifier
 * to MD5, MD5 to asset URL, and cloud file identifier to MD5. One serial queue does the loading,
 * recording, lookups and writing, which takes the place of a lock. A recorded upload is visible to
 * lookups at once and reaches the disk later, after a delay, on entering the background, at
 * termination or in clearUserData(). To change users, clearUserData() has to come before
 * initUserData(), since a loaded center ignores another load.
 */
#include "transfer/engine/UploadStateInfoCenter.h"

#include <cstdio>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/CmnFunc.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application_delegate.h"
#include "storage/Util.h"
#include "transfer/engine/ALAssetInputStream.h"

CV_REGISTER_CLASS(UploadStateInfo, "UploadStateInfo", "NSObject");

void UploadStateInfo::encodeWithCoder(platform::KeyedArchiver& coder) const { coder.encodeText("md5", md5); }

bool UploadStateInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    md5 = coder.decodeText("md5").value_or("");
    return true;
}

namespace {

// A null info gives the same empty text as an info without a digest, and the callers take both as
// "not uploaded".
std::string md5Of(const std::shared_ptr<UploadStateInfo>& info) { return info ? info->md5 : std::string(); }

}  // namespace

// Replaces what the map held, pending changes included, so those must have been written or handed
// to reset() before. A null objectClass leaves the class list empty, as for the map whose values
// are plain text.
void UploadStateInfoCenter::StoredMap::load(const std::string& path, const char* objectClass) {
    // Entries are kept one by one: a damaged one does not cost the others.
    std::vector<std::string> classes;
    if (objectClass) classes.emplace_back(objectClass);
    file.emplace(path, platform::ArchiveReading{std::move(classes), 1});
    entries = file->load();
    changes.clear();
}

void UploadStateInfoCenter::StoredMap::set(const std::string& key, platform::Value value) {
    // Takes its copy first, because the next line moves the value away.
    changes.set(key, value);
    entries.set(key, std::move(value));
}

void UploadStateInfoCenter::StoredMap::write() {
    if (changes.empty() || !file) return;
    // What could not be written stays to go with the next write.
    if (file->write(entries, changes)) changes.clear();
    else std::fprintf(stderr, "%zu changes of %s are kept for the next write\n", changes.size(), file->path().c_str());
}

// Changes that a failed write left behind are parked under the file's path, so that only a later
// load of the same file takes them back.
void UploadStateInfoCenter::StoredMap::reset(std::map<std::string, platform::Dictionary>& kept) {
    if (file && !changes.empty()) kept[file->path()] = std::move(changes);
    file.reset();
    entries.clear();
    changes.clear();
}

UploadStateInfoCenter& UploadStateInfoCenter::instance() {
    // Never destroyed, so the raw `this` held by the observers and the queued blocks stays valid.
    static auto* center = new UploadStateInfoCenter;
    return *center;
}

UploadStateInfoCenter::UploadStateInfoCenter() : workingQueue_(platform::DispatchQueue::serial("UploadStateInfoCenterQueue")) {
    initUserData();
    backgroundObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kApplicationDidEnterBackgroundNotification, nullptr,
        [this](const platform::Notification&) { workingQueue_->async([this] { writeChanged(); }); });
    // The process ends once the observers of the terminate have returned: the write is waited for.
    terminateObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kApplicationWillTerminateNotification, nullptr,
        [this](const platform::Notification&) { workingQueue_->sync([this] { writeChanged(); }); });
}

void UploadStateInfoCenter::initUserData() {
    workingQueue_->async([this] { loadUserData(); });
}

void UploadStateInfoCenter::loadUserData() {
    // The flag is also set when no user is signed in. The maps then have no file and record()
    // drops what it is given, until clearUserData() resets the flag and a new load runs.
    if (isUserDataLoad_) return;
    if (Util::userTag()) {
        uploaded_.load(Util::getUserDirectory("uploadedCache", "uploadedList.plist"), "UploadStateInfo");
        md5AssetUrl_.load(Util::getUserDirectory("uploadedCache", "md5AssetUrlList.plist"), "NSURL");
        fileIdMd5_.load(Util::getUserDirectory("uploadedCache", "fileIdMd5List.plist"), nullptr);
        // The changes kept for these files since their user signed out go back in, to be written.
        bool restored = false;
        for (StoredMap* map : {&uploaded_, &md5AssetUrl_, &fileIdMd5_}) {
            const auto it = kept_.find(map->file->path());
            if (it == kept_.end()) continue;
            // Going through set() puts the value over the one read from the file and marks it as
            // pending again, so the scheduled write includes it.
            for (const auto& [key, value] : it->second) map->set(key, value);
            kept_.erase(it);
            restored = true;
        }
        if (restored) scheduleWrite();
    }
    isUserDataLoad_ = true;
}

void UploadStateInfoCenter::clearUserData() {
    workingQueue_->async([this] {
        // Written before the reset, so only what fails to reach the disk goes into kept_. The
        // paths were fixed at load time, so this still writes the former user's files if another
        // user has signed in by now.
        writeChanged();
        uploaded_.reset(kept_);
        md5AssetUrl_.reset(kept_);
        fileIdMd5_.reset(kept_);
        isUserDataLoad_ = false;
    });
}

// Runs on the working queue. The first digest recorded for an asset stays; later calls for that
// asset change nothing.
void UploadStateInfoCenter::record(const std::string& assetUrl, std::int64_t fileId, const std::string& md5) {
    const auto assetId = Util::getAssetIdWihtUrl(assetUrl);
    if (!assetId || !uploaded_.file) return;
    if (!md5Of(uploaded_.entries.at(*assetId).asObject<UploadStateInfo>()).empty()) return;
    auto info = std::make_shared<UploadStateInfo>();
    info->md5 = md5;
    uploaded_.set(*assetId, platform::Value(info));
    // The first asset with a given content keeps the entry. If photos A and B share one MD5, both
    // count as uploaded, but the MD5 leads to A's URL.
    if (md5AssetUrl_.entries.at(md5).isNull())
        md5AssetUrl_.set(md5, platform::Value(std::make_shared<platform::ArchivedURL>(assetUrl)));
    const std::string fileKey = std::to_string(fileId);
    // Identifiers of 0 or below, such as the -1 an UploadObject starts with, get no entry.
    if (fileId > 0 && fileIdMd5_.entries.at(fileKey).isNull()) fileIdMd5_.set(fileKey, platform::Value(md5));
    // Written once for a run of photos instead of once a photo.
    scheduleWrite();
}

void UploadStateInfoCenter::scheduleWrite() {
    // The delay runs from the first change and later ones do not extend it: of 30 photos recorded
    // within it, the first schedules the write and the other 29 return here. A long run of uploads
    // is therefore still saved at intervals.
    if (std::exchange(writeScheduled_, true)) return;
    workingQueue_->after(kWriteDelay, [this] {
        writeScheduled_ = false;
        writeChanged();
    });
}

// Each map keeps its own pending changes, so a failed write of one file does not hold back the
// other two.
void UploadStateInfoCenter::writeChanged() {
    uploaded_.write();
    md5AssetUrl_.write();
    fileIdMd5_.write();
}

// With a digest at hand the upload is recorded directly. Without one, or with an empty one, the
// asset is looked up and its data hashed first, so the record appears later, or not at all if the
// lookup fails.
void UploadStateInfoCenter::setFinishUploadAssetUrl(const std::string& assetUrl, std::int64_t fileId,
                                                    std::optional<std::string> md5) {
    if (md5 && !md5->empty()) {
        workingQueue_->async([this, assetUrl, fileId, md5 = *md5] { record(assetUrl, fileId, md5); });
        return;
    }
    if (!Util::getAssetIdWihtUrl(assetUrl)) return;
    auto library = std::make_shared<platform::PhotoLibrary>();
    library->assetForURL(
        assetUrl,
        [this, library, assetUrl, fileId](std::shared_ptr<const platform::Asset> asset) {
            if (!asset) return;
            workingQueue_->async([this, asset, assetUrl, fileId] {
                const auto assetId = Util::getAssetIdWihtUrl(assetUrl);
                // Asked before the costly read, since the asset may have been recorded while the
                // lookup ran. The hashing occupies the serial queue, so lookups posted meanwhile
                // wait for it.
                if (!assetId || !md5Of(uploaded_.entries.at(*assetId).asObject<UploadStateInfo>()).empty()) return;
                ALAssetInputStream stream(asset);
                stream.open();
                const std::string md5 =
                    CmnFunc::inputStreamMD5([&stream](std::span<std::uint8_t> buffer) { return stream.read(buffer); });
                stream.close();
                // An empty digest is not stored, as it would read as "not uploaded" anyway.
                if (!md5.empty()) record(assetUrl, fileId, md5);
            });
        },
        [](const platform::Error&) {});
}

// Calls `result` on the working queue, not on the caller's thread. Because the queue is serial,
// the answer includes each upload whose digest was passed to setFinishUploadAssetUrl() before this
// call.
void UploadStateInfoCenter::checkAssetUrl(const std::string& assetUrl, std::function<void(bool)> result) {
    if (!result) return;
    workingQueue_->async([this, assetUrl, result] {
        const auto assetId = Util::getAssetIdWihtUrl(assetUrl);
        result(assetId && !md5Of(uploaded_.entries.at(*assetId).asObject<UploadStateInfo>()).empty());
    });
}

void UploadStateInfoCenter::checkAsset(const std::shared_ptr<const platform::Asset>& asset,
                                       std::function<void(bool)> result) {
    if (!result) return;
    const auto url = asset ? getUrlForAsset(*asset) : std::nullopt;
    // A null asset or one without a URL takes the same way with an empty text, so `result` is
    // still called, and on the same queue.
    checkAssetUrl(url.value_or(""), std::move(result));
}

// Maps cloud files back to local assets, by MD5 and by file identifier; files without a known
// asset are left out of both dictionaries. `result` runs on the working queue.
void UploadStateInfoCenter::getAssetUrlDictionary(
    const CAFileList& files, std::function<void(platform::Dictionary, platform::Dictionary)> result) {
    if (!result) return;
    workingQueue_->async([this, files, result] {
        platform::Dictionary byMd5, byFileId;
        for (const auto& file : files) {
            if (!file) continue;
            std::string md5 = file->md5;
            // A file listed without a digest is traced through its identifier: file 42 gives key
            // "42", whose stored MD5 then leads to the asset URL.
            if (md5.empty()) md5 = fileIdMd5_.entries.at(std::to_string(file->fileId)).toText();
            const auto url = md5AssetUrl_.entries.at(md5).asObject<platform::ArchivedURL>();
            if (md5.empty() || !url) continue;
            byMd5.set(md5, platform::Value(url->url));
            // Two files with the same content share one entry in byMd5 but have one each here.
            if (file->fileId >= 1) byFileId.set(std::to_string(file->fileId), platform::Value(url->url));
        }
        result(std::move(byMd5), std::move(byFileId));
    });
}

std::optional<std::string> UploadStateInfoCenter::getUrlForAsset(const platform::Asset& asset) {
    const auto urls = asset.representationURLs();
    // Of several representations the last one's URL is taken; an asset with none gives no URL.
    return urls.empty() ? std::nullopt : std::optional(urls.back());
}
