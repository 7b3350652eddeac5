/*
 * Wraps operations of the app's screens, managers and players so that a use of a feature is
 * reported as it happens. installReportHooks runs one function per feature area; each installs its
 * rows through hook or classHook, which keep the names and ids that installedReportHooks and
 * removeReportHooks work from. A wrapper receives the wrapped call's arguments plus next, the rest
 * of the call, and must run next exactly once and hand back its result, or the feature itself
 * would stop working. Reports leave by three ways: named events to ReportManager, action codes to
 * DataReportManager, and typed records to the reporters of UserActionReportCenter.
 */
#include "report/hooks/ReportHooks.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "CloudAPI/Classes/APIUtil.h"
#include "discovery/screens/SquareViewController.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "CmnLib/Swizzle.h"
#include "backup/screens/PhotoBackUpViewController.h"
#include "backup/screens/PickImageUpload.h"
#include "backup/screens/UploadAssetListWorkerViewController.h"
#include "contacts/screens/BackupViewController.h"
#include "files/BatchSaveFileProcessor.h"
#include "files/FileOper.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/screens/list/GroupSpaceListWorkerViewController.h"
#include "groupspace/screens/list/GroupSpacesViewController.h"
#include "groupspace/screens/info/GroupSpaceInfoController.h"
#include "media/AudioPlayer.h"
#include "media/MoviePlayer.h"
#include "files/FileSystemManager.h"
#include "files/screens/FileSearchListWorkerViewController.h"
#include "account/screens/LoginViewController.h"
#include "photos/albums/AlbumDetailViewController.h"
#include "photos/albums/AlbumListViewController.h"
#include "photos/albums/UploadToAlbumOperToolController.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/timeline/AlbumSortDayListWorkerViewController.h"
#include "photos/albums/UnknownPhotoViewController.h"
#include "platform/device/device.h"
#include "platform/foundation/date.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/switch.h"
#include "platform/ui/view_controller.h"
#include "report/ActionReporters.h"
#include "report/DataReportManager.h"
#include "report/ReportManager.h"
#include "report/UserActionReport.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAUserActionTasks.h"
#include "share/screens/QrCodeScanManager.h"
#include "share/screens/ShareMainViewController.h"
#include "files/screens/PathPickerViewController.h"
#include "platform/foundation/run_loop.h"
#include "storage/FileSystemHelper.h"
#include "storage/FileSystemHelperNotifications.h"
#include "files/screens/PickerWorkerCloud.h"
#include "groupspace/MoveFileToGroupManager.h"
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"
#include "share/screens/MyShareViewController.h"
#include "share/screens/ReceiveShareListWorkerViewController.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "shell/MainViewController_iPad.h"
#include "shell/TabMainViewController.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/QosCenter.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/MediaOpenManager.h"
#include "transfer/screens/TransferListContainerViewController.h"
#include "viewers/CloudPhotoBrowserVariants.h"
#include "viewers/PreviewDocumentController.h"
#include "viewers/QQBrowerPreview.h"
#include "media/screens/MediaPlayManager.h"
#include "media/screens/MediaPlayerViewController.h"
#include "media/screens/MoviePlayerViewController.h"
#include "CloudAPI/Classes/CAPreviewTasks.h"
#include "viewers/WPSFilePreview.h"
#include "security/screens/SecurityFileListWorkerViewController.h"
#include "security/screens/SecurityInputController.h"
#include "CloudAPI/Classes/CAMessageTasks.h"
#include "discovery/screens/MessageListBlocks.h"
#include "discovery/screens/MessageSortViewController.h"
#include "discovery/screens/PushMessageManager.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "settings/screens/InAppSetting.h"
#include "settings/screens/UpgradeAlert.h"

namespace {

using platform::ui::ViewController;

// True from the start of an installation until removeReportHooks has emptied the lists. It is
// atomic because installReportHooks tests and sets it in one step without taking namesMutex.
std::atomic<bool> installedOnce{false};
// Guards the two lists below. It is not recursive, so code that holds it must not call hook,
// classHook or installedReportHooks.
std::mutex namesMutex;
// One entry per installed row, in order of installation: the class name, a space, then the
// operation. A row whose operation was not found has no entry, so this list shows what is really
// wrapped.
std::vector<std::string> installedNames;
// The ids needed to undo the rows. Each is pushed together with its name under one lock, so both
// lists have the same length and order.
std::vector<platform::Interceptors::Id> installedIds;

// The platform's screen points that the load and appearance rows wrap.
CV_DECLARE_METHODS("UIViewController::viewDidLoad", "UIViewController::viewWillAppear");

// Installs one wrapper on an operation that has a receiver, which arrives as the wrapper's first
// argument. Signature is written out at each call because it cannot be deduced from a lambda; it
// must match the wrapped operation's parameters and result. The class may inherit the operation,
// as the screens do with UIViewController::viewWillAppear.
template <class Signature>
void hook(const char* className, const char* operation, platform::Interceptors::Wrapper<Signature> wrapper) {
    const auto id = swizzleMethodId<Signature>(className, operation, std::move(wrapper));
    // A name that does not resolve costs only its own row: it is logged to stderr and the
    // remaining rows are still installed. After renaming a wrapped class or operation, look for
    // this message, since names are plain strings that the compiler does not check.
    if (!id) {
        std::fprintf(stderr, "report hooks: %s has no operation %s\n", className, operation);
        return;
    }
    // The lock is taken only now, after the installation, so it covers just the two pushes that
    // must stay together.
    std::lock_guard lock(namesMutex);
    installedNames.push_back(std::string(className) + " " + operation);
    installedIds.push_back(*id);
}

// A hook of a class operation (no receiver).
template <class Signature>
void classHook(const char* className, const char* operation, platform::Interceptors::Wrapper<Signature> wrapper) {
    // The test comes first here because install hands back a plain id, with no empty value to
    // check afterwards as in hook.
    if (!respondsToClassMethod(className, operation)) {
        std::fprintf(stderr, "report hooks: %s has no class operation %s\n", className, operation);
        return;
    }
    // The scope takes in subclasses, so a class operation reached through a derived class passes
    // through the same wrapper.
    const auto id = platform::Interceptors::install<Signature>(
        className, operation, platform::Interceptors::Scope::ClassAndSubclasses, std::move(wrapper));
    std::lock_guard lock(namesMutex);
    installedNames.push_back(std::string(className) + " " + operation);
    installedIds.push_back(id);
}

// Sends a named event at once and without a limit: each call counts, so a wrapper that runs five
// times reports five times. Use dailyEvent where a repeat should be held back.
void event(const std::string& name) { ReportManager::instance().reportData(name); }

// Sends an event only when ReportManager still lets this name through. The name serves both as the
// key of the stored date and as the event itself, so two features that shared a name would also
// share the limit.
void dailyEvent(const std::string& name) {
    auto& reports = ReportManager::instance();
    if (!reports.canReportUserNumber(name)) return;
    // The date is stored before the event goes out, so a second call that arrives while the first
    // is being reported already meets the updated date.
    reports.setReportDate(platform::currentDate(), name);
    reports.reportData(name);
}

// Adds an action code to DataReportManager's list; it does not send the list, which shellRows does
// at sign-in. The fourth argument is text and stays "0" here, while the finished-download row
// passes the file's size in that place.
void action(const std::string& code) { DataReportManager::instance().addActionToList(code, "", "", "0", ""); }

UserActionReportCenter& centre() { return UserActionReportCenter::instance(); }

// The error code of a transfer the user cancelled. The upload and download rows compare with it so
// that a cancellation is not reported as a failure.
constexpr std::int64_t kCancelled = CloudAPIError::kUserCancelled;

// Decides whether a chosen file operation counts as a photo download: types 12, 13 and 26 do. The
// three photo lists and the three photo viewers share this test, so a type added here counts in
// all six. A missing operation gives false, and the wrapper then just passes the call on.
bool isPhotoDownload(const std::shared_ptr<FileOper>& oper) {
    if (!oper) return false;
    const auto type = oper->operType();
    return type == 26 || type == 13 || type == 12;
}

// The media type is judged by the file's name alone, so it can be had for a transfer whose content
// is not at hand.
std::int64_t mediaTypeOf(const std::string& fileName) {
    return FileSystemManager::instance().getFileMediaTypeByName(fileName);
}

// Takes a snapshot of an upload for the reporters: file id, address, media type and size. The
// braces fill TransferFacts by position and several values are integers, so swapping two of them
// would compile and report wrong figures.
TransferFacts uploadFacts(const UploadObject& upload) {
    return TransferFacts{upload.uploadFileId(), upload.fileUploadUrl(), mediaTypeOf(upload.fileName()), upload.fileSize()};
}

// The download's counterpart of uploadFacts, with the same order of values, so both directions
// fill the same record.
TransferFacts downloadFacts(const DownloadObject& download) {
    return TransferFacts{download.fileId, download.downloadURL(), mediaTypeOf(download.fileName), download.fileSize};
}

// An error can arrive without a task, for instance when no request was running. The status is then
// reported as 0 instead of reading through a null pointer.
std::int64_t statusOf(const CloudAPITask* task) { return task ? task->getLastStatusCode() : 0; }

// --- The rows, by feature class.

void pickImageUploadRows() {
    // 3: a photo picked for upload changed to state 1.
    hook<void(PickImageUpload&, const platform::Notification&)>(
        "PickImageUpload", "PickImageUpload::UploadStateChanged",
        [](PickImageUpload& self, const platform::Notification& n, const auto& next) {
            // The fallback of -1 keeps a notification without a usable state from equalling 1.
            // Such a notification is passed on but adds no action.
            if (n.userInfo.at(UMUploadStateKey).toInt(-1) == 1) action("backupPhoto");
            next(self, n);
        });
    // 13: assets uploaded into a group space.
    hook<void(UploadAssetListWorkerViewController&, const std::shared_ptr<CARespFile>&)>(
        "UploadAssetListWorkerViewController", "UploadAssetListWorkerViewController::processUploadAssets",
        [](UploadAssetListWorkerViewController& self, const std::shared_ptr<CARespFile>& folder, const auto& next) {
            // Only the controller pushed last tells where the assets are going. The list and the
            // pointer are tested before isKindOf is called, so an empty list or a null last entry
            // means no group report, and the upload goes on as usual.
            const auto& controllers = PickImageUpload::instance().preUploadControllers;
            if (!controllers.empty() && controllers.back() &&
                (controllers.back()->isKindOf("GroupSpaceFileManageController") ||
                 controllers.back()->isKindOf("GroupSpaceSubFileListWorkerViewController")))
                centre().uploadToGroupReport()->uploadFileToGroupWithFileCount(
                    static_cast<std::int64_t>(self.selectedAssets().size()));
            next(self, folder);
        });
}

void photoBackupRows() {
    // 12: backed-up local photos deleted.
    hook<void(PhotoBackUpViewController&)>("PhotoBackUpViewController",
                                           "PhotoBackUpViewController::deleteBackupedLocalAssets",
                                           [](PhotoBackUpViewController& self, const auto& next) {
                                               action("deleteBackupPhoto");
                                               next(self);
                                           });
    // 17: automatic backup switched on, once a day per user.
    hook<void(PhotoBackUpViewController&, platform::ui::Switch&)>(
        "PhotoBackUpViewController", "PhotoBackUpViewController::autoBackupSwtich",
        [](PhotoBackUpViewController& self, platform::ui::Switch& control, const auto& next) {
            constexpr const char* kName = "picture_backup_per_day";
            // Switching backup off fails the first test, so the limit is not even asked about and
            // the day's report stays available for a later switch-on.
            if (control.isOn() && ReportManager::instance().canReportUserNumber(kName)) {
                event(kName);
                ReportManager::instance().setReportDate(platform::currentDate(), kName);
            }
            next(self, control);
        });
    // 31: manual backup.
    hook<void(PhotoBackUpViewController&)>("PhotoBackUpViewController", "PhotoBackUpViewController::manualBackup",
                                           [](PhotoBackUpViewController& self, const auto& next) {
                                               // One tap feeds two figures. The first event counts
                                               // every tap; the second goes through dailyEvent, so
                                               // it counts users rather than taps. Three taps in a
                                               // row send the first name three times.
                                               event("photo_manual_backup_click");
                                               dailyEvent("photo_manual_backup");
                                               next(self);
                                           });
}

void contactsBackupRows() {
    // 37: contacts backed up or restored.
    hook<void(BackupViewController&)>("BackupViewController", "BackupViewController::click_backup",
                                      [](BackupViewController& self, const auto& next) {
                                          action("backupContact");
                                          next(self);
                                      });
    hook<void(BackupViewController&)>("BackupViewController", "BackupViewController::click_recovery",
                                      [](BackupViewController& self, const auto& next) {
                                          action("recoverContact");
                                          next(self);
                                      });
}

// These rows wrap the platform's viewWillAppear for a named screen class, so the receiver comes as
// a plain ViewController. Appearance happens again whenever the user returns to a screen, so these
// events count showings, not screens created.
void screenRows() {
    using Appear = void(ViewController&, bool);
    // 4: the photo list.
    hook<Appear>("PhotoListViewController", "UIViewController::viewWillAppear",
                 [](ViewController& self, bool animated, const auto& next) {
                     event("cloud_photos");
                     dailyEvent("cloud_photos_per_day");
                     next(self, animated);
                 });
    // 16 and 41: the month and year lists.
    hook<Appear>("AlbumSortMonthListViewController", "UIViewController::viewWillAppear",
                 [](ViewController& self, bool animated, const auto& next) {
                     // Switching to the month list is a typed record of the album reporter and has
                     // no named event beside it; the year list below works the same way.
                     centre().cloudAlbumReport()->switchToMonthPhotos();
                     next(self, animated);
                 });
    hook<Appear>("AlbumSortYearListViewController", "UIViewController::viewWillAppear",
                 [](ViewController& self, bool animated, const auto& next) {
                     centre().cloudAlbumReport()->switchToYearPhotos();
                     next(self, animated);
                 });
    // 57: the album list and an album chosen.
    hook<Appear>("AlbumListViewController", "UIViewController::viewWillAppear",
                 [](ViewController& self, bool animated, const auto& next) {
                     // Showing the album list reports in three ways: an event for each showing, a
                     // typed record for the user-action report, and an event under the daily
                     // limit.
                     event("cloud_albumlist");
                     centre().cloudAlbumReport()->clickCloudAlbum();
                     dailyEvent("cloud_albumlist_per_day");
                     next(self, animated);
                 });
    hook<void(AlbumListViewController&, const std::shared_ptr<CARespAlbumInfo>&)>(
        "AlbumListViewController", "AlbumListViewController::didSelectedAlbum",
        [](AlbumListViewController& self, const std::shared_ptr<CARespAlbumInfo>& album, const auto& next) {
            event("click_album");
            dailyEvent("click_album_per_day");
            next(self, album);
        });
    // 11, 14 and 45: photos saved or opened full size from the day list, the unknown-time list and an album.
    hook<void(AlbumSortDayListWorkerViewController&, const std::shared_ptr<FileOper>&)>(
        "AlbumSortDayListWorkerViewController", "AlbumSortDayListWorkerViewController::didSelecteOper",
        [](AlbumSortDayListWorkerViewController& self, const std::shared_ptr<FileOper>& oper, const auto& next) {
            // The whole selection is counted, before next can clear it. With five photos selected,
            // operation type 13 reports 5, while a type outside isPhotoDownload reports nothing
            // and only runs the operation. The two rows below follow the same rule for their own
            // screens.
            if (isPhotoDownload(oper))
                centre().cloudAlbumReport()->downloadCloudPhoto(static_cast<std::int64_t>(self.getSelectFiles().size()));
            next(self, oper);
        });
    hook<void(UnknownPhotoViewController&, const std::shared_ptr<FileOper>&)>(
        "UnknownPhotoViewController", "UnknownPhotoViewController::didSelecteOper",
        [](UnknownPhotoViewController& self, const std::shared_ptr<FileOper>& oper, const auto& next) {
            if (isPhotoDownload(oper))
                centre().cloudAlbumReport()->downloadCloudPhoto(static_cast<std::int64_t>(self.getSelectFiles().size()));
            next(self, oper);
        });
    hook<void(AlbumDetailViewController&, const std::shared_ptr<FileOper>&)>(
        "AlbumDetailViewController", "AlbumDetailViewController::didSelecteOper",
        [](AlbumDetailViewController& self, const std::shared_ptr<FileOper>& oper, const auto& next) {
            if (isPhotoDownload(oper))
                centre().cloudAlbumReport()->downloadCloudPhoto(static_cast<std::int64_t>(self.getSelectFiles().size()));
            next(self, oper);
        });
    // 52: photos uploaded into the cloud album.
    hook<void(UploadToAlbumOperToolController&, platform::ui::Button*)>(
        "UploadToAlbumOperToolController", "UploadToAlbumOperToolController::actionBtnOnClick",
        [](UploadToAlbumOperToolController& self, platform::ui::Button* button, const auto& next) {
            event("upload_cloud_photos");
            std::int64_t count = 0;
            // The selectable list is held weakly and may be gone by the time the button is
            // pressed. The count then stays 0, and the upload is still reported and carried out.
            if (const auto selectable = self.currentSelectable.lock())
                count = static_cast<std::int64_t>(selectable->getSelectedIndexs().size());
            centre().cloudAlbumReport()->uploadCloudPhoto(count);
            next(self, button);
        });
}

void photoServiceRows() {
    // 46: albums created and changed.
    hook<void(PhotoAlbumManager&, const CAReqCreateAlbum&, PhotoAlbumManager::CreateAlbumBlock)>(
        "PhotoAlbumManager", "PhotoAlbumManager::createAlbum",
        [](PhotoAlbumManager& self, const CAReqCreateAlbum& request, PhotoAlbumManager::CreateAlbumBlock block,
           const auto& next) {
            // Sent when the creation is asked for, so it counts attempts: the answer is not known
            // yet and a refused album is counted too.
            event("create_album");
            // The block is taken by value and moved on, so it is empty afterwards. Anything added
            // to this wrapper that needs the block must come before this line.
            next(self, request, std::move(block));
        });
    hook<void(PhotoAlbumManager&, const CloudAPIError&, const CAModifyAlbumInfoRequest&,
              const PhotoAlbumManager::AlbumsErrorBlock&)>(
        "PhotoAlbumManager", "PhotoAlbumManager::processModifyAlbumResponse",
        [](PhotoAlbumManager& self, const CloudAPIError& error, const CAModifyAlbumInfoRequest& request,
           const PhotoAlbumManager::AlbumsErrorBlock& block, const auto& next) {
            // This row wraps the handling of the answer, so the outcome is known. The reporter's
            // result is the reverse of the error code's sense: code 0 becomes 1 for success, any
            // other code becomes 0.
            const std::int64_t result = error.code == 0 ? 1 : 0;
            const bool name = !APIUtil::isEmptyStr(request.name);
            const bool memo = !APIUtil::isEmptyStr(request.memo);
            // One request may change both fields, and each is reported on its own with the same
            // result. A request with a name and a memo that failed gives a rename record and a
            // memo record, both with 0; a request with neither gives none.
            if (name) centre().cloudAlbumReport()->renameAlbum(result);
            if (memo) centre().cloudAlbumReport()->modifyAlbumMemo(result);
            next(self, error, request, block);
        });
    // 59: cloud photos deleted.
    hook<void(CloudPhotosManager&, const CloudPhotoList&, std::int64_t, const CloudAPIError&,
              const CloudPhotosManager::DeleteResultBlock&)>(
        "CloudPhotosManager", "CloudPhotosManager::processDeletePhotos",
        [](CloudPhotosManager& self, const CloudPhotoList& photos, std::int64_t type, const CloudAPIError& error,
           const CloudPhotosManager::DeleteResultBlock& block, const auto& next) {
            // The count is that of the photos asked to be deleted. If the request for four photos
            // fails, the record says 4 with result 0, not 0 photos.
            centre().cloudAlbumReport()->deleteCloudPhotos(static_cast<std::int64_t>(photos.size()),
                                                          error.code == 0 ? 1 : 0);
            next(self, photos, type, error, block);
        });
}

void transferRows() {
    // Gives the flow reporter a function to ask whether QoS is running, so the answer is fetched
    // at each asking and not fixed at installation. This is a setting and not a hook: it has no
    // id, and removeReportHooks leaves it in place.
    TransferFlowReport::setQosProbe([] { return QosCenter::instance().isQosStarted(); });
    // 22: uploads.
    hook<void(UploadObject&, const CAReqUploadFile&, std::uint64_t)>(
        "UploadObject", "UploadObject::createUpFile",
        [](UploadObject& self, const CAReqUploadFile& request, std::uint64_t generation, const auto& next) {
            // An upload is followed from here to one of two ends: uploadError with an error code,
            // or UploadFinish without one. The flow reporter is prepared before next, because next
            // leads to the data whose bytes onUploadFlow will count.
            centre().transferFlowReporter()->initTransferFlowReport();
            // The reporter gets a shared pointer to the upload, and the rows that end it pass the
            // same object. shared_from_this requires the upload to be owned by a shared_ptr
            // already. An automatic backup is marked 3 and any other upload 1.
            centre().uploadReporter()->startUpload(self.shared_from_this(), self.fileSize(),
                                                   self.isKindOf("AutoBackupUploadObject") ? 3 : 1);
            next(self, request, generation);
        });
    hook<void(UploadObject&, const CloudAPIError&, CloudAPITask*)>(
        "UploadObject", "UploadObject::processError",
        [](UploadObject& self, const CloudAPIError& error, CloudAPITask* task, const auto& next) {
            // Each error processed is reported here with the task's status code, apart from the
            // upload's own end in the next row. The facts are taken before next, which may change
            // the upload while handling the error.
            if (error.code != kCancelled)
                centre().transferErrorReporter()->onUploadError(error.code, statusOf(task), uploadFacts(self));
            next(self, error, task);
        });
    hook<void(UploadObject&, const CloudAPIError&)>(
        "UploadObject", "UploadObject::uploadError", [](UploadObject& self, const CloudAPIError& error, const auto& next) {
            // Ends the upload with its error code. A cancelled upload is not ended by this row, so
            // a cancellation never enters the records as a failed upload.
            if (error.code != kCancelled) centre().uploadReporter()->endUpload(self.shared_from_this(), uploadFacts(self), error.code);
            next(self, error);
        });
    hook<void(UploadObject&, std::int64_t, std::int64_t)>(
        "UploadObject", "UploadObject::uploadFileDataUploadFileIdBytesWritten",
        [](UploadObject& self, std::int64_t uploadFileId, std::int64_t bytes, const auto& next) {
            // The figure is the byte count handed to this one call, so the reporter receives an
            // upload piece by piece and has to add the pieces up itself.
            centre().transferFlowReporter()->onUploadFlow(bytes);
            next(self, uploadFileId, bytes);
        });
    // 26: an upload finished.
    hook<void(UploadManager&, const std::shared_ptr<UploadObject>&)>(
        "UploadManager", "UploadManager::UploadFinish",
        [](UploadManager& self, const std::shared_ptr<UploadObject>& upload, const auto& next) {
            // No error code means success. The null test is needed because uploadFacts takes a
            // reference and the pointer is dereferenced to call it.
            if (upload) centre().uploadReporter()->endUpload(upload, uploadFacts(*upload), std::nullopt);
            next(self, upload);
        });
    // 39: a download finished.
    hook<void(DownloadManager&, const DownloadObjectPtr&)>(
        "DownloadManager", "DownloadManager::DownloadFinish",
        [](DownloadManager& self, const DownloadObjectPtr& download, const auto& next) {
            // Here the fourth value carries the size as decimal text: a file of 2048 bytes is
            // listed as "2048". The typed record of the same download is ended by the transfer
            // hub's row below.
            if (download)
                DataReportManager::instance().addActionToList("downloadFile", "", "", std::to_string(download->fileSize), "");
            next(self, download);
        });
    // 32: a download finished, as the transfer hub hears it on its worker.
    hook<void(TransferListManager&, const DownloadObjectPtr&)>(
        "TransferListManager", "TransferListManager::processDownLoadFinishOnThread",
        [](TransferListManager& self, const DownloadObjectPtr& download, const auto& next) {
            // The download reporter's closing operation is also called endUpload; the object and
            // the facts passed here are those of the download. The missing error code marks it as
            // finished.
            if (download) centre().downloadReporter()->endUpload(download, downloadFacts(*download), std::nullopt);
            next(self, download);
        });
    // 56: downloads.
    hook<void(DownloadObject&, CloudAPITask&, const std::optional<std::string>&, const CloudAPIError&)>(
        "DownloadObject", "DownloadObject::getFileDownloadUrlResponse",
        [](DownloadObject& self, CloudAPITask& task, const std::optional<std::string>& url, const CloudAPIError& error,
           const auto& next) {
            // A download counts as started only when an address has really been given. An absent
            // address, an empty one or an error leaves both reporters untouched, so no record is
            // opened that could not be followed by data.
            if (url && !url->empty() && error.code == 0) {
                centre().transferFlowReporter()->initTransferFlowReport();
                centre().downloadReporter()->startDownload(self.shared_from_this(), self.fileSize, 1);
            }
            next(self, task, url, error);
        });
    hook<void(DownloadObject&, const CloudAPIError&, CloudAPITask*)>(
        "DownloadObject", "DownloadObject::processError",
        [](DownloadObject& self, const CloudAPIError& error, CloudAPITask* task, const auto& next) {
            // Mirrors the upload's error row: a cancellation is left out, and a missing task gives
            // status 0.
            if (error.code != kCancelled)
                centre().transferErrorReporter()->onDownloadError(error.code, statusOf(task), downloadFacts(self));
            next(self, error, task);
        });
    hook<void(DownloadObject&, CloudAPITask&, const std::string&, std::span<const std::uint8_t>)>(
        "DownloadObject", "DownloadObject::downloadFileDataDownloadUrlDidReceiveData",
        [](DownloadObject& self, CloudAPITask& task, const std::string& url, std::span<const std::uint8_t> data,
           const auto& next) {
            // The piece's length is taken before next consumes the data. A span only refers to the
            // bytes, so code added here must not keep it beyond the call.
            centre().transferFlowReporter()->onDownloadFlow(static_cast<std::int64_t>(data.size()));
            next(self, task, url, data);
        });
}

void groupSpaceRows() {
    // 55: groups created and dissolved, members added and removed.
    using Accounts = std::vector<std::string>;
    hook<void(GroupSpaceListManager&, const std::string&, std::int64_t, const std::string&)>(
        "GroupSpaceListManager", "GroupSpaceListManager::newCreatGroupSpace",
        [](GroupSpaceListManager& self, const std::string& name, std::int64_t fid, const std::string& memo,
           const auto& next) {
            // Reported when the creation is requested, before any answer, like the dissolving of a
            // group below.
            event("group_create");
            next(self, name, fid, memo);
        });
    hook<void(GroupSpaceListManager&, const CAReqCancelGroupSpace&, std::int64_t)>(
        "GroupSpaceListManager", "GroupSpaceListManager::cancelGroupSpace_Manager",
        [](GroupSpaceListManager& self, const CAReqCancelGroupSpace& request, std::int64_t fileId, const auto& next) {
            event("group_cancel");
            next(self, request, fileId);
        });
    hook<void(GroupSpaceListManager&, std::int64_t, const Accounts&, const Accounts&)>(
        "GroupSpaceListManager", "GroupSpaceListManager::updategroup",
        [](GroupSpaceListManager& self, std::int64_t group, const Accounts& add, const Accounts& remove,
           const auto& next) {
            // One update can add and remove members together and then sends both events. Calls are
            // counted and not accounts: adding five members and removing one gives one event of
            // each kind.
            if (!add.empty()) event("group_member_add");
            if (!remove.empty()) event("group_member_remove");
            next(self, group, add, remove);
        });
    // 30 and 34: the group search chosen from either group list's menu (key 1).
    hook<void(GroupSpaceListWorkerViewController&, std::int64_t)>(
        "GroupSpaceListWorkerViewController", "GroupSpaceListWorkerViewController::groupSpaceMenuKey",
        [](GroupSpaceListWorkerViewController& self, std::int64_t key, const auto& next) {
            // The phone-style and the other group list are separate classes with their own menu
            // operation, hence two rows for one event. If the menu's keys are renumbered, both
            // tests have to follow.
            if (key == 1) event("group_search_click");
            next(self, key);
        });
    hook<void(GroupSpacesViewController&, std::int64_t)>(
        "GroupSpacesViewController", "GroupSpacesViewController::groupSpaceMenuKey",
        [](GroupSpacesViewController& self, std::int64_t key, const auto& next) {
            if (key == 1) event("group_search_click");
            next(self, key);
        });
    // 35: the hot groups list loaded.
    hook<void(ViewController&)>("HotGroupSpacesListWorkerViewController", "UIViewController::viewDidLoad",
                                [](ViewController& self, const auto& next) {
                                    // Loading happens once for each screen object, unlike the
                                    // appearance rows, so coming back to a list that is still
                                    // alive does not count again.
                                    event("group_hot_recommend");
                                    next(self);
                                });
}

void groupInfoRows() {
    // 18: the information page's link, share channels and QR code.
    hook<void(GroupSpaceInfoController&, const std::string&)>(
        "GroupSpaceInfoController", "GroupSpaceInfoController::copyGroupLink",
        [](GroupSpaceInfoController& self, const std::string& link, const auto& next) {
            // An empty link is not counted as a copy, but the call still goes on, so the screen
            // deals with that case itself.
            if (!link.empty()) event("group_copy_grouplink");
            next(self, link);
        });
    hook<void(GroupSpaceInfoController&, std::int64_t)>(
        "GroupSpaceInfoController", "GroupSpaceInfoController::shareManage",
        [](GroupSpaceInfoController& self, std::int64_t type, const auto& next) {
            // The channel numbers 5 to 8 stand for the same four channels in shareRows and
            // activityRows, so a change of numbering has to be made in all three places. Other
            // types send no event here and still reach next.
            switch (type) {
            case 5: event("group_share_wechatFriend"); break;
            case 6: event("group_share_wechatMoments"); break;
            case 7: event("group_share_yixinFriend"); break;
            case 8: event("group_share_yixinMoments"); break;
            default: break;
            }
            next(self, type);
        });
    hook<void(GroupSpaceInfoController&)>("GroupSpaceInfoController", "GroupSpaceInfoController::groupQrCode",
                                          [](GroupSpaceInfoController& self, const auto& next) {
                                              // Showing the group's QR code sends two events for
                                              // one tap; totals over event names must not take
                                              // them for two actions.
                                              event("join_group_space_by_qrcode");
                                              event("group_generate_qrCode");
                                              next(self);
                                          });
}

// The first three rows together follow a move into a group. The picker's choice keeps the
// destination, the paste forgets it unless it was an accepted cut, and the end of the batch move
// reports it. All three go through MoveFileToGroupManager, so leaving one out would either lose
// the report or let an old destination be matched with a later move.
void groupFileRows() {
    // 48: the folder picker's choice: a destination inside a group is kept for the move's report.
    hook<void(PathPickerViewController&)>(
        "PathPickerViewController", "PathPickerViewController::selectPath", [](PathPickerViewController& self, const auto& next) {
            // Other kinds of picker worker, and a missing one, fail the cast and keep nothing. The
            // folder stack is read before next, which acts on the choice and may close the picker.
            if (const auto cloud = std::dynamic_pointer_cast<PickerWorkerCloud>(self.pickerWorker))
                MoveFileToGroupManager::instance().logWithFolder(cloud->folderStack());
            next(self);
        });
    // 25: a paste that is not an accepted cut forgets its destination.
    hook<bool(FileSystemManager&, std::int64_t, std::int64_t)>(
        "FileSystemManager", "FileSystemManager::pasteFilesToFolder",
        [](FileSystemManager& self, std::int64_t folderId, std::int64_t systemFolderId, const auto& next) {
            // Whether this is a cut has to be read before the paste, as the paste may reset the
            // helper. It is the one wrapper that does its work after next, because it needs the
            // result.
            const bool cut = self.helper() && self.helper()->copyCutIsCutOperation();
            const bool accepted = next(self, folderId, systemFolderId);
            // Only a cut that was accepted keeps its destination for the batch move's end. An
            // accepted copy, a refused cut and a missing helper all drop it. The paste's own
            // result is returned unchanged.
            if (!cut || !accepted) MoveFileToGroupManager::instance().removeWithFolderId(folderId);
            return accepted;
        });
    // 24: the end of a batch move reports a move into a kept group destination (once).
    hook<void(FileListWorkerViewController&, const platform::Notification&)>(
        "FileListWorkerViewController", "FileListWorkerViewController::batchMoveFileDidFinishNotification",
        [](FileListWorkerViewController& self, const platform::Notification& note, const auto& next) {
            std::int64_t count = 0;
            // A notification without a file list leaves the count at 0 instead of failing.
            if (const auto* files = note.userInfo.at(FSMFileListKey).asArray()) count = static_cast<std::int64_t>(files->size());
            std::int64_t code = 0;
            // No error object leaves the code at 0, which is handed on as success. Three files and
            // no error are reported as a count of 3 and true; the same files with error code 5 as
            // 3 and false.
            if (const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>()) code = error->error.code;
            MoveFileToGroupManager::instance().reportWithFolderId(note.userInfo.at(FSMDestParentFolderIdKey).toInt(), count,
                                                                  code == 0);
            next(self, note);
        });
    // 28: the group file list's manual refresh, confirmed download and finished delete.
    using GroupList = GroupSpaceFileListWorkerViewController;
    hook<void(GroupList&)>("GroupSpaceFileListWorkerViewController",
                           "GroupSpaceFileListWorkerViewController::refreshTableViewDataSource",
                           [](GroupList& self, const auto& next) {
                               // This operation is the manual refresh, so reloads that reach the
                               // list by another way do not pass through this event.
                               event("group_filelist_refresh_manual");
                               next(self);
                           });
    using Files = std::vector<std::shared_ptr<CARespFile>>;
    hook<void(GroupList&, const Files&, bool)>(
        "GroupSpaceFileListWorkerViewController", "GroupSpaceFileListWorkerViewController::processConfirmDownloadFiles",
        [](GroupList& self, const Files& files, bool savePhoto, const auto& next) {
            event("group_file_download");
            next(self, files, savePhoto);
        });
    hook<void(GroupList&, const platform::Notification&)>(
        "GroupSpaceFileListWorkerViewController", "GroupSpaceFileListWorkerViewController::batchDeleteFileDidFinishNotification",
        [](GroupList& self, const platform::Notification& note, const auto& next) {
            // A notification can reach several lists at once. Comparing the folder lets only a
            // list that shows the affected folder report; without the test each living list would
            // report the same delete.
            if (note.userInfo.at(FSMParentFolderIdKey).toInt() == self.currentFolderId) {
                std::int64_t count = 0;
                if (const auto* ids = note.userInfo.at(FSMFileIdListKey).asArray()) count = static_cast<std::int64_t>(ids->size());
                std::int64_t code = 0;
                if (const auto error = note.userInfo.at(FSMErrorKey).asObject<FSMErrorObject>()) code = error->error.code;
                // The two numbers are copied into the closure because it may run after this call,
                // when the notification is gone. It holds no reference to the list, which may be
                // closed by then.
                const auto report = [count, code] {
                    if (const auto reporter = centre().deleteFileFromGroupReport())
                        reporter->deleteFileFromGroupWithFileCount(count, code == 0 ? 1 : 0);
                };
                // The record is always added on the main thread: directly if this is it, otherwise
                // by posting. In the second case next may run before the report does.
                if (platform::RunLoop::isMainThread())
                    report();
                else
                    platform::RunLoop::main().post(report);
            }
            next(self, note);
        });
}

void shellRows() {
    // 27: a sign-in with a user record and a login name sends the XML report.
    hook<void(CloudVeltoAppDelegate&, const platform::Notification&)>(
        "CloudVeltoAppDelegate", "CloudVeltoAppDelegate::userLoginDidFinishedNotification",
        [](CloudVeltoAppDelegate& self, const platform::Notification& n, const auto& next) {
            const auto user = APIUtil::getUserInfo();
            // All three are needed: a notification object, a stored user and a login name. The
            // user pointer is tested before the name is read through it.
            if (n.object && user && !user->loginName.empty()) {
                // The action has to be in the list before reportData sends it, so these two lines
                // must keep their order.
                action("start");
                DataReportManager::instance().reportData();
            }
            next(self, n);
        });
}

void fileRows() {
    // 5: a search in the cloud files.
    hook<void(FileSearchListWorkerViewController&)>(
        "FileSearchListWorkerViewController", "FileSearchListWorkerViewController::searchFiles",
        [](FileSearchListWorkerViewController& self, const auto& next) {
            // Counts each search run, not each search that finds something, as it is sent before
            // the search starts.
            event("cloud_search");
            next(self);
        });
    // 8: group-space files saved into the user's cloud.
    hook<bool(BatchSaveFileProcessor&, const CAFileList&, std::optional<std::int64_t>, BatchSaveFileProcessor::Block)>(
        "BatchSaveFileProcessor", "BatchSaveFileProcessor::processGroupBatchSaveFile",
        [](BatchSaveFileProcessor& self, const CAFileList& files, std::optional<std::int64_t> destination,
           BatchSaveFileProcessor::Block block, const auto& next) {
            event("group_file_archive");
            // The result tells the caller whether the save was taken on, so it must be returned.
            // Both optional destination and block are passed through untouched.
            return next(self, files, destination, std::move(block));
        });
    // 33: a file opened from a list (a class operation). The group-space entry hands every file but
    // a phone's group picture to this one, which reports it; a picture names no event.
    classHook<MediaOpenManager::OpenPreviewSignature>(
        MediaOpenManager::kClassName, "MediaOpenManager::openPreviewWithIndexPath",
        [](const std::shared_ptr<CARespFile>& file, const std::vector<std::shared_ptr<CARespFile>>& files,
           const std::shared_ptr<platform::ui::NavigationController>& navigation, std::int64_t curFolder,
           std::int64_t musicSFolderId, std::int64_t docSFolderId, const std::string& icon, const auto& next) {
            // A missing file is not looked up but still passed on. Only types 2 and 4 name an
            // event; any other type opens without one. As a class operation it has no receiver, so
            // the wrapper starts with the file.
            if (file) {
                const auto type = FileSystemManager::instance().getFileMediaType(*file);
                if (type == 2) event("open_music");
                else if (type == 4) event("preview_office_doc");
            }
            next(file, files, navigation, curFolder, musicSFolderId, docSFolderId, icon);
        });
}

void securityRows() {
    // 20: a code asked for on the private space's code screen (the binding screens override it).
    hook<void(SecurityInputController&)>("SecurityInputController", "SecurityInputController::getCodeKey",
                                         [](SecurityInputController& self, const auto& next) {
                                             // Counts requests for a code, whether or not one is
                                             // then delivered.
                                             event("private_zone_code");
                                             next(self);
                                         });
    // 49: the private space entered after its verification.
    hook<void(SecurityFileListWorkerViewController&, bool)>(
        "SecurityFileListWorkerViewController", "SecurityFileListWorkerViewController::processVerifyReturn",
        [](SecurityFileListWorkerViewController& self, bool verified, const auto& next) {
            // A failed verification is passed on without an event, so the figure counts entries
            // and not attempts.
            if (verified) event("enter_private_zone");
            next(self, verified);
        });
}

void shareRows() {
    // 1: a share way chosen on the share screen.
    hook<void(ShareMainViewController&, std::int64_t)>(
        "ShareMainViewController", "ShareMainViewController::ShareSelOtherType",
        [](ShareMainViewController& self, std::int64_t type, const auto& next) {
            auto record = std::make_shared<UAShareFile>();
            // The share screen may have no file; the id and the media type are then 0 and the
            // record is still sent.
            record->fileId = self.file ? self.file->fileId : 0;
            // The file's real class decides whether it is a cloud photo. Such a photo is given
            // media type 1 whatever its own field says, while another file keeps its own: a plain
            // file of type 4 is recorded as 4.
            const bool cloudPhoto = std::dynamic_pointer_cast<CARespPhotoFile>(self.file) != nullptr;
            record->isCloudPhoto = cloudPhoto;
            record->mediaType = cloudPhoto ? 1 : (self.file ? self.file->mediaType : 0);
            // The result is set as soon as a way is chosen, before next carries out the share. It
            // therefore says that a way was picked and tells nothing about how the share ended.
            record->result = 1;
            // Turns the screen's number into the channel name used in the record. An unlisted
            // number, such as 9, leaves the name as the record was created with it, and the record
            // is sent all the same. Its names differ from the group page's event names for the
            // same numbers.
            switch (type) {
                case 4: record->shareType = "MicroBlogShare"; break;
                case 5: record->shareType = "WechatShare"; break;
                case 6: record->shareType = "WechatTLShare"; break;
                case 7: record->shareType = "YixinShare"; break;
                case 8: record->shareType = "YixinTLShare"; break;
                case 11: record->shareType = "QQShare"; break;
                case 12: record->shareType = "PublicShare"; break;
                case 13: record->shareType = "PrivateShare"; break;
                default: break;
            }
            centre().cloudAlbumReport()->shareFile(record);
            next(self, type);
        });
    // 6: the scanner opened, and a code read (only a non-empty text counts).
    using Opener = std::shared_ptr<platform::ui::ViewController>;
    hook<void(QrCodeScanManager&, const Opener&)>("QrCodeScanManager", "QrCodeScanManager::OpenQrCodeScanner",
                                                  [](QrCodeScanManager& self, const Opener& from, const auto& next) {
                                                      event("scan_click");
                                                      next(self, from);
                                                  });
    using Scanned = std::optional<std::string>;
    using Scanner = std::shared_ptr<QrcodeScannerViewController>;
    hook<void(QrCodeScanManager&, const Scanned&, const Scanner&)>(
        "QrCodeScanManager", "QrCodeScanManager::QrcodeResultString",
        [](QrCodeScanManager& self, const Scanned& text, const Scanner& scanner, const auto& next) {
            // A scan can end without a text or with an empty one. Both are left out of the count
            // but still handed to the screen.
            if (text && !text->empty()) event("identify_qrcode");
            next(self, text, scanner);
        });
    // 9: the pages of my shares.
    using Page = std::shared_ptr<platform::ui::ViewController>(MyShareViewController&, std::int64_t);
    hook<Page>("MyShareViewController", "MyShareViewController::getViewControllerWithIndex",
               [](MyShareViewController& self, std::int64_t index, const auto& next) {
                   // The page number runs opposite to what one might expect: 1 is the user's own
                   // shares and 0 the received ones. The event is sent whenever the page is asked
                   // for, and the controller from next has to be returned for it to be shown.
                   if (index == 1) event("share_click");
                   else if (index == 0) event("beshare_click");
                   return next(self, index);
               });
    // 19: received items saved, downloaded and opened.
    hook<void(ReceiveShareListWorkerViewController&, std::uint64_t)>(
        "ReceiveShareListWorkerViewController", "ReceiveShareListWorkerViewController::onClickOper",
        [](ReceiveShareListWorkerViewController& self, std::uint64_t type, const auto& next) {
            // Type 9 is the copy into the user's own files and type 2 the download; other
            // operations of the list run without an event.
            if (type == 9) event("beshare_file_copy");
            else if (type == 2) event("beshare_file_download");
            next(self, type);
        });
    using Row = std::shared_ptr<CloudFileItemWorkerData>;
    hook<void(ReceiveShareListWorkerViewController&, const Row&, const platform::ui::IndexPath&)>(
        "ReceiveShareListWorkerViewController", "ReceiveShareListWorkerViewController::didSelectCloudFileItemData",
        [](ReceiveShareListWorkerViewController& self, const Row& data, const platform::ui::IndexPath& path,
           const auto& next) {
            // Opening a folder only goes deeper into the share, so just files count as read. The
            // row and its file are tested first because either may be missing.
            if (data && data->fileInf && data->fileInf->isFile()) event("beshare_file_read");
            next(self, data, path);
        });
}

void viewerRows() {
    // 2: the document preview.
    hook<void(ViewController&)>("PreviewDocumentController", "UIViewController::viewDidLoad",
                                [](ViewController& self, const auto& next) {
                                    // The row is installed on the general preview class, so it
                                    // also runs for other previews; the test narrows the event to
                                    // the group-space variant.
                                    if (self.isKindOf("GroupSpace_PreviewDocumentController")) event("group_file_preview");
                                    next(self);
                                });
    hook<void(PreviewDocumentController&)>("PreviewDocumentController",
                                           "PreviewDocumentController::handleDownloadFinisheded",
                                           [](PreviewDocumentController& self, const auto& next) {
                                               event("doc_download");
                                               next(self);
                                           });
    hook<void(PreviewDocumentController&)>("PreviewDocumentController", "PreviewDocumentController::showOpenWayMenuView",
                                           [](PreviewDocumentController& self, const auto& next) {
                                               // Type 6 has its own prompt, and only away from
                                               // tablets. Any other type sends wps_dialog on every
                                               // device, type 6 on a phone sends qqBrower_dialog,
                                               // and type 6 on a tablet sends nothing.
                                               if (self.getMediaType() != 6) event("wps_dialog");
                                               else if (!platform::Device::isTablet()) event("qqBrower_dialog");
                                               next(self);
                                           });
    // 10, 29 and 36: a photo saved or opened full size in the viewers of the photos without a time,
    // of the day list and of an album: one photo.
    hook<void(NoTimePhotoBrowser&, const std::shared_ptr<FileOper>&)>(
        "NoTimePhotoBrowser", "NoTimePhotoBrowser::didSelecteOper",
        [](NoTimePhotoBrowser& self, const std::shared_ptr<FileOper>& oper, const auto& next) {
            if (isPhotoDownload(oper)) centre().cloudAlbumReport()->downloadCloudPhoto(1);
            next(self, oper);
        });
    hook<void(CloudAlbumBrowser&, const std::shared_ptr<FileOper>&)>(
        "CloudAlbumBrowser", "CloudAlbumBrowser::didSelecteOper",
        [](CloudAlbumBrowser& self, const std::shared_ptr<FileOper>& oper, const auto& next) {
            if (isPhotoDownload(oper)) centre().cloudAlbumReport()->downloadCloudPhoto(1);
            next(self, oper);
        });
    hook<void(AlbumPhotoBrowser&, const std::shared_ptr<FileOper>&)>(
        "AlbumPhotoBrowser", "AlbumPhotoBrowser::didSelecteOper",
        [](AlbumPhotoBrowser& self, const std::shared_ptr<FileOper>& oper, const auto& next) {
            if (isPhotoDownload(oper)) centre().cloudAlbumReport()->downloadCloudPhoto(1);
            next(self, oper);
        });
    // 50 and 51: the office app's and the browser app's store pages.
    hook<void(WPSFilePreview&)>("WPSFilePreview", "WPSFilePreview::downloadWPS",
                                [](WPSFilePreview& self, const auto& next) {
                                    event("download_wps");
                                    next(self);
                                });
    classHook<void()>(QQBrowerPreview::kClassName, "QQBrowerPreview::doInstallQQBrower", [](const auto& next) {
        // The wrapped operation has neither receiver nor arguments, so next is called bare. The
        // event is sent on the way to the store page and does not show that the app was installed.
        event("download_QQBrower");
        next();
    });
}

void frameRows() {
    // 40: the phone's main tabs after sign-in. The frame is also made at launch and at sign-out,
    // behind the login screen: nothing is reported while nobody is signed in.
    hook<void(ViewController&)>("TabMainViewController", "UIViewController::viewDidLoad",
                                [](ViewController& self, const auto& next) {
                                    // The receiver comes as the general controller type. A pointer
                                    // cast gives null for any other class instead of throwing, so
                                    // the condition below can simply test it.
                                    const auto* tabs = dynamic_cast<TabMainViewController*>(&self);
                                    const auto user = APIUtil::getUserInfo();
                                    // The disk tab must exist as well as the signed-in user, so a
                                    // frame whose tabs are not yet built is passed over. The
                                    // pointers come first in the condition, before anything is
                                    // read through them.
                                    if (tabs && tabs->diskTab && user && !user->loginName.empty()) {
                                        event("enter_mainpage_after_login");
                                        centre().loginCloudMainListReport()->loginCloudMainList();
                                    }
                                    next(self);
                                });
    // 47: the tablet's downloaded-files section.
    hook<void(MainViewController_iPad&)>("MainViewController_iPad", "MainViewController_iPad::alreadyDownload",
                                         [](MainViewController_iPad& self, const auto& next) {
                                             event("download_list");
                                             next(self);
                                         });
    // 54: the sign-in screen's register and password links.
    hook<void(LoginViewController&)>("LoginViewController", "LoginViewController::click_register",
                                     [](LoginViewController& self, const auto& next) {
                                         // The sign-in screen's links go to the action list and
                                         // not to ReportManager, so they wait there until the list
                                         // is sent.
                                         action("register");
                                         next(self);
                                     });
    hook<void(LoginViewController&)>("LoginViewController", "LoginViewController::getPassword",
                                     [](LoginViewController& self, const auto& next) {
                                         action("retrievePassword");
                                         next(self);
                                     });
    // 58: the pages of the phone's transfer management screen.
    using Page = std::shared_ptr<ViewController>(TransferListContainerViewController&);
    hook<Page>("TransferListContainerViewController", "TransferListContainerViewController::getIsTransferController",
               [](TransferListContainerViewController& self, const auto& next) {
                   // The settings screen's transfer row sends the same event name, so its total
                   // covers both ways in. The tablet's section and the page below share
                   // download_list in the same manner.
                   event("transfer_list");
                   return next(self);
               });
    hook<Page>("TransferListContainerViewController",
               "TransferListContainerViewController::getFinishedDownloadListController",
               [](TransferListContainerViewController& self, const auto& next) {
                   event("download_list");
                   return next(self);
               });
}

void messageRows() {
    // 15: a share message tapped on the category screen.
    using Row = std::shared_ptr<MessageListItemWorkerData>;
    hook<void(MessageSortViewController&, const Row&, const platform::ui::IndexPath&)>(
        "MessageSortViewController", "MessageSortViewController::didSelectMsgItemData",
        [](MessageSortViewController& self, const Row& data, const platform::ui::IndexPath& path, const auto& next) {
            // Messages from other sources are opened without an event. Row and message are tested
            // in turn, as either pointer may be null.
            if (data && data->message && data->message->source == 2) event("share_msg_click");
            next(self, data, path);
        });
    // 38: an opened push payload, and an opened photo backup reminder.
    hook<void(PushMessageManager&, const platform::Value&)>(
        "PushMessageManager", "PushMessageManager::processRemoteNotification",
        [](PushMessageManager& self, const platform::Value& payload, const auto& next) {
            // A null payload means that nothing was opened from a push, so it is passed on
            // uncounted.
            if (!payload.isNull()) event("push_msg_click");
            next(self, payload);
        });
    hook<void(PushMessageManager&, std::int64_t)>(
        "PushMessageManager", "PushMessageManager::processLocalNotification",
        [](PushMessageManager& self, std::int64_t type, const auto& next) {
            if (type == 1) event("backup_notification_opend");
            next(self, type);
        });
}

void activityRows() {
    // 42: a share from the activity page, when the page gave its share id.
    hook<void(SquareViewController&, int)>(
        "SquareViewController", "SquareViewController::selectMenuType", [](SquareViewController& self, int type, const auto& next) {
            // The id is the proof that the page has said what is to be shared; without it a record
            // could not be tied to a share.
            if (!self.curShareId().empty()) {
                // The names match those of the share screen for 5 to 8. Any other type takes the
                // last alternative and is still reported with the share id.
                const char* channel = type == 5 ? "WechatShare" : type == 6 ? "WechatTLShare"
                                    : type == 7 ? "YixinShare" : type == 8 ? "YixinTLShare" : "";
                centre().shareActivityReport()->ShareActivity(self.curShareId(), channel);
            }
            next(self, type);
        });
}

// The event of a playback error code of the media framework.
const char* videoErrorEvent(std::int64_t code) {
    // Sorts many codes into five events. For example -11829 gives the unsupported event and -11850
    // the timed-out one. Everything not listed, such as -1, falls to the I/O event, so a new code
    // is never left without a name but may be put into that group until it is listed.
    switch (code) {
    case -11840: case -11839: case -11834: case -11833: case -11853: return "video_play_error_malformed";
    case -11829: case -11828: return "video_play_error_unsupported";
    case -11800: return "video_play_error_unknown";
    case -11850: case -11849: return "video_play_error_timed_out";
    default: return "video_play_error_io";
    }
}

void mediaRows() {
    // 43: a song starts.
    hook<bool(AudioPlayer&, const std::string&)>("AudioPlayer", "AudioPlayer::playURL",
                                                 [](AudioPlayer& self, const std::string& url, const auto& next) {
                                                     // Sent before playback is tried, so a song that
                                                     // fails to start is counted too; the caller still
                                                     // learns the outcome from the returned value.
                                                     event("music_play");
                                                     return next(self, url);
                                                 });
    // 44: a video fails for good, loads, runs dry or ends.
    hook<void(MoviePlayer&)>("MoviePlayer", "MoviePlayer::processError", [](MoviePlayer& self, const auto& next) {
        // While the player is going to try again, nothing is reported, so one video with several
        // retries gives one failure. The error and the address are read before next, which may
        // reset them.
        if (!self.shouldReTry() && self.currentError()) {
            const auto code = self.currentError()->code;
            // A failure sends two events, the general one and the one for its kind, with the play
            // record closed between them by the same code. The sum of the specific events should
            // therefore match the general one, apart from the specific names other rows also use.
            event("video_play_error");
            centre().videoPlayReporter()->endPlay(self.currentUrl(), code);
            event(videoErrorEvent(code));
        }
        next(self);
    });
    hook<void(MoviePlayer&, const std::string&, platform::PlayerItem&)>(
        "MoviePlayer", "MoviePlayer::observeValueForKeyPath",
        [](MoviePlayer& self, const std::string& keyPath, platform::PlayerItem& item, const auto& next) {
            // Compares addresses to see that the change comes from the item now playing. A late
            // change from an item that has been replaced would otherwise be booked on the new
            // video's address.
            if (self.player() && self.player()->currentItem().get() == &item) {
                // Loading counts as finished only when the player is ready as well as likely to
                // keep up; the key alone is not enough. An empty buffer is reported without regard
                // to the status.
                if (keyPath == "playbackLikelyToKeepUp" && self.player()->status() == platform::PlayerStatus::ReadyToPlay)
                    centre().videoPlayReporter()->finishLoad(self.currentUrl());
                else if (keyPath == "playbackBufferEmpty")
                    centre().videoPlayReporter()->bufferEmpty(self.currentUrl());
            }
            next(self, keyPath, item);
        });
    hook<void(MoviePlayer&, platform::PlayerItem*)>("MoviePlayer", "MoviePlayer::playerItemDidReachEnd",
                                                    [](MoviePlayer& self, platform::PlayerItem* item, const auto& next) {
                                                        // Reaching the end closes the play record without an
                                                        // error code, which sets it apart from the failure
                                                        // above. The address is the key that connects
                                                        // startPlay, finishLoad, bufferEmpty and endPlay.
                                                        centre().videoPlayReporter()->endPlay(self.currentUrl(), std::nullopt);
                                                        next(self, item);
                                                    });
    // 7: a video the built-in player cannot play is offered to other players.
    classHook<void(MediaPlayManager&)>(MediaPlayManager::kClassName, "MediaPlayManager::showOpenVideoMenuView",
                                       [](MediaPlayManager& self, const auto& next) {
                                           // The same event name comes from videoErrorEvent for a
                                           // failed playback, so its total covers both. Although
                                           // hooked as a class operation, this one takes the
                                           // manager as an ordinary first argument.
                                           event("video_play_error_unsupported");
                                           next(self);
                                       });
    // 53: the movie player screen gets a play address, plays it, closes; a failed download address.
    hook<void(MoviePlayerViewController&, const VideoPlayRequest&, const std::shared_ptr<PlayUrlResult>&,
              const CloudAPIError&)>(
        "MoviePlayerViewController", "MoviePlayerViewController::processvideoPlayApi",
        [](MoviePlayerViewController& self, const VideoPlayRequest& request, const std::shared_ptr<PlayUrlResult>& result,
           const CloudAPIError& error, const auto& next) {
            if (error.code == 0 && result) {
                // The requested definition is looked at first: 3 gives mode 1 whatever the flag
                // says. Otherwise the flag decides, 1 giving mode 3 and anything else mode 2. So
                // definition 3 with flag 1 is mode 1, and definition 2 with flag 1 is mode 3.
                const std::int64_t mode = request.definiton == 3 ? 1 : result->onLineFlags == 1 ? 3 : 2;
                centre().videoPlayReporter()->startPlay(result->url, mode);
            }
            next(self, request, result, error);
        });
    hook<void(MoviePlayerViewController&)>("MoviePlayerViewController", "MoviePlayerViewController::closeAction",
                                           [](MoviePlayerViewController& self, const auto& next) {
                                               // Closing the screen ends the play without an error
                                               // code. If no player was made there is no address to
                                               // give, and an empty one is passed in place of
                                               // reading through a null pointer.
                                               centre().videoPlayReporter()->endPlay(
                                                   self.moviePlayer ? self.moviePlayer->currentUrl() : std::string(),
                                                   std::nullopt);
                                               next(self);
                                           });
    hook<void(MoviePlayerViewController&, const std::string&)>("MoviePlayerViewController",
                                                               "MoviePlayerViewController::playURL",
                                                               [](MoviePlayerViewController& self, const std::string& url,
                                                                  const auto& next) {
                                                                   event("video_play");
                                                                   next(self, url);
                                                               });
    hook<void(MediaPlayerViewController&, CloudAPITask&, const std::optional<std::string>&, const CloudAPIError&)>(
        "MediaPlayerViewController", "MediaPlayerViewController::getFileDownloadUrlResponse",
        [](MediaPlayerViewController& self, CloudAPITask& task, const std::optional<std::string>& url,
           const CloudAPIError& error, const auto& next) {
            // Both are needed, an error and no address. An absent address and an empty one are
            // treated alike, and an error that still comes with an address is not counted.
            if (error.code != 0 && url.value_or("").empty()) event("video_play_error_get_url");
            next(self, task, url, error);
        });
}

void settingsRows() {
    // 21: the upgrade prompt: shown (reported on the main thread, where the answer is decided) and
    // its upgrade button pressed.
    hook<void(UpgradeAlert&, const std::shared_ptr<CARespVersionCheck>&)>(
        UpgradeAlert::kClassName, "UpgradeAlert::versionCheck",
        [](UpgradeAlert& self, const std::shared_ptr<CARespVersionCheck>& answer, const auto& next) {
            // The pointer is tested before its fields are read. An answer counts as a prompt only
            // if its upgrade value is not 2 and it brings both an address and a tip; a missing
            // tip, for example, means no event.
            if (platform::RunLoop::isMainThread() && answer && answer->upgrade != 2 && !answer->downloadUrl.empty() &&
                !answer->upgradeTip.empty())
                event("update_dialog");
            next(self, answer);
        });
    hook<void(UpgradeAlert&, platform::ui::AlertView&, std::int64_t)>(
        UpgradeAlert::kClassName, "UpgradeAlert::alertViewClickedButtonAtIndex",
        [](UpgradeAlert& self, platform::ui::AlertView& alert, std::int64_t index, const auto& next) {
            // Button 1 is the upgrade button of the normal prompt. A forced upgrade has it at 0,
            // so index 0 counts only when the force flag is set; in the normal prompt, index 0
            // sends nothing.
            if (index == 1 || (index == 0 && self.isForceUpgrade)) event("update_now_click");
            next(self, alert, index);
        });
    // 23: the settings screen's transfer row.
    hook<void(InAppSetting&, platform::ui::Button&)>(InAppSetting::kClassName, "InAppSetting::click_cellBtn",
                                                    [](InAppSetting& self, platform::ui::Button& button, const auto& next) {
                                                        // The settings rows share one button handler and are
                                                        // told apart by tag. If the rows are retagged, this
                                                        // number has to follow.
                                                        if (button.tag() == 14) event("transfer_list");
                                                        next(self, button);
                                                    });
}

}  // namespace

// Installs all rows once, and must run before the features are used, as calls made earlier are not
// reported.
void installReportHooks() {
    // Setting and testing are one atomic step, so of two simultaneous calls only one installs. A
    // second set of wrappers would report everything twice.
    if (installedOnce.exchange(true)) return;
    pickImageUploadRows();
    photoBackupRows();
    contactsBackupRows();
    screenRows();
    photoServiceRows();
    transferRows();
    groupSpaceRows();
    groupInfoRows();
    groupFileRows();
    shellRows();
    fileRows();
    securityRows();
    shareRows();
    viewerRows();
    frameRows();
    activityRows();
    messageRows();
    mediaRows();
    settingsRows();
}

// True as soon as an installation has begun, even if some rows were skipped for want of their
// operation. Use installedReportHooks to learn which rows are in place.
bool reportHooksInstalled() { return installedOnce.load(); }

// Undoes the installation so that installReportHooks can be called again. The lock is held
// throughout, so a reader sees either the full list or an empty one.
void removeReportHooks() {
    std::lock_guard lock(namesMutex);
    for (const auto id : installedIds) platform::Interceptors::remove(id);
    // The ids are dropped once used; a second call then finds nothing to remove and does no harm.
    installedIds.clear();
    installedNames.clear();
    // The flag is cleared last. Cleared earlier, it would let a new installation begin while the
    // old wrappers were still in place.
    installedOnce.store(false);
}

// Returns a copy made under the lock, so the caller can go through it while rows are being
// installed or removed.
std::vector<std::string> installedReportHooks() {
    std::lock_guard lock(namesMutex);
    return installedNames;
}
