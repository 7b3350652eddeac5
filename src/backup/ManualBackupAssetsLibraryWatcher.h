// The photo-library watcher of manual backup: everything of AssetsLibraryWatcher, plus one
// enumeration at a time over every photo of the watched albums (cancellable), and lookups of an
// asset, of an asset with its album, and of the saved-photos album in a library instance of its
// own. Every callback comes on a library thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "backup/AssetsLibraryWatcher.h"

class ManualBackupAssetsLibraryWatcher : public AssetsLibraryWatcher {
public:
    using Asset = std::shared_ptr<const platform::Asset>;
    using Group = std::shared_ptr<const platform::AssetsGroup>;
    using EnumBlock = std::function<void(const Asset& asset, const Group& group)>;
    // Whether the enumeration was cancelled.
    using CompleteBlock = std::function<void(bool cancelled)>;

    static std::shared_ptr<ManualBackupAssetsLibraryWatcher> create();

    // Hands over every photo of the watched albums, then answers the completion once. A call made
    // while an enumeration runs waits for it to end and then starts; cancelling drops a waiting
    // call (its completion answers YES at once).
    void enumWatchGroupAssets(EnumBlock enumBlock, CompleteBlock complete);
    // Marks the running enumeration for stopping: each album stops at its next photo, and the last
    // one to stop answers the completion with YES. Nothing when none runs.
    void cancelEnumWatchGroupAssets();

    // Without a completion these do nothing. The asset (or album) is null when the library has none.
    void queryAsset(const std::string& assetUrl, std::function<void(Asset)> result);
    void queryInformationForAssetUrl(const std::string& assetUrl, const std::string& groupUrl,
                                     std::function<void(Asset, Group)> result);
    // The first album of type 16; null when the library fails or has none.
    void querySavedPhotosGroup(std::function<void(Group)> result);

    bool pendingEnumWatch() const;
    bool cancelEnumWatch() const;
    std::int64_t enumNum() const;
    const std::shared_ptr<platform::PhotoLibrary>& toolAssetsLibrary() const { return toolAssetsLibrary_; }

private:
    ManualBackupAssetsLibraryWatcher();
    struct Enumeration;
    struct Waiting {
        EnumBlock enumBlock;
        CompleteBlock complete;
    };

    void startEnumeration(EnumBlock enumBlock, CompleteBlock complete);
    void enumGroupUrl(const std::string& url, const std::shared_ptr<Enumeration>& run);
    // Under the lock: one album of the run finished; whether the run ended with it.
    bool finishAlbumLocked(const std::shared_ptr<Enumeration>& run);
    // Outside the lock: the run's completion, then the waiting call.
    void endRun(const std::shared_ptr<Enumeration>& run, bool cancelled);

    mutable std::recursive_mutex enumMutex_;
    bool pendingEnumWatch_ = false;
    bool cancelEnumWatch_ = false;
    std::int64_t enumNum_ = 0;
    std::optional<Waiting> waiting_;
    std::shared_ptr<platform::PhotoLibrary> toolAssetsLibrary_;
};
