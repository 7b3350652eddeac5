/*
 * Hands LocalThumbnailManager a lookup that finds the asset URL for a cloud file record by asking
 * UploadStateInfoCenter for two dictionaries, one searched by md5 and one by file id.
 */
#include "photos/service/LocalThumbnailAssets.h"

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "storage/LocalThumbnailManager.h"
#include "transfer/engine/UploadStateInfoCenter.h"

namespace {

std::optional<std::string> ltaText(const platform::Dictionary& urls, const std::string& key) {
    const platform::Value* value = urls.find(key);
    return value && value->isText() && !value->text().empty() ? std::optional(value->text()) : std::nullopt;
}

}  // namespace

void installLocalThumbnailAssetLookup() {
    LocalThumbnailManager::setAssetUrlLookup(
        [](const std::shared_ptr<CARespFile>& file, std::function<void(std::optional<std::string>)> result) {
            UploadStateInfoCenter::instance().getAssetUrlDictionary(
                {file}, [file, result](platform::Dictionary byMd5, platform::Dictionary byFileId) {
                    std::optional<std::string> url;
                    if (!file->md5.empty()) url = ltaText(byMd5, file->md5);
                    // The file id is tried when the md5 is empty or gave no usable text, so an md5
                    // match wins if both dictionaries hold an entry.
                    if (!url) url = ltaText(byFileId, std::to_string(file->fileId));
                    result(std::move(url));
                });
        });
}
