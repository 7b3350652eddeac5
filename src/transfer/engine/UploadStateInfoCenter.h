// The per-user record of uploaded photo-library assets: asset id -> MD5, MD5 -> asset URL, cloud
// file id -> MD5, each kept as a keyed archive in "uploadedCache" under the user's data directory.
// All work runs in call order on the serial queue "UploadStateInfoCenterQueue"; result blocks run there.
// A change reaches its file within kWriteDelay seconds (one write for every change made meanwhile), and
// at once when the user signs out or the app enters the background (before it ends when it
// terminates); what a refused write leaves
// is kept through the sign-out and written when the user signs in again. A write appends the entries
// changed to the file's journal, and archives the whole map only once the journal is a few times
// the archive's size, so that recording n uploads writes O(n) bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAListTasks.h"
#include "platform/foundation/keyed_archive.h"
#include "storage/JournaledDictionary.h"

namespace platform {
class DispatchQueue;
struct Asset;
}  // namespace platform

// One uploaded asset: the MD5 it was uploaded under (key "md5").
class UploadStateInfo : public platform::ArchivableObject {
public:
    std::string md5;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class UploadStateInfoCenter {
public:
    static UploadStateInfoCenter& instance();

    void initUserData();
    void clearUserData();
    // Without an MD5 the asset is read and hashed first.
    void setFinishUploadAssetUrl(const std::string& assetUrl, std::int64_t fileId, std::optional<std::string> md5);
    void checkAssetUrl(const std::string& assetUrl, std::function<void(bool)> result);
    void checkAsset(const std::shared_ptr<const platform::Asset>& asset, std::function<void(bool)> result);
    // (MD5 -> asset URL, file id text -> asset URL) for the records whose MD5 has an asset.
    void getAssetUrlDictionary(const CAFileList& files,
                               std::function<void(platform::Dictionary, platform::Dictionary)> result);
    static std::optional<std::string> getUrlForAsset(const platform::Asset& asset);

    static constexpr double kWriteDelay = 5.0;

private:
    UploadStateInfoCenter();
    void record(const std::string& assetUrl, std::int64_t fileId, const std::string& md5);
    void loadUserData();
    // On the queue: a write of what changed, kWriteDelay from the first change not yet written.
    void scheduleWrite();
    // On the queue: writes the maps changed since their last write.
    void writeChanged();

    // A map, its file, and its entries changed since that file's last write.
    struct StoredMap {
        std::optional<JournaledDictionary> file;
        platform::Dictionary entries, changes;
        // The values are plain, or objects of the class named.
        void load(const std::string& path, const char* objectClass);
        void set(const std::string& key, platform::Value value);
        void write();
        // Drops the map; changes its file refused stay in `kept`, for that file's next load.
        void reset(std::map<std::string, platform::Dictionary>& kept);
    };

    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    // Touched on the queue only.
    bool isUserDataLoad_ = false;
    StoredMap uploaded_, md5AssetUrl_, fileIdMd5_;
    // By file: changes a write refused before the user signed out, written once that user is back.
    std::map<std::string, platform::Dictionary> kept_;
    bool writeScheduled_ = false;
    std::shared_ptr<void> backgroundObserver_, terminateObserver_;
};
