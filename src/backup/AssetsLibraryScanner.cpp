#include "backup/AssetsLibraryScanner.h"

#include <algorithm>

#include "platform/device/photo_library.h"
#include "storage/Util.h"

AssetsLibraryScanner::AssetsLibraryScanner() : scanLib_(std::make_shared<platform::PhotoLibrary>()) {}

AssetsLibraryScanner::~AssetsLibraryScanner() = default;

std::shared_ptr<const platform::PhotoLibrary> AssetsLibraryScanner::library() {
    // The device's library may have been set after the scanner was made.
    if (scanLib_->folder() != platform::PhotoLibrary::deviceFolder()) scanLib_ = std::make_shared<platform::PhotoLibrary>();
    return scanLib_;
}

bool AssetsLibraryScanner::cancelScan() const {
    std::lock_guard lock(lock_);
    return cancelScan_;
}

std::int64_t AssetsLibraryScanner::scanningNum() const {
    std::lock_guard lock(lock_);
    return scanningNum_;
}

void AssetsLibraryScanner::startScan(const std::vector<std::string>& groupUrls, ScanResult result) {
    std::shared_ptr<const platform::PhotoLibrary> scanLibrary;
    {
        std::lock_guard lock(lock_);
        if (scanningNum_ >= 1) return;
        cancelScan_ = false;
        scanAssets_.clear();
        onScanResult_ = std::move(result);
        scanLibrary = library();
    }
    std::vector<std::shared_ptr<const platform::AssetsGroup>> groups;
    std::size_t total = 0;
    for (const auto& url : groupUrls) {
        if (auto group = Util::groupForURL(url, scanLibrary.get())) {
            total += group->assets.size();
            groups.push_back(std::move(group));
        }
    }
    if (total <= kScanThreshold) return;
    {
        // Every album counts as being read before the first is read, so the result comes once,
        // with the assets of all of them.
        std::lock_guard lock(lock_);
        if (cancelScan_) return;
        scanningNum_ += static_cast<std::int64_t>(groups.size());
    }
    for (const auto& group : groups) scanGroup(*scanLibrary, group);
}

void AssetsLibraryScanner::stopScan() {
    std::lock_guard lock(lock_);
    if (scanningNum_ > 0) cancelScan_ = true;
}

void AssetsLibraryScanner::scanGroup(const platform::PhotoLibrary& scanLibrary,
                                     const std::shared_ptr<const platform::AssetsGroup>& group) {
    auto weak = weak_from_this();
    // Lowers the count of albums being read; a stopped scan forgets what it collected once none is.
    auto albumEnded = [](AssetsLibraryScanner& self) {
        if (self.scanningNum_ >= 1) --self.scanningNum_;
        if (self.cancelScan_ && self.scanningNum_ == 0) {
            self.scanAssets_.clear();
            self.cancelScan_ = false;
            return false;
        }
        return !self.cancelScan_;
    };
    scanLibrary.enumerateAssets(
        group,
        [weak, albumEnded](std::shared_ptr<const platform::Asset> asset, std::size_t, bool* stop) {
            auto self = weak.lock();
            if (!self) {
                *stop = true;
                return;
            }
            {
                std::lock_guard lock(self->lock_);
                if (asset && self->cancelScan_) {
                    *stop = true;   // the library still reports the album's end
                    return;
                }
                if (asset) {
                    const bool known = std::any_of(self->scanAssets_.begin(), self->scanAssets_.end(),
                                                   [&](const auto& seen) { return seen->url == asset->url; });
                    if (!known) self->scanAssets_.push_back(std::move(asset));
                    return;
                }
                if (!albumEnded(*self)) return;
            }
            self->processScanResult();
        },
        [weak, albumEnded](const platform::Error&) {
            // An album that cannot be read ends at once.
            auto self = weak.lock();
            if (!self) return;
            {
                std::lock_guard lock(self->lock_);
                if (!albumEnded(*self)) return;
            }
            self->processScanResult();
        });
}

void AssetsLibraryScanner::processScanResult() {
    std::lock_guard lock(lock_);
    if (scanningNum_ != 0) return;
    if (onScanResult_) onScanResult_(scanAssets_);
    cancelScan_ = false;
}
