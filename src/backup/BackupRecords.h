// Small records the photo backup engine passes between its threads and stores: a photo of the
// manual backup lists, a library asset with its backup state, the argument of the upload queue's
// lookup, and holders that carry one completion callback through a call re-posted onto a worker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"

namespace platform {
struct Asset;
struct AssetsGroup;
}  // namespace platform

class AssetInfo;
class BackupUploadObjectInterface;

// An element of the manual backup list files. Archive keys: "assetUrl", then "groupUrl" (URLs).
class BackupPhotoInfo : public platform::ArchivableObject {
public:
    std::optional<std::string> assetUrl;
    std::optional<std::string> groupUrl;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// A library asset, its album and the status of its database record (0 not backed up, 1 backed up,
// 2 in progress).
struct BackupAssetInformation {
    std::shared_ptr<const platform::Asset> asset;
    std::shared_ptr<const platform::AssetsGroup> group;
    std::int64_t backupState = 0;
};

// The upload queue's answer to a lookup: at most one upload object, or none.
using BackupUploadObjectList = std::optional<std::vector<std::shared_ptr<BackupUploadObjectInterface>>>;

// The argument of the upload queue's lookup of a record's upload object; the lookup fills only
// `assetInfo` and `onResult`.
struct UploadTaskInfo {
    bool checkAuto = false;
    std::function<void(const BackupUploadObjectList&)> onResult;
    std::shared_ptr<const platform::Asset> asset;
    std::int64_t parentFolderId = 0;
    std::optional<std::string> fileURL;
    std::shared_ptr<AssetInfo> assetInfo;
};

// Holders of one completion callback each.
template <class Callback>
struct BackupBlockHolder {
    Callback block;
};

// The auto-backup service's progress answer: pending count, user-action state, checking flag and
// the last backup date.
using AutoBackupProgressBlock =
    std::function<void(std::int64_t pending, std::int64_t userState, bool checking, std::optional<platform::Date> lastDate)>;
struct AutoBackupBlock : BackupBlockHolder<AutoBackupProgressBlock> {};
struct AutoBackupBlockContainer : BackupBlockHolder<AutoBackupProgressBlock> {};
// The backup upload queue's list answers.
struct BackupUploadBlockContainer
    : BackupBlockHolder<std::function<void(const std::vector<std::shared_ptr<BackupUploadObjectInterface>>&)>> {};
