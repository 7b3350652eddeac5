#include "backup/ManualBackupAssetsLibraryWatcher.h"

#include <utility>
#include <vector>

#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"

// One enumeration: its callbacks.
struct ManualBackupAssetsLibraryWatcher::Enumeration {
    EnumBlock enumBlock;
    CompleteBlock complete;
};

namespace {

// One album of an enumeration: stopped by a cancellation (its end, if the library still reports
// it, is not counted again).
struct ManualEnumAlbum {
    bool stopped = false;
    bool finished = false;
};

}  // namespace

std::shared_ptr<ManualBackupAssetsLibraryWatcher> ManualBackupAssetsLibraryWatcher::create() {
    return std::shared_ptr<ManualBackupAssetsLibraryWatcher>(new ManualBackupAssetsLibraryWatcher());
}

ManualBackupAssetsLibraryWatcher::ManualBackupAssetsLibraryWatcher()
    : toolAssetsLibrary_(std::make_shared<platform::PhotoLibrary>()) {}

bool ManualBackupAssetsLibraryWatcher::pendingEnumWatch() const {
    std::lock_guard lock(enumMutex_);
    return pendingEnumWatch_;
}

bool ManualBackupAssetsLibraryWatcher::cancelEnumWatch() const {
    std::lock_guard lock(enumMutex_);
    return cancelEnumWatch_;
}

std::int64_t ManualBackupAssetsLibraryWatcher::enumNum() const {
    std::lock_guard lock(enumMutex_);
    return enumNum_;
}

void ManualBackupAssetsLibraryWatcher::enumWatchGroupAssets(EnumBlock enumBlock, CompleteBlock complete) {
    std::optional<Waiting> dropped;
    {
        std::lock_guard lock(enumMutex_);
        if (pendingEnumWatch_) {
            // Waits for the running enumeration; a call that waited already gives way.
            dropped = std::exchange(waiting_, Waiting{std::move(enumBlock), std::move(complete)});
        } else {
            pendingEnumWatch_ = true;
        }
    }
    if (dropped) {
        if (dropped->complete) dropped->complete(true);
        return;
    }
    startEnumeration(std::move(enumBlock), std::move(complete));
}

void ManualBackupAssetsLibraryWatcher::cancelEnumWatchGroupAssets() {
    std::optional<Waiting> dropped;
    {
        std::lock_guard lock(enumMutex_);
        if (!pendingEnumWatch_) return;
        cancelEnumWatch_ = true;
        dropped = std::exchange(waiting_, std::nullopt);
    }
    if (dropped && dropped->complete) dropped->complete(true);
}

void ManualBackupAssetsLibraryWatcher::startEnumeration(EnumBlock enumBlock, CompleteBlock complete) {
    const auto run = std::make_shared<Enumeration>(Enumeration{std::move(enumBlock), std::move(complete)});
    const std::vector<std::string> groups = assetsGroups();
    if (groups.empty()) {
        {
            std::lock_guard lock(enumMutex_);
            enumNum_ = 0;
            pendingEnumWatch_ = false;
            cancelEnumWatch_ = false;
        }
        endRun(run, false);
        return;
    }
    {
        std::lock_guard lock(enumMutex_);
        enumNum_ = static_cast<std::int64_t>(groups.size());
    }
    for (const auto& url : groups) enumGroupUrl(url, run);
}

bool ManualBackupAssetsLibraryWatcher::finishAlbumLocked(const std::shared_ptr<Enumeration>&) {
    if (--enumNum_ > 0) return false;
    enumNum_ = 0;
    pendingEnumWatch_ = false;
    cancelEnumWatch_ = false;
    return true;
}

void ManualBackupAssetsLibraryWatcher::endRun(const std::shared_ptr<Enumeration>& run, bool cancelled) {
    if (run->complete) run->complete(cancelled);
    std::optional<Waiting> next;
    {
        std::lock_guard lock(enumMutex_);
        if (!pendingEnumWatch_ && waiting_) {
            next = std::exchange(waiting_, std::nullopt);
            pendingEnumWatch_ = true;
        }
    }
    if (next) startEnumeration(std::move(next->enumBlock), std::move(next->complete));
}

void ManualBackupAssetsLibraryWatcher::enumGroupUrl(const std::string& url, const std::shared_ptr<Enumeration>& run) {
    const auto album = std::make_shared<ManualEnumAlbum>();
    const std::weak_ptr<AssetsLibraryWatcher> weakBase = weak_from_this();
    // Counts the album as finished once (a failure, no album, or the end of its photos).
    const auto finish = [weakBase, run, album] {
        const auto self = std::static_pointer_cast<ManualBackupAssetsLibraryWatcher>(weakBase.lock());
        if (!self) return;
        bool ended = false;
        {
            std::lock_guard lock(self->enumMutex_);
            if (album->stopped || album->finished) return;
            album->finished = true;
            ended = self->finishAlbumLocked(run);
        }
        if (ended) self->endRun(run, false);
    };
    const auto library = assetsLibrary();
    library->groupForURL(
        url,
        [weakBase, run, album, finish, library](std::shared_ptr<const platform::AssetsGroup> group) {
            if (!group) {
                finish();
                return;
            }
            library->enumerateAssets(
                group,
                [weakBase, run, album, finish, group](std::shared_ptr<const platform::Asset> asset, std::size_t, bool* stop) {
                    const auto self = std::static_pointer_cast<ManualBackupAssetsLibraryWatcher>(weakBase.lock());
                    if (!self) {
                        *stop = true;
                        return;
                    }
                    if (!asset) {
                        finish();
                        return;
                    }
                    bool ended = false;
                    {
                        std::lock_guard lock(self->enumMutex_);
                        if (album->stopped || album->finished) {
                            *stop = true;
                            return;
                        }
                        if (self->cancelEnumWatch_) {
                            album->stopped = true;
                            *stop = true;
                            ended = self->finishAlbumLocked(run);
                        }
                    }
                    if (ended) {
                        self->endRun(run, true);
                        return;
                    }
                    if (run->enumBlock) run->enumBlock(asset, group);
                },
                [finish](const platform::Error&) { finish(); });
        },
        [finish](const platform::Error&) { finish(); });
}

void ManualBackupAssetsLibraryWatcher::queryAsset(const std::string& assetUrl, std::function<void(Asset)> result) {
    if (!result) return;
    toolAssetsLibrary_->assetForURL(
        assetUrl, [result](std::shared_ptr<const platform::Asset> asset) { result(std::move(asset)); },
        [result](const platform::Error&) { result(nullptr); });
}

void ManualBackupAssetsLibraryWatcher::queryInformationForAssetUrl(const std::string& assetUrl, const std::string& groupUrl,
                                                                   std::function<void(Asset, Group)> result) {
    if (!result) return;
    const std::weak_ptr<AssetsLibraryWatcher> weakBase = weak_from_this();
    // The asset lookup follows on the main queue, with or without the album.
    const auto lookUpAsset = [weakBase, assetUrl, result](Group group) {
        platform::DispatchQueue::main()->async([weakBase, assetUrl, result, group] {
            const auto self = std::static_pointer_cast<ManualBackupAssetsLibraryWatcher>(weakBase.lock());
            if (!self) return;
            self->queryAsset(assetUrl, [result, group](Asset asset) { result(std::move(asset), group); });
        });
    };
    toolAssetsLibrary_->groupForURL(
        groupUrl, [lookUpAsset](std::shared_ptr<const platform::AssetsGroup> group) { lookUpAsset(std::move(group)); },
        [lookUpAsset](const platform::Error&) { lookUpAsset(nullptr); });
}

void ManualBackupAssetsLibraryWatcher::querySavedPhotosGroup(std::function<void(Group)> result) {
    if (!result) return;
    const auto answered = std::make_shared<bool>(false);
    toolAssetsLibrary_->enumerateGroupsWithTypes(
        platform::AssetsGroup::SavedPhotos,
        [result, answered](std::shared_ptr<const platform::AssetsGroup> group, bool* stop) {
            if (*answered) return;
            if (!group) {
                // The end without a saved-photos album.
                *answered = true;
                result(nullptr);
                return;
            }
            if (group->type != platform::AssetsGroup::SavedPhotos) return;
            *answered = true;
            *stop = true;
            result(std::move(group));
        },
        [result, answered](const platform::Error&) {
            if (*answered) return;
            *answered = true;
            result(nullptr);
        });
}
