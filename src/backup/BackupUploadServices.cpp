#include "backup/BackupUploadServices.h"

#include <mutex>

#include "backup/AutoBackupUploadObject.h"
#include "backup/BackupUploadManager.h"
#include "backup/DeepSleepPreventerCenter.h"
#include "transfer/engine/UploadInterfaces.h"

namespace {

// The automatic backup queue as the user's uploads see it.
class AutoBackupFinishRecorder : public AutoBackupFinishInterface {
public:
    void addFinishFile(const std::shared_ptr<CARespFile>& file) override {
        AutoBackupUploadManager::instance()->addFinishFile(file);
    }
    void addFinishAssetUrl(const std::string& assetUrl) override {
        AutoBackupUploadManager::instance()->addFinishAssetUrl(assetUrl);
    }
    bool isTransfering() const override { return AutoBackupUploadManager::instance()->isTransfering(); }
};

}  // namespace

void installBackupUploadServices() {
    upload_services::setKeepAwake(DeepSleepPreventerCenter::instance());
    upload_services::setAutoBackupFinish(std::make_shared<AutoBackupFinishRecorder>());
    static std::once_flag hookOnce;
    std::call_once(hookOnce, [] { AutoBackupUploadObject::installUploadStateInfoHook(); });
}
