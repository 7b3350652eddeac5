/*
 * Remembers per user which file ids should go into the photo album, and writes kept-offline files
 * there on request. The marks live in a map guarded by the mutex; marking or cancelling rewrites
 * the whole plist before the lock is released. The map and its path belong to the user signed in
 * when they were read, so a change of user calls for reloadSaveDownloadPhotoInfos(). Album writes
 * use neither the map nor the lock: they fetch the file through the favourites cache on the main
 * queue.
 */
#include "transfer/engine/SaveDownloadPhotosManager.h"

#include <string_view>

#include "platform/device/photo_album_writer.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "storage/FavoritedFileCache.h"
#include "storage/Util.h"

// The same name is listed in readSavePhotoInfoDict() for reading the archive; keep the two alike.
CV_REGISTER_CLASS(SaveDownloadPhotoInfo, "SaveDownloadPhotoInfo", "NSObject");

namespace fs = platform::fs;

void SaveDownloadPhotoInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    // These keys must match those in initWithCoder, or stored marks are not read back.
    coder.encodeBool("shouldSave", shouldSave);
    coder.encodeBool("alreadySave", alreadySave);
}

bool SaveDownloadPhotoInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    shouldSave = coder.decodeBool("shouldSave");
    alreadySave = coder.decodeBool("alreadySave");
    return true;
}

SaveDownloadPhotosManager::SaveDownloadPhotosManager() { reloadSaveDownloadPhotoInfos(); }

const std::string& SaveDownloadPhotosManager::savePhotoInfosPath() {
    // Worked out once and kept, so it goes on naming the same user's folder until reset or reload
    // clears it.
    if (!savePhotoInfosPath_) {
        const std::string directory = fs::join(Util::currentUserAppDataDirectory(), "savePhotoInfos");
        fs::createDirectory(directory);
        savePhotoInfosPath_ = fs::join(directory, "savePhotoInfos.plist");
    }
    return *savePhotoInfosPath_;
}

std::optional<SaveDownloadPhotosManager::InfoMap> SaveDownloadPhotosManager::readSavePhotoInfoDict() {
    static const platform::ArchiveReading reading{{"SaveDownloadPhotoInfo"}, 1};
    const auto root = platform::KeyedUnarchiver::unarchiveFile(savePhotoInfosPath(), reading);
    // An absent map means no marks: queries answer false, and a cancel leaves the file alone.
    if (!root || !root->isDictionary()) return std::nullopt;
    InfoMap infos;
    // Keys are the file ids in decimal.
    for (const auto& [key, value] : root->dictionary()) {
        auto info = value.asObject<SaveDownloadPhotoInfo>();
        std::int64_t fileId = 0;
        try {
            // Throws for a key that is no number or doesn't fit 64 bits; that entry alone is
            // skipped.
            fileId = std::stoll(key);
        } catch (...) {
            continue;
        }
        // Null infos are left out, since shoudSavePhotoFileId() dereferences what it finds.
        if (info) infos[fileId] = std::move(info);
    }
    return infos;
}

void SaveDownloadPhotosManager::writeSavePhotoInfoDict() {
    // An absent map writes nothing, while an empty one writes an empty dictionary, so cancelling
    // the last mark does reach the disk.
    if (!savePhotoInfoDict_) return;
    platform::Dictionary root;
    for (const auto& [fileId, info] : *savePhotoInfoDict_) root.set(std::to_string(fileId), platform::Value(info));
    platform::KeyedArchiver::archiveToFile(savePhotoInfosPath(), platform::Value(std::move(root)));
}

void SaveDownloadPhotosManager::reset() {
    std::lock_guard lock(mutex_);
    savePhotoInfoDict_.reset();
    savePhotoInfosPath_.reset();
}

void SaveDownloadPhotosManager::reloadSaveDownloadPhotoInfos() {
    std::lock_guard lock(mutex_);
    // Must precede the read, or the previous user's file would be loaded again.
    savePhotoInfosPath_.reset();
    savePhotoInfoDict_ = readSavePhotoInfoDict();
}

bool SaveDownloadPhotosManager::shoudSavePhotoFileId(std::int64_t fileId) {
    std::optional<InfoMap> copy;
    {
        std::lock_guard lock(mutex_);
        copy = savePhotoInfoDict_;
    }
    if (!copy) return false;
    const auto found = copy->find(fileId);
    return found != copy->end() && found->second->shouldSave;
}

void SaveDownloadPhotosManager::markSavePhotoFileId(std::int64_t fileId) {
    std::lock_guard lock(mutex_);
    if (!savePhotoInfoDict_) savePhotoInfoDict_.emplace();
    // A new id gets a null pointer here, filled on the next line; a known id keeps its info and
    // its alreadySave value.
    auto& info = (*savePhotoInfoDict_)[fileId];
    if (!info) info = std::make_shared<SaveDownloadPhotoInfo>();
    info->shouldSave = true;
    writeSavePhotoInfoDict();
}

void SaveDownloadPhotosManager::cacnelSavePhotoFileId(std::int64_t fileId) {
    std::lock_guard lock(mutex_);
    if (!savePhotoInfoDict_) return;
    savePhotoInfoDict_->erase(fileId);
    writeSavePhotoInfoDict();
}

std::optional<platform::Data> SaveDownloadPhotosManager::dataFormFileId(std::int64_t fileId) {
    const auto path = FavoritedFileCache::currentCache().cachePathForFileId(fileId);
    if (!path || !fs::exists(*path)) return std::nullopt;
    return fs::readFile(*path);
}

void SaveDownloadPhotosManager::savePhotoFileId(std::int64_t fileId, Result result) {
    // The id and callback are captured by value because the caller may have returned before the
    // block runs.
    platform::DispatchQueue::main()->async([fileId, result = std::move(result)] {
        const auto bytes = dataFormFileId(fileId);
        if (!bytes) return;
        const platform::Image image = platform::Image::decode(*bytes);
        // The size test comes first so that the three-byte view never reaches past a shorter file.
        // Both "GIF87a" and "GIF89a" match.
        const bool gif = bytes->size() >= 3 && std::string_view(reinterpret_cast<const char*>(bytes->data()), 3) == "GIF";
        if (image && gif)
            platform::PhotoAlbumWriter::writeImageData(*bytes, result);   // unchanged, so the animation survives
        else if (image)
            platform::PhotoAlbumWriter::writeImage(image, image.orientation(), result);
        else if (result)
            result(std::nullopt, platform::Error{platform::kAssetsLibraryErrorDomain, -3302, {}});
    });
}
