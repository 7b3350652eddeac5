#include "backup/AutoBackupUploadObject.h"

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "backup/BackupUploadManager.h"
#include "platform/foundation/keyed_archive.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadStateInfoCenter.h"
#include "transfer/hub/TransferListManager.h"

CV_REGISTER_CLASS(AutoBackupUploadObject, "AutoBackupUploadObject", "UploadObject");

namespace {

constexpr std::int64_t kFileAlreadyExists = 1000;
constexpr std::int64_t kHttpGone = 410;

}  // namespace

std::shared_ptr<AutoBackupUploadObject> AutoBackupUploadObject::initWithAsset(
    const std::shared_ptr<const platform::Asset>& asset, const std::optional<std::string>& groupUrl,
    std::shared_ptr<UploadObjectDelegate> delegate) {
    auto task = std::make_shared<AutoBackupUploadObject>();
    task->setUpWithAsset(asset, std::move(delegate), false);
    task->parentUrl_ = groupUrl;
    task->upAsset_ = asset;
    return task;
}

std::shared_ptr<AutoBackupUploadObject> AutoBackupUploadObject::initWithNode(
    const platform::XmlNode& node, std::shared_ptr<UploadObjectDelegate> delegate) {
    auto task = std::make_shared<AutoBackupUploadObject>();
    return task->loadNode(node, std::move(delegate)) ? task : nullptr;
}

platform::Interceptors::Id AutoBackupUploadObject::installUploadStateInfoHook() {
    using Signature = bool(AutoBackupUploadObject&, platform::KeyedUnarchiver&);
    return platform::Interceptors::install<Signature>(
        "AutoBackupUploadObject", "AutoBackupUploadObject::initWithCoder",
        platform::Interceptors::Scope::ClassAndSubclasses,
        [](AutoBackupUploadObject& self, platform::KeyedUnarchiver& coder,
           const platform::Interceptors::Next<Signature>& next) {
            if (!next(self, coder)) return false;
            if (self.UploadObject::state() == UploadObject::Finished)
                if (const auto url = self.UploadObject::fileURL()) {
                    const auto md5 = self.sHash();
                    UploadStateInfoCenter::instance().setFinishUploadAssetUrl(
                        *url, 0, md5 && !md5->empty() ? md5 : std::nullopt);
                }
            return true;
        });
}

std::shared_ptr<AutoBackupUploadObject> AutoBackupUploadObject::self() {
    return std::static_pointer_cast<AutoBackupUploadObject>(shared_from_this());
}

std::optional<std::string> AutoBackupUploadObject::parentUrl() const {
    std::lock_guard lock(fieldsLock_);
    return parentUrl_;
}

std::optional<std::string> AutoBackupUploadObject::sHash() const {
    std::lock_guard lock(fieldsLock_);
    return sHash_;
}

std::shared_ptr<AutoBackupTask> AutoBackupUploadObject::contextData() const {
    std::lock_guard lock(fieldsLock_);
    return contextData_.lock();
}

void AutoBackupUploadObject::setContextData(const std::shared_ptr<AutoBackupTask>& task) {
    std::lock_guard lock(fieldsLock_);
    contextData_ = task;
}

std::optional<CloudAPIError> AutoBackupUploadObject::discardError() const {
    std::lock_guard lock(fieldsLock_);
    return discardError_;
}

std::shared_ptr<const platform::Asset> AutoBackupUploadObject::getUploadAsset() const {
    std::lock_guard lock(fieldsLock_);
    return upAsset_;
}

void AutoBackupUploadObject::setUpAsset(std::shared_ptr<const platform::Asset> asset) {
    std::lock_guard lock(fieldsLock_);
    upAsset_ = std::move(asset);
}

// --- Hooks of the upload task.

std::string AutoBackupUploadObject::genHashWithStream(platform::InputStream& stream) {
    const std::string md5 = UploadObject::genHashWithStream(stream);
    {
        std::lock_guard lock(fieldsLock_);
        sHash_ = md5;
    }
    if (const auto queue = std::dynamic_pointer_cast<BackupUploadManager>(delegate())) queue->objectHashed(self());
    return md5;
}

bool AutoBackupUploadObject::treateAsFininishError(const CloudAPIError& error) { return error.code == kFileAlreadyExists; }

void AutoBackupUploadObject::processError(const CloudAPIError& error, CloudAPITask* task) {
    // The service refused the upload for good: no retry.
    if (task && task->getLastStatusCode() == kHttpGone && !treateAsFininishError(error)) {
        setState(Failed);
        processDiscardError(error);
        return;
    }
    UploadObject::processError(error, task);
}

void AutoBackupUploadObject::processDiscardError(const CloudAPIError& error) {
    {
        std::lock_guard lock(fieldsLock_);
        discardError_ = error;
    }
    if (auto owner = delegate()) owner->UploadError(shared_from_this());
}

void AutoBackupUploadObject::processFinishFile(const std::shared_ptr<CARespFile>& file) {
    const auto url = UploadObject::fileURL();
    for (const auto& queue : {std::static_pointer_cast<BackupUploadManager>(AutoBackupUploadManager::instance()),
                              std::static_pointer_cast<BackupUploadManager>(ManualBackupUploadManager::instance())}) {
        if (file) queue->addFinishFile(file);
        if (url) queue->addFinishAssetUrl(*url);
    }
}

void AutoBackupUploadObject::processAssetNotFound() {
    AutoBackupUploadManager::instance()->RemoveUpload(shared_from_this());
    ManualBackupUploadManager::instance()->RemoveUpload(shared_from_this());
}

bool AutoBackupUploadObject::checkRunningRepeat() {
    const auto url = UploadObject::fileURL();
    const auto userQueue = TransferListManager::instance().uploadManager();
    return url && userQueue && userQueue->transferingPhotoAssetUrl(*url);
}

void AutoBackupUploadObject::finishWithBackupObject(const std::shared_ptr<BackupUploadObjectInterface>& finished) {
    const auto twin = std::dynamic_pointer_cast<AutoBackupUploadObject>(finished);
    if (!twin || twin.get() == this) return;
    StopUpload();
    adoptOutcomeOf(*twin);
    {
        const auto hash = twin->sHash();
        const auto error = twin->discardError();
        std::lock_guard lock(fieldsLock_);
        sHash_ = hash;
        discardError_ = error;
    }
    processFinishFile(twin->finishedFile());
    performDelegate(&UploadObjectDelegate::UploadFinish, Finished);
}

// --- Archive.

void AutoBackupUploadObject::encodeWithCoder(platform::KeyedArchiver& coder) const {
    UploadObject::encodeWithCoder(coder);
    std::lock_guard lock(fieldsLock_);
    if (parentUrl_)
        coder.encodeObject("parentURL", std::make_shared<platform::ArchivedURL>(*parentUrl_));
    else
        coder.encodeValue("parentURL", platform::Value());
    if (sHash_)
        coder.encodeText("fileHash", *sHash_);
    else
        coder.encodeValue("fileHash", platform::Value());
}

bool AutoBackupUploadObject::initWithCoder(platform::KeyedUnarchiver& coder) {
    return platform::Interceptors::run<bool(AutoBackupUploadObject&, platform::KeyedUnarchiver&)>(
        className(), "AutoBackupUploadObject::initWithCoder",
        [](AutoBackupUploadObject& self, platform::KeyedUnarchiver& in) {
            if (!self.UploadObject::initWithCoder(in)) return false;
            std::lock_guard lock(self.fieldsLock_);
            self.parentUrl_.reset();
            if (const auto url = in.decodeObject<platform::ArchivedURL>("parentURL")) self.parentUrl_ = url->url;
            self.sHash_ = in.decodeText("fileHash");
            self.contextData_.reset();
            self.discardError_.reset();
            self.upAsset_.reset();
            return !in.failed();
        },
        *this, coder);
}
