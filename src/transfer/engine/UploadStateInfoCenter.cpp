#include "transfer/engine/UploadStateInfoCenter.h"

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

platform::Dictionary readMap(const std::string& path) {
    // Entries are kept one by one: a damaged one does not cost the others.
    static const platform::ArchiveReading reading{{"UploadStateInfo"}, 1};
    const auto value = platform::KeyedUnarchiver::unarchiveFile(path, reading);
    return value && value->isDictionary() ? value->dictionary() : platform::Dictionary{};
}

std::string md5Of(const std::shared_ptr<UploadStateInfo>& info) { return info ? info->md5 : std::string(); }

}  // namespace

UploadStateInfoCenter& UploadStateInfoCenter::instance() {
    static auto* center = new UploadStateInfoCenter;
    return *center;
}

UploadStateInfoCenter::UploadStateInfoCenter() : workingQueue_(platform::DispatchQueue::serial("UploadStateInfoCenterQueue")) {
    initUserData();
    backgroundObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kApplicationDidEnterBackgroundNotification, nullptr,
        [this](const platform::Notification&) { workingQueue_->async([this] { writeChanged(); }); });
}

void UploadStateInfoCenter::initUserData() {
    workingQueue_->async([this] { loadUserData(); });
}

void UploadStateInfoCenter::loadUserData() {
    if (isUserDataLoad_) return;
    if (Util::userTag()) {
        uploadedPath_ = Util::getUserDirectory("uploadedCache", "uploadedList.plist");
        md5AssetUrlPath_ = Util::getUserDirectory("uploadedCache", "md5AssetUrlList.plist");
        fileIdMd5Path_ = Util::getUserDirectory("uploadedCache", "fileIdMd5List.plist");
        uploadedDict_ = readMap(uploadedPath_);
        md5AssetUrlDict_ = readMap(md5AssetUrlPath_);
        fileIdMd5Dict_ = readMap(fileIdMd5Path_);
    }
    isUserDataLoad_ = true;
}

void UploadStateInfoCenter::clearUserData() {
    workingQueue_->async([this] {
        writeChanged();
        uploadedDict_ = {};
        md5AssetUrlDict_ = {};
        fileIdMd5Dict_ = {};
        uploadedPath_.clear();
        md5AssetUrlPath_.clear();
        fileIdMd5Path_.clear();
        isUserDataLoad_ = false;
    });
}

void UploadStateInfoCenter::record(const std::string& assetUrl, std::int64_t fileId, const std::string& md5) {
    const auto assetId = Util::getAssetIdWihtUrl(assetUrl);
    if (!assetId || uploadedPath_.empty()) return;
    if (!md5Of(uploadedDict_.at(*assetId).asObject<UploadStateInfo>()).empty()) return;
    auto info = std::make_shared<UploadStateInfo>();
    info->md5 = md5;
    uploadedDict_.set(*assetId, platform::Value(info));
    uploadedChanged_ = true;
    if (md5AssetUrlDict_.at(md5).isNull()) {
        md5AssetUrlDict_.set(md5, platform::Value(std::make_shared<platform::ArchivedURL>(assetUrl)));
        md5AssetUrlChanged_ = true;
    }
    const std::string fileKey = std::to_string(fileId);
    if (fileId > 0 && fileIdMd5Dict_.at(fileKey).isNull()) {
        fileIdMd5Dict_.set(fileKey, platform::Value(md5));
        fileIdMd5Changed_ = true;
    }
    // Each map is archived whole: written once for a run of photos instead of once a photo.
    scheduleWrite();
}

void UploadStateInfoCenter::scheduleWrite() {
    if (std::exchange(writeScheduled_, true)) return;
    workingQueue_->after(kWriteDelay, [this] {
        writeScheduled_ = false;
        writeChanged();
    });
}

void UploadStateInfoCenter::writeChanged() {
    if (std::exchange(uploadedChanged_, false))
        platform::KeyedArchiver::archiveToFile(uploadedPath_, platform::Value(uploadedDict_));
    if (std::exchange(md5AssetUrlChanged_, false))
        platform::KeyedArchiver::archiveToFile(md5AssetUrlPath_, platform::Value(md5AssetUrlDict_));
    if (std::exchange(fileIdMd5Changed_, false))
        platform::KeyedArchiver::archiveToFile(fileIdMd5Path_, platform::Value(fileIdMd5Dict_));
}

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
                if (!assetId || !md5Of(uploadedDict_.at(*assetId).asObject<UploadStateInfo>()).empty()) return;
                ALAssetInputStream stream(asset);
                stream.open();
                const std::string md5 =
                    CmnFunc::inputStreamMD5([&stream](std::span<std::uint8_t> buffer) { return stream.read(buffer); });
                stream.close();
                if (!md5.empty()) record(assetUrl, fileId, md5);
            });
        },
        [](const platform::Error&) {});
}

void UploadStateInfoCenter::checkAssetUrl(const std::string& assetUrl, std::function<void(bool)> result) {
    if (!result) return;
    workingQueue_->async([this, assetUrl, result] {
        const auto assetId = Util::getAssetIdWihtUrl(assetUrl);
        result(assetId && !md5Of(uploadedDict_.at(*assetId).asObject<UploadStateInfo>()).empty());
    });
}

void UploadStateInfoCenter::checkAsset(const std::shared_ptr<const platform::Asset>& asset,
                                       std::function<void(bool)> result) {
    if (!result) return;
    const auto url = asset ? getUrlForAsset(*asset) : std::nullopt;
    checkAssetUrl(url.value_or(""), std::move(result));
}

void UploadStateInfoCenter::getAssetUrlDictionary(
    const CAFileList& files, std::function<void(platform::Dictionary, platform::Dictionary)> result) {
    if (!result) return;
    workingQueue_->async([this, files, result] {
        platform::Dictionary byMd5, byFileId;
        for (const auto& file : files) {
            if (!file) continue;
            std::string md5 = file->md5;
            if (md5.empty()) md5 = fileIdMd5Dict_.at(std::to_string(file->fileId)).toText();
            const auto url = md5AssetUrlDict_.at(md5).asObject<platform::ArchivedURL>();
            if (md5.empty() || !url) continue;
            byMd5.set(md5, platform::Value(url->url));
            if (file->fileId >= 1) byFileId.set(std::to_string(file->fileId), platform::Value(url->url));
        }
        result(std::move(byMd5), std::move(byFileId));
    });
}

std::optional<std::string> UploadStateInfoCenter::getUrlForAsset(const platform::Asset& asset) {
    const auto urls = asset.representationURLs();
    return urls.empty() ? std::nullopt : std::optional(urls.back());
}
