// A one-off reader of the assets of a list of albums: it looks the albums up, reads them when they
// hold more than 100 assets together, and calls back with every asset collected (without repeats)
// each time no album is being read any more. A scan asked for while one runs is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
struct Asset;
struct AssetsGroup;
class PhotoLibrary;
}  // namespace platform

class AssetsLibraryScanner : public std::enable_shared_from_this<AssetsLibraryScanner> {
public:
    using ScanResult = std::function<void(const std::vector<std::shared_ptr<const platform::Asset>>& assets)>;
    // Albums holding this many assets together or fewer are not read.
    static constexpr std::size_t kScanThreshold = 100;

    AssetsLibraryScanner();
    ~AssetsLibraryScanner();

    // Looks the albums up on the calling thread (blocking until the library answers), then reads them.
    void startScan(const std::vector<std::string>& groupUrls, ScanResult result);
    void stopScan();

    bool cancelScan() const;
    std::int64_t scanningNum() const;

private:
    void scanGroup(const platform::PhotoLibrary& scanLibrary, const std::shared_ptr<const platform::AssetsGroup>& group);
    void processScanResult();
    std::shared_ptr<const platform::PhotoLibrary> library();

    mutable std::recursive_mutex lock_;
    bool cancelScan_ = false;
    std::int64_t scanningNum_ = 0;
    std::shared_ptr<platform::PhotoLibrary> scanLib_;
    std::vector<std::shared_ptr<const platform::Asset>> scanAssets_;
    ScanResult onScanResult_;
};
