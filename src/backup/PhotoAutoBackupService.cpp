/*
 * Runs automatic photo backup as a state machine (Stopped, Starting, Running, Paused) that follows
 * the user's switch, the network, the battery and sign-in. The album watcher hands over batches of
 * photos, a short timer turns them into tasks one step at a time, and processingAssets_ holds the
 * URLs still pending until a task settles them. State changes and task steps hop to workThread_,
 * network polling and newest-photo answers to idleThread_, background-fetch timers to the main
 * loop. Starting takes several asynchronous steps, so later steps check the state again before
 * they go on.
 */
#include "backup/PhotoAutoBackupService.h"

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CLWorkingThread.h"
#include "CmnLib/CmnFunc.h"
#include "account/UserManagerNotifications.h"
#include "backup/AutoBackupUploadObject.h"
#include "backup/BackupDatabaseRecords.h"
#include "backup/BackupUploadManager.h"
#include "backup/DeepSleepPreventerCenter.h"
#include "backup/DeleteBackupPhotoReminder.h"
#include "backup/PhotoBackupDataCenter.h"
#include "platform/device/battery.h"
#include "platform/device/device.h"
#include "platform/device/photo_authorization.h"
#include "platform/device/url_schemes.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/reachability.h"
#include "platform/ui/application_delegate.h"
#include "storage/EngineUIHooks.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include <cstdio>

namespace {

// Pause between two ticks of processTimer; a tick hands on one batch or asks for one task.
constexpr double kProcInterval = 0.1;
constexpr double kSaveInterval = 5;
constexpr double kBackgroundCheckInterval = 5;
// Kept just under the roughly 30 s that iOS gives a background fetch, so the completion is
// answered in time.
constexpr double kFetchLimit = 29;
// Told once when a damaged backup database was set aside and is rebuilt from the cloud.
constexpr const char* kDataBaseRebuiltText = "备份记录无法读取，已根据云端备份重新整理";

// The user-record answer, held by the service for as long as it waits.
class AutoBackupUserInfoDelegate : public CADelegateGetUserInfo {
public:
    explicit AutoBackupUserInfoDelegate(std::function<void(bool)> answer) : answer_(std::move(answer)) {}
    void getUserInfoResponse(CloudAPITask&, std::shared_ptr<CARespUserInfo>, const CloudAPIError& error) override {
        // The record itself is not passed on: StartService reads the user again through
        // APIUtil::getUserInfo().
        answer_(error.code == CloudAPIError::kSuccess);
    }

private:
    std::function<void(bool)> answer_;
};

// The newest-photo answer, handed to the service.
class AutoBackupLastPhotosDelegate : public CADelegateListFiles {
public:
    using Answer = std::function<void(std::int64_t, std::shared_ptr<CARespListFiles>, std::optional<std::int64_t>)>;
    explicit AutoBackupLastPhotosDelegate(Answer answer) : answer_(std::move(answer)) {}
    void listFilesResponse(CloudAPITask&, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                           const platform::Value&, const CloudAPIError& error) override {
        // Code 0 becomes an absent value, so processLastPhotosResponse can take any present code
        // as a failure.
        answer_(folderId, std::move(listFiles), error.code != 0 ? std::optional(error.code) : std::nullopt);
    }

private:
    Answer answer_;
};

constexpr const char* kLastPhotosCacheKey = "LastPhotosCache";
constexpr double kLastPhotosRetry = 5;

}  // namespace

// Creation and init() are two steps because weak_from_this() yields a usable reference only once a
// shared_ptr owns the object. The holder is allocated and not freed, so the service stays alive
// until the process ends and is not torn down during static destruction.
PhotoAutoBackupService& PhotoAutoBackupService::instance() {
    static auto* const service = [] {
        auto* holder = new std::shared_ptr<PhotoAutoBackupService>(new PhotoAutoBackupService());
        (*holder)->init();
        return holder;
    }();
    return **service;
}

PhotoAutoBackupService::PhotoAutoBackupService()
    : workThread_(std::make_unique<CLWorkingThread>("PhotoAutoBackupService")),
      idleThread_(std::make_unique<CLWorkingThread>("PhotoAutoBackupIdle")) {}

// Must run after the service is owned by a shared_ptr, since the delegates, observers and the
// checker are given weak references to it. The checker shares workThread_, so its steps and the
// service's run in turn on one thread.
void PhotoAutoBackupService::init() {
    bEnableAutoBackup_ = enableAutoBackup();
    platform::Battery::setMonitoringEnabled(bEnableAutoBackup_);
    // These four getters are called for their side effect: they copy the current user's stored
    // settings into the fields that the rest of the code reads.
    supportNetWorkType();
    ignoreAssetOption();
    autoBackupCondition();
    userActionBackupState();
    uploadManager_ = AutoBackupUploadManager::instance();
    taskManager_ = AutoBackupTaskManager::create();
    taskManager_->setBackupDelegate(weak_from_this());
    addNotify();
    backupChecker_ = PhotoAutoBackupChecker::initWithWorkThread(workThread_.get(), weak_from_this());
    deletePhotoReminder_ = DeleteBackupPhotoReminder::create();
}

PhotoAutoBackupService::~PhotoAutoBackupService() {
    for (auto* timer : {&procTimer_, &locDataSaveTimer_, &checkNetTimer_, &watchPrepareRetryTimer_, &checkIsScaningTimer_,
                        &checkBackupingTimer_}) {
        if (*timer) (*timer)->invalidate();
    }
    if (watcher_) watcher_->StopWatch();
    observers_.clear();
}

// Answers true when the function was posted and false when the caller is already on the work
// thread; in that case nothing has run and the caller must do the work itself. It does not wait,
// and a posted function is dropped if the service is gone when its turn comes.
bool PhotoAutoBackupService::onWorkThread(std::function<void()> fn) {
    auto weak = weak_from_this();
    return workThread_->perform([weak, fn = std::move(fn)] {
        if (weak.lock()) fn();
    }, false);
}

// Makes a method re-post itself: the first call posts and returns, and the second, on the work
// thread, gets false from onWorkThread and falls through to the body. The lambda captures this
// alone, so a method that needs its arguments after the hop has to post by hand, as
// OnServicePhotoListResponse does.
#define AUTO_BACKUP_ON_WT(call)                       \
    if (onWorkThread([this] { call; })) return;

// --- Settings.

std::optional<std::string> PhotoAutoBackupService::getUserTag() { return Util::userTag(); }

// Settings are kept per user: with the tag "42" the name "EnableAutoBackup" becomes
// "EnableAutoBackup_42", and without a user the key ends in the underscore. Another user's values
// therefore show up only after the getters have been called again.
std::string PhotoAutoBackupService::settingKey(const char* name) {
    return std::string(name) + "_" + getUserTag().value_or("");
}

// A user who has not touched the switch counts as on. The call also refreshes bEnableAutoBackup_,
// the flag that the task steps test.
bool PhotoAutoBackupService::enableAutoBackup() {
    const auto value = platform::UserDefaults::standard().objectForKey(settingKey("EnableAutoBackup"));
    bEnableAutoBackup_ = value.isNull() ? true : value.toBool();
    return bEnableAutoBackup_;
}

void PhotoAutoBackupService::setEnableAutoBackup(bool enable) { didEnableAutoBackup(enable); }

// Unlike enableAutoBackup(), a switch that was not stored counts as off, so true means that it was
// stored as on. The cached flag is left alone.
bool PhotoAutoBackupService::switchedOn() {
    const auto stored = platform::UserDefaults::standard().objectForKey(settingKey("EnableAutoBackup"));
    return !stored.isNull() && stored.toBool();
}

// Stores the switch first and then swaps the two services that exclude each other: the
// unbacked-photo check runs while backup is off, the backup service while it is on. The observable
// and the notification follow once the start or stop has been requested, which may still be
// waiting on the work thread.
void PhotoAutoBackupService::didEnableAutoBackup(bool enable) {
    platform::UserDefaults::standard().setBool(enable, settingKey("EnableAutoBackup"));
    bEnableAutoBackup_ = enable;
    if (enable) {
        platform::Battery::setMonitoringEnabled(true);
        stopCheckUnBackupPhotos();
        deletePhotoReminder_->startRemindService();
        if (serviceState_ == Stopped) StartServiceAfterWatchPrepare();
        setUpWhenSwitchedOn();
    } else {
        // A user's pause does not outlive the switch, so turning backup on again starts uploading.
        // bEnableAutoBackup_ is already false here, so processUserAction, called by the setter,
        // returns without resuming anything.
        if (userActionBackupState() == 1) setUserActionBackupState(0);
        platform::Battery::setMonitoringEnabled(false);
        checkUnBackupPhotos();
        deletePhotoReminder_->stopRemindService();
        if (serviceState_ != Stopped) StopService();
    }
    enableAutoBackupObservable_.set(enable);
    platform::NotificationCenter::defaultCenter().post(PhotoAutoBackupEnableStateChangedNotification);
}

std::int32_t PhotoAutoBackupService::supportNetWorkType() {
    supportNetWorkType_ = static_cast<std::int32_t>(platform::UserDefaults::standard().integerForKey(settingKey("SupportedNetworkType")));
    return supportNetWorkType_;
}

// Type 1 allows mobile data. The conditions are looked at again at once, so a service paused for
// want of Wi-Fi can resume, and one running on mobile data can pause.
void PhotoAutoBackupService::setSupportNetWorkType(std::int32_t type) {
    platform::UserDefaults::standard().setInteger(type, settingKey("SupportedNetworkType"));
    supportNetWorkType_ = type;
    processNetworkChange();
}

std::int64_t PhotoAutoBackupService::userActionBackupState() {
    userActionBackupState_ = platform::UserDefaults::standard().integerForKey(settingKey("UserActionBackupState"));
    return userActionBackupState_;
}

// State 1 pauses the uploads and 0 resumes them; another value is stored without any action.
void PhotoAutoBackupService::setUserActionBackupState(std::int64_t state) {
    platform::UserDefaults::standard().setInteger(state, settingKey("UserActionBackupState"));
    userActionBackupState_ = state;
    processUserAction();
}

std::uint64_t PhotoAutoBackupService::ignoreAssetOption() {
    ignoreAssetOption_ = static_cast<std::uint64_t>(platform::UserDefaults::standard().integerForKey(settingKey("IgnoreAssetOptionKey")));
    return ignoreAssetOption_;
}

// Nothing is restarted: processNewAssetsArray reads the option for the batches still to come. Bit
// 0 leaves out videos.
void PhotoAutoBackupService::setIgnoreAssetOption(std::uint64_t option) {
    if (ignoreAssetOption() == option) return;
    platform::UserDefaults::standard().setInteger(static_cast<std::int64_t>(option), settingKey("IgnoreAssetOptionKey"));
    ignoreAssetOption_ = option;
}

std::uint64_t PhotoAutoBackupService::autoBackupCondition() {
    autoBackupCondition_ = static_cast<std::uint64_t>(platform::UserDefaults::standard().integerForKey(settingKey("AutoBackupCondition")));
    return autoBackupCondition_;
}

// Bit 0 means that backup runs only while the device is charging or full. The getter is compared
// first, so storing the same value again causes no pause or resume.
void PhotoAutoBackupService::setAutoBackupCondition(std::uint64_t condition) {
    if (autoBackupCondition() == condition) return;
    platform::UserDefaults::standard().setInteger(static_cast<std::int64_t>(condition), settingKey("AutoBackupCondition"));
    autoBackupCondition_ = condition;
    processAutoBackupContionChange();
}

std::int32_t PhotoAutoBackupService::autoDeleteStategy() {
    return static_cast<std::int32_t>(platform::UserDefaults::standard().integerForKey(settingKey("AutoDeleteStategy")));
}

void PhotoAutoBackupService::setAutoDeleteStategy(std::int32_t strategy) {
    platform::UserDefaults::standard().setInteger(strategy, settingKey("AutoDeleteStategy"));
}

// A stored date is answered at once on the caller's thread; otherwise the answer comes later, with
// the database's. The record list is used just to tell an empty database, which gives no date,
// from one with records.
void PhotoAutoBackupService::getLastBackupDate(std::function<void(std::optional<platform::Date>)> resultBlock) {
    if (!resultBlock) return;
    if (auto date = platform::UserDefaults::standard().dateForKey(settingKey("LastBackupDateKey"))) {
        resultBlock(*date);
        return;
    }
    auto& center = PhotoBackupDataCenter::instance();
    center.queryAssetInfoList([resultBlock, &center](std::vector<AssetInfoValues> list, std::optional<platform::Error>) {
        resultBlock(list.empty() ? std::nullopt : center.getLastModifyDateAfterCreate());
    });
}

void PhotoAutoBackupService::saveLastBackupDate() {
    platform::UserDefaults::standard().setObject(platform::Value(platform::currentDate()), settingKey("LastBackupDateKey"));
}

// --- States.

void PhotoAutoBackupService::InitService() {
    // Set before the rest, so that a block still queued by setUpWhenSwitchedOn finds the set-up
    // done and returns.
    serviceSetUp_ = true;
    uploadManager_->reloadUploadList();
    InitAssetsGroupWatch();
    backgroundFetchStartService();
    if (!enableAutoBackup()) checkUnBackupPhotos();
}

void PhotoAutoBackupService::setUpWhenSwitchedOn() {
    // After the caller's own set-up: the photo backup guide sets the switch, then sets the service
    // up itself, and the sign-in reaction after the guide was accepted does so as well.
    platform::RunLoop::main().post([weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self || self->serviceSetUp_ || !APIUtil::getUserInfo() || !self->enableAutoBackup()) return;
        // The default album types must be set before InitService, because the watcher it creates
        // is given them when the watch starts. The key is stored only when photo access was
        // already granted; without access a later set-up asks for the default album again.
        if (!Util::isSaveDefineKey(kDefaultAlbumSetUpKey)) {
            self->starWatchDefualtAssestGroup(kSavedPhotosGroupType);
            if (platform::PhotoLibraryAuthorization::status() == kPhotoAccessAuthorised)
                Util::setDefineKey(kDefaultAlbumSetUpKey);
        }
        self->InitService();
    });
}

// Takes a stopped service, or one paused in the middle of a start, to Starting; the database
// answer then leads to Running. A service that was running when it was paused is refused here,
// since ResumeService brings it back without a new start.
void PhotoAutoBackupService::StartService() {
    AUTO_BACKUP_ON_WT(StartService());
    const std::int32_t state = serviceState_;
    if (!(state == Stopped || (state == Paused && lastState_ == Starting)) || !enableAutoBackup()) return;
    serviceState_ = Starting;
    const auto user = APIUtil::getUserInfo();
    if (user && !user->loginName.empty()) {
        armLocDataSaveTimer();
        delayStart_ = false;
        if (canUseAutoBackup()) {
            if (watcher_ && !(autoBackupCondition_ & 1)) watcher_->ResumeWatch();
            InitServiceList();
        } else {
            // Pausing from Starting records Starting in lastState_, so ResumeService begins the
            // start anew when the conditions are met.
            PauseService();
        }
    } else {
        // The state goes back to Stopped so that the call made after the user record arrives
        // passes the check at the top. delayStart_ marks that such an answer is awaited.
        delayStart_ = true;
        serviceState_ = Stopped;
        GetUserInfo();
    }
}

void PhotoAutoBackupService::GetUserInfo() {
    auto weak = weak_from_this();
    auto delegate = std::make_shared<AutoBackupUserInfoDelegate>([weak](bool success) {
        if (auto self = weak.lock()) self->onUserInfoAnswer(success);
    });
    userInfoDelegate_ = delegate;
    CloudAPI::instance().getUserInfo(delegate);
}

void PhotoAutoBackupService::onUserInfoAnswer(bool success) {
    // A successful start or a sign-out clears delayStart_, so an answer that comes after either is
    // ignored.
    if (!delayStart_) return;
    if (success) {
        onWorkThread([this] { StartService(); });
    } else {
        delayStartService();
    }
}

void PhotoAutoBackupService::delayStartService() {
    if (onWorkThread([this] { delayStartService(); })) {
        return;
    }
    // The counter is raised before the comparison: the first two retries wait 5 s (1 and 2 are
    // below 3), the third and later ones 30 s. Sign-out sets it back to 0.
    const double delay = ++nStartTimes_ < 3 ? 5 : 30;
    auto weak = weak_from_this();
    if (delayStartTimer_) delayStartTimer_->invalidate();
    delayStartTimer_ = workThread_->thread()->runLoop().postDelayed(delay, [weak] {
        if (auto self = weak.lock()) self->StartService();
    });
}

// Polls once a second until onWatchPrepare has set bWatchPrepare_, then starts the service.
// Meanwhile a missing photo permission is published as the stop reason.
void PhotoAutoBackupService::StartServiceAfterWatchPrepare() {
    if (onWorkThread([this] { StartServiceAfterWatchPrepare(); })) {
        return;
    }
    if (bWatchPrepare_) {
        // Only the two photo-access reasons are withdrawn here. Another one, such as a database
        // that would not open, stays readable until the database opens or the service is stopped.
        if (stopReason() == kNoPhotoAccessReason || stopReason() == kPhotoAccessAskedReason) setStopReason(std::nullopt);
        StartService();
        return;
    }
    // The albums cannot be read without access to the photos: said while it lasts.
    if (serviceState_ == Stopped) {
        const int access = platform::PhotoLibraryAuthorization::status();
        if (access != kPhotoAccessAuthorised)
            setStopReason(access == kPhotoAccessNotDetermined ? kPhotoAccessAskedReason : kNoPhotoAccessReason);
    }
    // The retry belongs to the user signed in when it was armed: sign-out and StopService() cancel
    // it, and one that fires with nobody (or somebody else) signed in ends there.
    auto weak = weak_from_this();
    if (watchPrepareRetryTimer_) watchPrepareRetryTimer_->invalidate();
    watchPrepareRetryTimer_ = workThread_->thread()->runLoop().postDelayed(1, [weak, user = getUserTag()] {
        auto self = weak.lock();
        if (!self || !user || getUserTag() != user) return;
        self->StartServiceAfterWatchPrepare();
    });
}

// The backup database is opened first: one that cannot be opened stops the service with the
// reason; one that replaced a damaged file takes the backed-up state from the cloud backup folder
// (an upload whose MD5 the folder already holds finishes as that file) before the scan starts.
void PhotoAutoBackupService::InitServiceList() {
    PhotoBackupDataCenter::instance().openDataBase([weak = weak_from_this()](PhotoBackupDataCenter::OpenState state) {
        auto self = weak.lock();
        if (!self) return;
        // The answer is posted to the work thread's loop, so processDataBaseOpen runs there as a
        // step of its own, whichever thread the database answers on.
        self->workThread_->thread()->runLoop().post([weak, state = std::move(state)] {
            if (auto self = weak.lock())
                self->processDataBaseOpen(state.opened, state.error, state.setAsidePath, state.needsRebuild);
        });
    });
}

// The answer to opening the database, with three ways on: a failure stops the service and keeps
// the reason, a healthy database goes straight to Running, and a rebuilt one first waits for the
// list of photos in the cloud. The notice about a damaged file comes before the state check, so it
// appears even if the service was paused or stopped meanwhile.
void PhotoAutoBackupService::processDataBaseOpen(bool opened, std::optional<platform::Error> error,
                                                 std::optional<std::string> setAsidePath, bool needsRebuild) {
    if (setAsidePath) {
        std::fprintf(stderr, "PhotoAutoBackupService: the backup database was damaged and set aside as %s\n",
                     setAsidePath->c_str());
        platform::RunLoop::main().post([] {
            if (const auto& toast = EngineUIHooks::installed().toast)
                toast(EngineUIHooks::ToastKind::Warning, kDataBaseRebuiltText);
        });
    }
    // A pause or stop during the opening ends this start. After a pause, ResumeService calls
    // StartService, which opens the database again.
    if (serviceState_ != Starting) return;
    if (!opened) {
        std::string reason = "the backup database cannot be opened";
        if (error) reason += " (" + std::to_string(error->code) + " " + error->localizedDescription() + ")";
        std::fprintf(stderr, "PhotoAutoBackupService: stopped: %s\n", reason.c_str());
        setStopReason(std::move(reason));
        serviceState_ = Stopped;
        // The watcher rests as well, since a stopped service would not turn its batches into
        // tasks.
        if (watcher_) watcher_->PauseWatch();
        postCount(0);
        return;
    }
    setStopReason(std::nullopt);
    rebuilding_ = needsRebuild;
    if (!needsRebuild) return ProcessServicePhotoListResponse({});
    // The watched albums went with the damaged database: the saved photos are watched again, as
    // when backup is first switched on.
    const auto watched = watchGroups();
    if ((!watched || watched->empty()) && watcher_) {
        watcher_->assetsLibrary()->enumerateGroupsWithTypes(
            platform::AssetsGroup::SavedPhotos,
            [weak = weak_from_this()](std::shared_ptr<const platform::AssetsGroup> group, bool*) {
                if (auto self = weak.lock(); self && group) self->addAssetsGroup(group);
            },
            [](const platform::Error&) {});
    }
    // The list object is made once and outlives a single start, which is why it is stopped before
    // it is prepared again.
    if (!servicePhotoList_) {
        servicePhotoList_ = std::make_shared<ServicePhotoListManager>();
        servicePhotoList_->setDelegate(std::static_pointer_cast<ServicePhotoListManagerDelegate>(shared_from_this()));
    }
    servicePhotoList_->StopServicePhotoList();
    servicePhotoList_->prepareServicePhotoList();
}

void PhotoAutoBackupService::OnServicePhotoListResponse(const CAFileList& files) {
    if (onWorkThread([this, files] { OnServicePhotoListResponse(files); })) return;
    // Looked at after the hop to the work thread: an answer that arrives once the service is
    // paused, stopped or already running is dropped.
    if (serviceState_ != Starting || !rebuilding_) return;
    ProcessServicePhotoListResponse(files);
}

void PhotoAutoBackupService::ServicePhotoListStopWithError(const CloudAPIError&) {
    AUTO_BACKUP_ON_WT(ServicePhotoListStopWithError(CloudAPIError()));
    // The session key was refused: the next start (after a new sign-in) asks again.
    if (serviceState_ == Starting && rebuilding_) PauseService();
}

// The reason is written on the work thread and read by the background checks on the main thread,
// so a copy is handed out under the lock.
std::optional<std::string> PhotoAutoBackupService::stopReason() const {
    std::lock_guard lock(stopReasonLock_);
    return stopReason_;
}

void PhotoAutoBackupService::setStopReason(std::optional<std::string> reason) {
    std::lock_guard lock(stopReasonLock_);
    stopReason_ = std::move(reason);
}

// The last step of a start. Running is set before the timer and the scan begin, because
// ProcessNextTask and processNewAssetsArray do nothing useful in another state. The cloud list is
// handed over before uploads resume, so the first upload can already be compared with it. A user's
// pause holds back the uploads but not the scan, so the pending count still grows.
void PhotoAutoBackupService::ProcessServicePhotoListResponse(std::vector<std::shared_ptr<CARespFile>> list) {
    if (serviceState_ == Paused) return;
    serviceState_ = Running;
    uploadManager_->setBckFileList(std::move(list));
    armProcTimer();
    if (userActionBackupState_ != 1) uploadManager_->resume();
    if (watcher_) watcher_->StartScan();
    postPendingCount();
}

// Remembers in lastState_ where to return to. A repeated pause changes no state, so it cannot
// overwrite lastState_ with Paused; it merely posts the count 0 again. From Starting there is no
// watch or upload to pause yet.
void PhotoAutoBackupService::PauseService() {
    AUTO_BACKUP_ON_WT(PauseService());
    const std::int32_t state = serviceState_;
    if (state == Running || state == Starting) {
        lastState_ = state;
        serviceState_ = Paused;
        if (state == Running) {
            if (watcher_) watcher_->PauseWatch();
            uploadManager_->pause();
        }
    }
    postCount(0);
}

// Acts on a paused service alone, so condition changes may call it freely. Depending on lastState_
// it picks up a running service where it was, or begins an interrupted start from the beginning.
void PhotoAutoBackupService::ResumeService() {
    AUTO_BACKUP_ON_WT(ResumeService());
    if (serviceState_ != Paused) return;
    if (lastState_ == Running) {
        serviceState_ = Running;
        if (watcher_) watcher_->ResumeWatch();
        if (userActionBackupState_ != 1) uploadManager_->resume();
        postPendingCount();
    } else if (lastState_ == Starting) {
        StartService();
    }
}

// Drops all work in progress: queued batches, tasks, pending URLs and the timers that would bring
// in more. With lastState_ at Stopped nothing is left to resume, and the next run needs a full
// StartService. The database is saved at the end, after the tasks have been stopped.
void PhotoAutoBackupService::StopService() {
    AUTO_BACKUP_ON_WT(StopService());
    watchingAssets_ = 0;
    serviceState_ = Stopped;
    lastState_ = Stopped;
    setStopReason(std::nullopt);
    if (servicePhotoList_) servicePhotoList_->StopServicePhotoList();
    if (procTimer_) procTimer_->invalidate();
    if (checkNetTimer_) checkNetTimer_->invalidate();
    if (watchPrepareRetryTimer_) watchPrepareRetryTimer_->invalidate();
    {
        std::lock_guard lock(timerTaskListLock_);
        timerTaskList_.clear();
    }
    taskManager_->stopAllTask();
    {
        std::lock_guard lock(processingLock_);
        processingAssets_.clear();
    }
    uploadManager_->pause();
    PhotoBackupDataCenter::instance().saveDataBaseContext();
    postCount(0);
}

void PhotoAutoBackupService::processUserAction() {
    if (!bEnableAutoBackup_) return;
    if (userActionBackupState_ == 1) {
        // The right side of || runs only when onWorkThread answers false, so the pause happens
        // exactly once: posted from another thread, or in place on the work thread.
        onWorkThread([this] { UserActionPauseBackup(); }) || (UserActionPauseBackup(), true);
    } else if (userActionBackupState_ == 0) {
        onWorkThread([this] { UserActionResumeBackup(); }) || (UserActionResumeBackup(), true);
    }
}

void PhotoAutoBackupService::UserActionPauseBackup() {
    uploadManager_->pause();
    queryAutoBackupStateInfo();
}

void PhotoAutoBackupService::UserActionResumeBackup() {
    // A service paused by a condition keeps its uploads paused here; ResumeService restarts them
    // later, since the user's pause is gone by then.
    if (serviceState_ == Running) uploadManager_->resume();
    queryAutoBackupStateInfo();
}

void PhotoAutoBackupService::queryAutoBackupStateInfo() {
    AUTO_BACKUP_ON_WT(queryAutoBackupStateInfo());
    // The pending URLs are copied under the lock and then sorted, since an unordered set has no
    // stable order. The notification goes out with the lock released, so an observer can ask for
    // the pending count.
    std::vector<std::string> urls;
    {
        std::lock_guard lock(processingLock_);
        urls.assign(processingAssets_.begin(), processingAssets_.end());
    }
    std::sort(urls.begin(), urls.end());
    platform::Array pending;
    pending.reserve(urls.size());
    for (auto& url : urls) pending.emplace_back(std::move(url));
    platform::Value set(std::move(pending));
    platform::NotificationCenter::defaultCenter().post(PhotoAutoBackupUserActionStateChangeNotification, &set);
}

void PhotoAutoBackupService::checkUnBackupPhotos() { backupChecker_->startCheckService(); }
void PhotoAutoBackupService::stopCheckUnBackupPhotos() { backupChecker_->stopCheckService(); }

void PhotoAutoBackupService::postCount(std::int64_t count) {
    platform::NotificationCenter::defaultCenter().post(UMPhotoAutoBackupChangeNotification, nullptr,
                                                       {{UMPhotoBackupCountKey, platform::Value(count)}});
}

// --- Task flow.

std::int64_t PhotoAutoBackupService::getPhotoBackupCount() {
    // Twelve pending photos count as 0 while a low battery pauses the service, but as 12 when the
    // user has paused the backup, whatever the service state is.
    if (serviceState_ != Running && userActionBackupState_ != 1) return 0;
    std::lock_guard lock(processingLock_);
    return static_cast<std::int64_t>(processingAssets_.size());
}

// True while photos may still turn up: during a start, or while running with batches queued,
// batches being made into tasks, or the watcher scanning. The queue length is copied out so that
// timerTaskListLock_ is not held while the watcher is asked.
bool PhotoAutoBackupService::isChecking() {
    std::size_t waiting = 0;
    {
        std::lock_guard lock(timerTaskListLock_);
        waiting = timerTaskList_.size();
    }
    switch (serviceState_.load()) {
    case Starting: return true;
    case Running: return waiting >= 1 || watchingAssets_ >= 1 || (watcher_ && watcher_->isCheking());
    default: return false;
    }
}

// Count, user action and checking flag are sampled together on the work thread. The date may need
// a database query, so the block can run later and on another thread.
void PhotoAutoBackupService::getBackupProgress(
    std::function<void(std::int64_t, std::int64_t, bool, std::optional<platform::Date>)> block) {
    if (!block) return;
    if (onWorkThread([this, block] { getBackupProgress(block); })) return;
    const bool checking = isChecking();
    const std::int64_t count = getPhotoBackupCount();
    const std::int64_t userAction = userActionBackupState_;
    getLastBackupDate([=](std::optional<platform::Date> date) { block(count, userAction, checking, date); });
}

std::shared_ptr<const platform::Asset> PhotoAutoBackupService::getUploadingAsset() {
    const auto current = uploadManager_->getCurrentTask();
    return current ? current->getUploadAsset() : nullptr;
}

// The watcher's callback only queues the batch; processTimer takes the batches off in order, one a
// tick.
void PhotoAutoBackupService::onNewAssetsArray(const std::vector<Asset>& assets, const Group& group) {
    std::lock_guard lock(timerTaskListLock_);
    timerTaskList_.push_back({assets, group});
}

// The timer fires once and replaces the one before it, so several callers can arm it without
// adding ticks.
void PhotoAutoBackupService::armProcTimer() {
    if (procTimer_) procTimer_->invalidate();
    auto weak = weak_from_this();
    procTimer_ = workThread_->thread()->runLoop().postDelayed(kProcInterval, [weak] {
        if (auto self = weak.lock()) self->processTimer();
    });
}

// Batches go before tasks: with three batches queued, three ticks hand out one each and the fourth
// asks for the next task. The batch is posted instead of being processed here, because
// timerTaskListLock_ is held and the watcher needs it to queue more.
void PhotoAutoBackupService::processTimer() {
    {
        std::lock_guard lock(timerTaskListLock_);
        if (!timerTaskList_.empty()) {
            Batch batch = std::move(timerTaskList_.front());
            timerTaskList_.pop_front();
            auto weak = weak_from_this();
            workThread_->thread()->runLoop().post([weak, batch = std::move(batch)] {
                if (auto self = weak.lock()) self->processNewAssetsArray(batch);
            });
        } else {
            ProcessNextTask();
        }
    }
    armProcTimer();
}

// Turns a batch into backup tasks. The album is looked up again, since it may have been removed
// while the batch waited in the queue; such a batch is dropped.
void PhotoAutoBackupService::processNewAssetsArray(const Batch& batch) {
    const std::optional<std::string> url = batch.group ? std::optional(batch.group->url) : std::nullopt;
    bool watched = false;
    {
        std::lock_guard lock(watchGroupsLock_);
        watched = watchGroups_ && Util::findGroupUrl(url, *watchGroups_);
    }
    if (!watched) {
        armProcTimer();
        return;
    }
    // Counts the batches on their way through the task manager, which isChecking() reports as
    // checking. processAddAssetUrls takes the count down again when the task manager answers.
    ++watchingAssets_;
    std::vector<BackupAsset> assets;
    assets.reserve(batch.assets.size());
    for (const auto& asset : batch.assets) {
        if ((ignoreAssetOption_ & 1) && asset->type == platform::Asset::Type::Video) continue;
        assets.push_back(asset);
    }
    if (serviceState_ == Running && bEnableAutoBackup_) {
        auto weak = weak_from_this();
        taskManager_->createBackupTaskWithAssets(std::move(assets), batch.group, [weak](std::vector<std::string> urls) {
            if (auto self = weak.lock()) {
                self->onWorkThread([self, urls] { self->processAddAssetUrls(urls); });
            }
        });
    } else if (watchingAssets_ > 0) {
        // Without a call to the task manager no answer will come, so the count raised above is
        // taken back here.
        --watchingAssets_;
    }
}

void PhotoAutoBackupService::processAddAssetUrls(const std::vector<std::string>& urls) {
    // StopService sets the counter to 0 while answers may still be under way, so a late answer
    // must not push it below zero.
    if (watchingAssets_ > 0) --watchingAssets_;
    if (!urls.empty()) {
        // StopService has emptied the pending set; adding URLs now would leave a stopped service
        // with photos it is not going to settle.
        if (serviceState_ == Stopped) return;
        {
            std::lock_guard lock(processingLock_);
            processingAssets_.insert(urls.begin(), urls.end());
        }
        postPendingCount();
        ProcessNextTask();
    } else if (watchingAssets_ == 0) {
        // A batch that brought no new photo reports the count only when it was the last one out,
        // so several empty batches lead to one notification.
        postPendingCount();
    }
}

// Does nothing while the user has paused, the switch is off or the service is not running. The
// album list is copied so that watchGroupsLock_ is free again before the task manager is called,
// and the callback leads to processSkipTask.
void PhotoAutoBackupService::ProcessNextTask() {
    if (userActionBackupState_ == 1 || serviceState_ != Running || !bEnableAutoBackup_) return;
    std::vector<std::string> groups;
    {
        std::lock_guard lock(watchGroupsLock_);
        if (watchGroups_) groups = *watchGroups_;
    }
    auto weak = weak_from_this();
    taskManager_->startNextTaskWithWatchGroups(std::move(groups), [weak](std::shared_ptr<AutoBackupTask> task,
                                                                         std::shared_ptr<AutoBackupRule> rule) {
        if (auto self = weak.lock()) {
            self->onWorkThread([self, task, rule] { self->processSkipTask(task, rule); });
        }
    });
}

void PhotoAutoBackupService::removePending(const std::shared_ptr<AutoBackupTask>& task,
                                           const std::shared_ptr<AutoBackupRule>& rule) {
    // A rule with taskState 0 leaves the photo pending. Any other state settles it, under the
    // original URL by which it was added.
    if (!task || !task->getOriUrl() || !rule || rule->taskState == 0) return;
    std::lock_guard lock(processingLock_);
    processingAssets_.erase(*task->getOriUrl());
}

void PhotoAutoBackupService::processSkipTask(const std::shared_ptr<AutoBackupTask>& task,
                                             const std::shared_ptr<AutoBackupRule>& rule) {
    if (serviceState_ != Running || !bEnableAutoBackup_) return;
    removePending(task, rule);
    postPendingCount();
    // A skipped task uploads nothing, so the next tick is armed here to go on with the task after
    // it.
    armProcTimer();
}

void PhotoAutoBackupService::onTaskFinish(const std::shared_ptr<AutoBackupTask>& task,
                                          const std::shared_ptr<AutoBackupRule>& rule) {
    if (onWorkThread([this, task, rule] { processTaskFinish(task, rule); })) return;
    processTaskFinish(task, rule);
}

void PhotoAutoBackupService::processTaskFinish(const std::shared_ptr<AutoBackupTask>& task,
                                               const std::shared_ptr<AutoBackupRule>& rule) {
    removePending(task, rule);
    // Of the states that settle a photo, only 1 moves the last backup date.
    if (rule && rule->taskState == 1) saveLastBackupDate();
    postPendingCount();
    // A rebuilt database has its backed-up state once every photo found has been settled.
    if (rebuilding_ && serviceState_ == Running && getPhotoBackupCount() == 0) {
        rebuilding_ = false;
        PhotoBackupDataCenter::instance().finishRebuild();
    }
}

// Sorts failed uploads by what can be done about them. A rejected session pauses the service and a
// timeout starts the network check; in both cases the photo stays pending. Other errors give the
// photo up and take it out of the pending set.
void PhotoAutoBackupService::onDiscardUploadError(const std::optional<platform::Error>& error,
                                                  const std::shared_ptr<AutoBackupTask>& task) {
    if (!error) return;
    if (error->code == CloudAPIError::kInvalidSessionKey) {
        PauseService();
    } else if (error->code == CloudAPIError::kRequestTimeOut) {
        startNetworkCheckTimer();
    } else if (!onWorkThread([this, task] { processDiscardTask(task); })) {
        processDiscardTask(task);
    }
}

void PhotoAutoBackupService::processDiscardTask(const std::shared_ptr<AutoBackupTask>& task) {
    if (task && task->getOriUrl()) {
        std::lock_guard lock(processingLock_);
        processingAssets_.erase(*task->getOriUrl());
    }
    postPendingCount();
}

void PhotoAutoBackupService::clearTaskByGroupUrl(const std::optional<std::string>& groupUrl) {
    if (!groupUrl) return;
    {
        std::lock_guard lock(watchGroupsLock_);
        // The album may have been watched again in the meantime, and then its tasks must stay.
        // This is also why a removal has to update watchGroups_ before it calls here.
        if (watchGroups_ && Util::findGroupUrl(groupUrl, *watchGroups_)) return;
    }
    auto weak = weak_from_this();
    taskManager_->clearTaskByGroupUrl(groupUrl, [weak](std::vector<std::string> remaining) {
        auto self = weak.lock();
        if (!self) return;
        self->onWorkThread([self, remaining] {
            {
                std::lock_guard lock(self->processingLock_);
                // The task manager answers with the URLs that are left, and these replace the
                // whole pending set, so the photos of the removed album vanish from the count in
                // one step.
                self->processingAssets_ = std::unordered_set<std::string>(remaining.begin(), remaining.end());
            }
            self->postPendingCount();
        });
    });
}

void PhotoAutoBackupService::onStartChecking() {
    AUTO_BACKUP_ON_WT(onStartChecking());
    // With nothing pending yet, a count of 0 is posted so that observers ask for the progress
    // again when a check begins or, through onEndChecking, ends.
    if (serviceState_ == Running && getPhotoBackupCount() == 0) postCount(0);
}

void PhotoAutoBackupService::onEndChecking() {
    onStartChecking();
    // A rebuilt database whose scan left nothing to settle has its backed-up state.
    onWorkThread([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || !self->rebuilding_ || self->serviceState_ != Running || self->getPhotoBackupCount() != 0) return;
        self->rebuilding_ = false;
        PhotoBackupDataCenter::instance().finishRebuild();
    });
}

// --- Conditions.

bool PhotoAutoBackupService::canUseNetWork() {
    // Wi-Fi passes with any setting; a usable network other than Wi-Fi passes only when the user's
    // network type is 1.
    if (!CmnFunc::checkCanUseNetwork()) return false;
    if (CmnFunc::checkWifiConnect()) return true;
    return supportNetWorkType_ == 1;
}

// Below a fifth of the charge and off the charger: 0.19 on battery is too low, 0.2 is not, and a
// charging or full device passes at any level. With backup off the answer is false.
bool PhotoAutoBackupService::batteryTooLow() {
    if (!bEnableAutoBackup_) return false;
    const auto state = platform::Battery::state();
    if (state == platform::BatteryState::Charging || state == platform::BatteryState::Full) return false;
    return static_cast<double>(platform::Battery::level()) < 0.2;
}

// Applies only when bit 0 of the condition is set; then any state but charging or full holds
// backup back.
bool PhotoAutoBackupService::shouldCharge() {
    if (!bEnableAutoBackup_ || !(autoBackupCondition_ & 1)) return false;
    const auto state = platform::Battery::state();
    return state != platform::BatteryState::Charging && state != platform::BatteryState::Full;
}

// The one test for starting, resuming and background work. bNetAble_ is the latest result of
// checkNetworkTimer, which looks for the cloud host itself and not just for a network.
// unmetCondition repeats these four tests in the same order, so a condition added here has to be
// named there too.
bool PhotoAutoBackupService::canUseAutoBackup() {
    return bNetAble_ && !shouldCharge() && !batteryTooLow() && canUseNetWork();
}

// The common answer to network, battery and setting changes. It need not know what changed:
// ResumeService ignores a service that is not paused, and PauseService changes the state of a
// running or starting one only.
void PhotoAutoBackupService::reevaluateConditions() {
    if (canUseAutoBackup()) {
        ResumeService();
    } else {
        PauseService();
    }
}

void PhotoAutoBackupService::processNetworkChange() { reevaluateConditions(); }
void PhotoAutoBackupService::processAutoBackupContionChange() { reevaluateConditions(); }

void PhotoAutoBackupService::startNetworkCheckTimer() {
    auto weak = weak_from_this();
    if (idleThread_->perform([weak] {
            if (auto self = weak.lock()) self->startNetworkCheckTimer();
        }, false)) {
        return;
    }
    // A check that is already waiting is kept, so a burst of upload timeouts leads to a single
    // one. The wait is 5 s while the host was last seen reachable and 15 s after a failed check.
    if (checkNetTimer_ && checkNetTimer_->isValid()) return;
    checkNetTimer_ = idleThread_->thread()->runLoop().postDelayed(bNetAble_ ? 5 : 15, [weak] {
        if (auto self = weak.lock()) self->checkNetworkTimer();
    });
}

void PhotoAutoBackupService::checkNetworkTimer() {
    const bool reachable =
        platform::Reachability::forHostName(NetWorkManager::instance().hostName()).currentStatus() != platform::NetworkStatus::NotReachable;
    bNetAble_ = reachable;
    // Invalidated before anything else, so that startNetworkCheckTimer below finds no valid timer
    // and arms a new one.
    if (checkNetTimer_) checkNetTimer_->invalidate();
    if (reachable) {
        if (canUseNetWork()) {
            ResumeService();
        } else {
            // The host answers but this kind of network is not allowed. No further check is armed;
            // the reachability notification or a changed setting looks at the conditions again.
            PauseService();
        }
    } else {
        PauseService();
        startNetworkCheckTimer();
    }
}

// Saves the backup database every 5 s by arming itself again after each save. StartService begins
// the cycle and clearUserData ends it at sign-out.
void PhotoAutoBackupService::armLocDataSaveTimer() {
    if (locDataSaveTimer_) locDataSaveTimer_->invalidate();
    auto weak = weak_from_this();
    locDataSaveTimer_ = workThread_->thread()->runLoop().postDelayed(kSaveInterval, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->workThread_->thread()->runLoop().post([] { PhotoBackupDataCenter::instance().saveDataBaseContext(); });
        self->armLocDataSaveTimer();
    });
}

// --- Background (main thread).

void PhotoAutoBackupService::startPreventSleep() { DeepSleepPreventerCenter::instance()->startPreventSleep(weak_from_this()); }
void PhotoAutoBackupService::stopPreventSleep() { DeepSleepPreventerCenter::instance()->stopPreventSleep(weak_from_this()); }

// Puts into words the first failed test of canUseAutoBackup, for the fetch log. The text is empty
// when all conditions are met.
std::string PhotoAutoBackupService::unmetCondition() {
    if (!bNetAble_) return "the cloud service cannot be reached";
    if (shouldCharge()) return "waiting for the charger";
    if (batteryTooLow()) return "the battery is too low";
    if (!canUseNetWork()) {
        return platform::Reachability::networkStatus() == platform::NetworkStatus::NotReachable
                   ? "no network"
                   : "no Wi-Fi (mobile data not allowed)";
    }
    return {};
}

void PhotoAutoBackupService::logFetchOutcome(const std::string& why) {
    std::fprintf(stderr, "background fetch: %s\n", why.c_str());
}

// Answers a background fetch. The completion is kept in fetchCompletion_ and leaves through
// endFetch: when the backup is done, when the service turns out to be stopped or paused, when the
// time limit passes or when another fetch begins. A fetch that cannot back up at all is answered
// as failed before anything is started.
void PhotoAutoBackupService::precessApplication(std::function<void(platform::ui::BackgroundFetchResult)> completion) {
    using platform::ui::BackgroundFetchResult;
    if (!bEnableAutoBackup_ || !canUseAutoBackup()) {
        logFetchOutcome(!bEnableAutoBackup_ ? "auto backup is off" : unmetCondition());
        if (completion) completion(BackgroundFetchResult::Failed);
        return;
    }
    // One fetch at a time: one still waiting is answered now.
    endFetch("another fetch began");
    // Stored before the service is started, because endFetch returns at once without it and the
    // checks below could then answer nobody.
    fetchCompletion_ = std::move(completion);
    auto weak = weak_from_this();
    fetchLimit_ = platform::RunLoop::main().postDelayed(kFetchLimit, [weak] {
        if (auto self = weak.lock()) {
            // The limit timer has just fired, so it is dropped first and endFetch has none left to
            // invalidate.
            self->fetchLimit_.reset();
            self->endFetch("the 29 s limit passed");
        }
    });
    startPreventSleep();
    backgroundFetchStartService();
    armScanningCheck();
    // Outcomes known at once: no backup can start.
    const auto user = APIUtil::getUserInfo();
    if (!user || user->loginName.empty())
        endFetch("nobody is signed in");
    else if (!isBackgroundFetchEnable())
        endFetch("background app refresh is off");
}

// Ends the waiting fetch once; later calls find no completion and return. The timers and the sleep
// prevention started for the fetch are released before the completion runs.
void PhotoAutoBackupService::endFetch(const std::string& why) {
    if (!fetchCompletion_) return;
    if (fetchLimit_) fetchLimit_->invalidate();
    fetchLimit_.reset();
    // The member is emptied before the completion is called, so a call back into this method finds
    // nothing to answer a second time.
    auto completion = std::exchange(fetchCompletion_, nullptr);
    stopTimer();
    stopPreventSleep();
    const auto pending = getPhotoBackupCount();
    logFetchOutcome(why + (pending >= 1 ? ", " + std::to_string(pending) + " pending" : ", nothing pending"));
    // Photos still pending count as new data, none as failed. With 7 pending at the limit the log
    // reads "the 29 s limit passed, 7 pending".
    completion(pending >= 1 ? platform::ui::BackgroundFetchResult::NewData : platform::ui::BackgroundFetchResult::Failed);
}

// The same sleep prevention and checks as for a fetch, but without a completion, so the checks end
// by finishing the background task.
void PhotoAutoBackupService::didEnterBackground() {
    if (!bEnableAutoBackup_ || !canUseAutoBackup()) return;
    startPreventSleep();
    armScanningCheck();
}

void PhotoAutoBackupService::armScanningCheck() {
    std::lock_guard lock(mainTimersLock_);
    // A fetch and the move to the background can both ask for the check; the second one keeps the
    // timer that is already running.
    if (checkIsScaningTimer_) return;
    auto weak = weak_from_this();
    checkIsScaningTimer_ = platform::RunLoop::main().scheduleTimer(kBackgroundCheckInterval, true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->processIsScaningTimer();
    });
}

// Looks every 5 s whether the background work is over. While photos are still being searched for
// it waits; afterwards it asks for the task lists. With tasks left it starts the second timer,
// which waits for them to end; with none it stops the timer and finishes the background run and
// the fetch.
void PhotoAutoBackupService::processIsScaningTimer() {
    // A service stopped on its own or paused by a condition will not back up in this fetch.
    if (fetchCompletion_ && !isChecking()) {
        if (const auto reason = stopReason(); reason && serviceState_ == Stopped) {
            endFetch("backup stopped: " + *reason);
            return;
        }
        if (serviceState_ == Paused && !canUseAutoBackup()) {
            endFetch("backup paused: " + unmetCondition());
            return;
        }
    }
    if (isChecking() || serviceState_ != Running) return;
    ++scanningChecks_;
    auto weak = weak_from_this();
    taskManager_->queryBackupTaskList([weak](BackupTaskManager::TaskList pending, BackupTaskManager::TaskList processing) {
        const bool busy = !pending.empty() || !processing.empty();
        // The lists are answered through a callback, while the timers and the fetch completion
        // belong to the main thread, hence the hop.
        platform::RunLoop::main().post([weak, busy] {
            auto self = weak.lock();
            if (!self) return;
            std::shared_ptr<platform::Timer> ended;
            {
                std::lock_guard lock(self->mainTimersLock_);
                if (busy) {
                    // This check keeps firing while tasks run, so the second timer is made only if
                    // there is none yet.
                    if (!self->checkBackupingTimer_) {
                        self->checkBackupingTimer_ = platform::RunLoop::main().scheduleTimer(
                            kBackgroundCheckInterval, true, [weak](platform::Timer&) {
                                if (auto s = weak.lock()) s->processIsBackupingTimer();
                            });
                    }
                    return;
                }
                // Swapped out under the lock and invalidated after it, so that a later
                // armScanningCheck can start a fresh timer.
                ended = std::exchange(self->checkIsScaningTimer_, nullptr);
            }
            if (ended) ended->invalidate();
            self->stopPreventSleep();
            BackgroundRunCenter::instance()->finishBackgroundRunTask();
            self->endFetch("the backup is done");
        });
    });
}

void PhotoAutoBackupService::processIsBackupingTimer() {
    auto weak = weak_from_this();
    taskManager_->queryBackupTaskList([weak](BackupTaskManager::TaskList pending, BackupTaskManager::TaskList processing) {
        if (!pending.empty() || !processing.empty()) return;
        platform::RunLoop::main().post([weak] {
            auto self = weak.lock();
            if (!self) return;
            std::shared_ptr<platform::Timer> ended;
            {
                std::lock_guard lock(self->mainTimersLock_);
                ended = std::exchange(self->checkBackupingTimer_, nullptr);
            }
            // Several queries may be under way when the tasks run out. The first answer takes the
            // timer; the others find none and return, so the background run is finished once from
            // here.
            if (!ended) return;
            ended->invalidate();
            self->stopPreventSleep();
            BackgroundRunCenter::instance()->finishBackgroundRunTask();
            self->endFetch("the backup is done");
        });
    });
}

// Both timers are taken out under one lock, so no check sees one gone and the other still there,
// and they are invalidated after the lock is released.
void PhotoAutoBackupService::stopTimer() {
    std::shared_ptr<platform::Timer> scanning;
    std::shared_ptr<platform::Timer> backingUp;
    {
        std::lock_guard lock(mainTimersLock_);
        scanning = std::exchange(checkIsScaningTimer_, nullptr);
        backingUp = std::exchange(checkBackupingTimer_, nullptr);
    }
    if (scanning) scanning->invalidate();
    if (backingUp) backingUp->invalidate();
}

bool PhotoAutoBackupService::hasScanningCheck() const {
    std::lock_guard lock(mainTimersLock_);
    return checkIsScaningTimer_ != nullptr;
}

bool PhotoAutoBackupService::hasBackingUpCheck() const {
    std::lock_guard lock(mainTimersLock_);
    return checkBackupingTimer_ != nullptr;
}

void PhotoAutoBackupService::precessApplicationDidBecomeActive() {
    // The empty callback is needed: checkBackgroundFetchEnable returns without checking when it
    // gets none. The call is made for its side effects, the prompt and the switch.
    if (bEnableAutoBackup_ && canUseAutoBackup() && APIUtil::getUserInfo()) checkBackgroundFetchEnable([](bool) {});
    stopTimer();
}

bool PhotoAutoBackupService::isBackgroundFetchEnable() {
    return platform::Battery::backgroundRefreshStatus() == platform::BackgroundRefreshStatus::Available;
}

// Backup depends on background refresh: when that is unavailable, the user is asked to turn it on
// and automatic backup is switched off and stored as such before the callback hears false.
void PhotoAutoBackupService::checkBackgroundFetchEnable(std::function<void(bool)> callback) {
    if (!callback) return;
    const bool available = isBackgroundFetchEnable();
    if (!available) {
        showOpenBackgroundFetchTipsAlert();
        setEnableAutoBackup(false);
    }
    callback(available);
}

// Shown only to a signed-in user with the application in front. The panel is built once and kept
// in confirmCtrl_, so later calls show the same one again.
void PhotoAutoBackupService::showOpenBackgroundFetchTipsAlert() {
    if (platform::ui::ApplicationLoop::instance().state() != platform::ui::ApplicationState::Active) return;
    if (!APIUtil::getUserInfo()) return;
    const auto& ui = EngineUIHooks::installed();
    if (!confirmCtrl_ && ui.makeConfirmation) {
        EngineUIHooks::Confirmation question;
        question.type = EngineUIHooks::Confirmation::kIconTwoTitles;
        question.cancelTitle = "取消";
        question.confirmTitle = "设置";
        question.title = "开启自动备份";
        question.subTitle = "需要先设置开启\"后台应用程序刷新\"";
        question.onCancel = [] {};
        question.onConfirm = [] {
            // The background refresh page, else the general settings before system 8, else the
            // app's own settings page.
            constexpr const char* kRefreshSettings = "prefs:root=General&path=AUTO_CONTENT_DOWNLOAD";
            if (platform::UrlSchemes::canOpenURL(kRefreshSettings))
                platform::UrlSchemes::openURL(kRefreshSettings);
            else if (platform::Device::systemVersionNumber() < 8)
                platform::UrlSchemes::openURL("prefs:root=General");
            else
                platform::UrlSchemes::openURL("app-settings:");   // the platform's settings page of the app
        };
        confirmCtrl_ = ui.makeConfirmation(question);
    }
    if (confirmCtrl_ && ui.showConfirmation) ui.showConfirmation(confirmCtrl_);
}

// The way into a start from InitService and from a background fetch. It asks for the switch, a
// user with a login name and background refresh, and then leaves the waiting for the albums to
// StartServiceAfterWatchPrepare.
void PhotoAutoBackupService::backgroundFetchStartService() {
    if (!enableAutoBackup()) return;
    const auto user = APIUtil::getUserInfo();
    if (!user || user->loginName.empty()) return;
    auto weak = weak_from_this();
    checkBackgroundFetchEnable([weak](bool available) {
        auto self = weak.lock();
        if (!self || !available) return;
        self->StartServiceAfterWatchPrepare();
        self->deletePhotoReminder_->startRemindService();
    });
}

// --- Watched albums.

void PhotoAutoBackupService::starWatchDefualtAssestGroup(std::int64_t types) { defGroupTypes_ = types; }

std::optional<std::vector<std::string>> PhotoAutoBackupService::watchGroups() const {
    std::lock_guard lock(watchGroupsLock_);
    return watchGroups_;
}

// An empty album list is answered as absent. Albums whose archived URL cannot be read are left
// out, so the answer can be shorter than the stored list, or even empty.
void PhotoAutoBackupService::GetCurWatchGroups(bool refresh, UrlsBlock resultBlock) {
    if (!resultBlock) return;
    PhotoBackupDataCenter::instance().getGroupInfoList(refresh, [resultBlock](std::vector<std::shared_ptr<GroupInfo>> groups) {
        if (groups.empty()) {
            resultBlock(std::nullopt);
            return;
        }
        std::vector<std::string> urls;
        for (const auto& group : groups) {
            if (auto url = urlFromArchivedData(group->groupUrl())) urls.push_back(*url);
        }
        resultBlock(std::move(urls));
    });
}

void PhotoAutoBackupService::LoadCurWatchGroups() {
    auto weak = weak_from_this();
    GetCurWatchGroups(true, [weak](std::optional<std::vector<std::string>> urls) {
        auto self = weak.lock();
        if (!self) return;
        self->onWorkThread([urls] {
            // The notification carries an array of URLs, or a null object when no album is stored.
            std::optional<platform::Value> list;
            if (urls) {
                platform::Array array;
                for (const auto& url : *urls) array.emplace_back(url);
                list.emplace(std::move(array));
            }
            platform::NotificationCenter::defaultCenter().post(UMCurWatchGroupsLoadFinishedNotification,
                                                               list ? &*list : nullptr);
        });
    });
}

void PhotoAutoBackupService::InitAssetsGroupWatch() {
    AUTO_BACKUP_ON_WT(InitAssetsGroupWatch());
    auto weak = weak_from_this();
    GetCurWatchGroups(true, [weak](std::optional<std::vector<std::string>> urls) {
        if (auto self = weak.lock()) self->onWorkThread([self, urls] { self->processInitAssetsGroupWatch(urls); });
    });
}

// Starts the watch with the albums from the database. The watcher is made at the first call and
// kept until sign-out.
void PhotoAutoBackupService::processInitAssetsGroupWatch(std::optional<std::vector<std::string>> urls) {
    if (!watcher_) {
        watcher_ = AssetsLibraryWatcher::create();
        watcher_->delegate = weak_from_this();
    }
    // The default types are given before StartWatch, since the watch reports the default album
    // through onDefaultWatchGroup. After onWatchPrepare the types are 0, so a repeated set-up does
    // not ask for that album again.
    watcher_->setDefGroupTypesFlag(defGroupTypes_);
    watcher_->StartWatch();
    const auto list = urls.value_or(std::vector<std::string>{});
    bool exists = false;
    {
        std::lock_guard lock(watchGroupsLock_);
        exists = watchGroups_.has_value();
    }
    // With a list already in place the new one is compared with it, so that uploads of dropped
    // albums are cleared. The first time, or after sign-out has reset the list, there is nothing
    // to compare and the watcher's answer is taken as it is.
    if (exists) {
        ProcessChangeForWatchGroups(list);
    } else {
        setWatchGroups(watcher_->ChangeAssetsGroupsWithUrls(list));
    }
    uploadManager_->setGroupUrls(list);
}

void PhotoAutoBackupService::setWatchGroups(std::vector<std::string> urls) {
    std::lock_guard lock(watchGroupsLock_);
    watchGroups_ = std::move(urls);
}

// Replaces the watched albums. Going from albums A and B to B and C clears the uploads of A, keeps
// those of B and lets the watcher take up C. The dropped ones are collected under watchGroupsLock_
// and cleared after it is released.
void PhotoAutoBackupService::ProcessChangeForWatchGroups(const std::vector<std::string>& urls) {
    uploadManager_->setGroupUrls(urls);
    std::vector<std::string> dropped;
    {
        std::lock_guard lock(watchGroupsLock_);
        for (const auto& old : watchGroups_.value_or(std::vector<std::string>{})) {
            if (!Util::findGroupUrl(old, urls)) dropped.push_back(old);
        }
    }
    for (const auto& url : dropped) uploadManager_->clearByGroup(url);
    setWatchGroups(watcher_ ? watcher_->ChangeAssetsGroupsWithUrls(urls) : urls);
}

// Observers hear of the album at once, and again from processFinishAddForAssetsGroup when it has
// been stored, so they must cope with the same album twice.
void PhotoAutoBackupService::addAssetsGroup(const std::shared_ptr<const platform::AssetsGroup>& group) {
    if (!group) return;
    platform::NotificationCenter::defaultCenter().post(UMDidAddAssetsGroupNotification, group.get(),
                                                       {{UMWatchKey, platform::Value(true)}});
    processAddForAssetsGroup(group);
}

// Runs in two passes. Off the work thread it updates the watched list immediately, so that the
// caller sees the album, and then posts itself; on the work thread the first part is skipped and
// the album is written to the database.
void PhotoAutoBackupService::processAddForAssetsGroup(const Group& group) {
    if (!workThread_->thread()->runLoop().isCurrent() && watcher_) {
        const auto list = watcher_->AddAssetGroupsWithUrls({group->url}, false);
        setWatchGroups(list);
        uploadManager_->setGroupUrls(list);
    }
    auto weak = weak_from_this();
    if (onWorkThread([this, group] { processAddForAssetsGroup(group); })) return;
    PhotoBackupDataCenter::instance().addAssetsGroup(group, [weak, group](bool ok) {
        // An album that could not be stored gets no finishing step and no second notification.
        if (!ok) return;
        if (auto self = weak.lock()) self->onWorkThread([self, group] { self->processFinishAddForAssetsGroup(group); });
    });
}

void PhotoAutoBackupService::processFinishAddForAssetsGroup(const Group& group) {
    platform::NotificationCenter::defaultCenter().post(UMDidAddAssetsGroupNotification, group.get(),
                                                       {{UMWatchKey, platform::Value(true)}});
    if (!watcher_) return;
    const auto list = watcher_->AddAssetGroupsWithUrls({group->url}, serviceState_ == Running);
    setWatchGroups(list);
    uploadManager_->setGroupUrls(list);
}

// UMDeleteKey is false here because the album merely stops being watched; onDeleteAssetsGroupUrl
// sends true for one that has gone from the library.
void PhotoAutoBackupService::removeAssetsGroupWithUrl(const std::string& groupUrl) {
    platform::Value url(groupUrl);
    platform::NotificationCenter::defaultCenter().post(UMDidRemoveAssetsGroupFinishedNotification, &url,
                                                       {{UMDeleteKey, platform::Value(false)}});
    processDeleteAssetsGroupUrl(groupUrl);
}

// Two passes as in processAddForAssetsGroup: the list and the uploads are changed at once on the
// caller's thread, and the database record is removed on the work thread. The finishing step
// follows whether or not the record could be removed.
void PhotoAutoBackupService::processDeleteAssetsGroupUrl(const std::string& url) {
    if (!workThread_->thread()->runLoop().isCurrent() && watcher_) {
        const auto list = watcher_->RemoveAssetGroupsWithUrls({url});
        setWatchGroups(list);
        uploadManager_->setGroupUrls(list);
        uploadManager_->clearByGroup(url);
    }
    if (onWorkThread([this, url] { processDeleteAssetsGroupUrl(url); })) return;
    auto weak = weak_from_this();
    PhotoBackupDataCenter::instance().removeByGroupUrl(url, [weak, url](bool) {
        if (auto self = weak.lock()) self->onWorkThread([self, url] { self->processFinishDeleteAssetsGroupUrl(url); });
    });
}

void PhotoAutoBackupService::processFinishDeleteAssetsGroupUrl(const std::string& url) {
    platform::Value value(url);
    platform::NotificationCenter::defaultCenter().post(UMDidRemoveAssetsGroupFinishedNotification, &value,
                                                       {{UMDeleteKey, platform::Value(false)}});
    if (watcher_) {
        const auto list = watcher_->RemoveAssetGroupsWithUrls({url});
        setWatchGroups(list);
        uploadManager_->setGroupUrls(list);
    }
    uploadManager_->clearByGroup(url);
    // Comes last because clearTaskByGroupUrl returns early for an album that is still in
    // watchGroups_, which setWatchGroups has just updated.
    clearTaskByGroupUrl(url);
}

void PhotoAutoBackupService::onDefaultWatchGroup(const Group& group) { addAssetsGroup(group); }

// Ends the polling of StartServiceAfterWatchPrepare. A service that is already running scans now;
// one not yet running scans at the end of its start.
void PhotoAutoBackupService::onWatchPrepare() {
    bWatchPrepare_ = true;
    defGroupTypes_ = 0;
    onWorkThread([this] {
        if (serviceState_ == Running && watcher_) watcher_->StartScan();
    });
}

void PhotoAutoBackupService::onInsertAssetsGroup(const Group& group, bool watch) {
    if (!group) return;
    platform::NotificationCenter::defaultCenter().post(UMDidAddAssetsGroupNotification, group.get(),
                                                       {{UMWatchKey, platform::Value(watch)}});
}

void PhotoAutoBackupService::onDeleteAssetsGroupUrl(const std::string& groupUrl, bool watch) {
    platform::Value url(groupUrl);
    platform::NotificationCenter::defaultCenter().post(UMDidRemoveAssetsGroupFinishedNotification, &url,
                                                       {{UMDeleteKey, platform::Value(true)}});
    // An album that was watched goes through the same removal as one the user takes out; for
    // others the notification is enough.
    if (watch) processDeleteAssetsGroupUrl(groupUrl);
}

void PhotoAutoBackupService::UnInitAssetsGroupWatch() {
    // The next sign-in prepares a watcher of its own over the device's library as it is then.
    if (watcher_) {
        watcher_->StopWatch();
        // The delegate is cut before the watcher is let go, so a callback still under way in it
        // has no service to report the old user's albums to.
        watcher_->delegate.reset();
        watcher_.reset();
    }
    std::lock_guard lock(watchGroupsLock_);
    // Reset to absent and not to an empty list: absence tells processInitAssetsGroupWatch that the
    // next set-up is a first one.
    watchGroups_.reset();
}

// --- Backed-up photos and local deletion.

namespace {

std::vector<std::string> autoBackupBackedUpUrls(const std::vector<AssetInfoValues>& records) {
    std::vector<std::string> urls;
    for (const auto& record : records) {
        // Status 1 marks a finished backup; records in another state or without a URL are left
        // out.
        if (record.status != 1) continue;
        if (auto url = record.url()) urls.push_back(*url);
    }
    return urls;
}

}  // namespace

void PhotoAutoBackupService::queryBackupALAssets(
    std::function<void(std::optional<std::vector<std::string>>, std::optional<platform::Error>)> block) {
    if (!block) return;
    PhotoBackupDataCenter::instance().queryAssetInfoList([block](std::vector<AssetInfoValues> list, std::optional<platform::Error> error) {
        // An error object with code 0 counts as success. A real failure answers no list, which a
        // caller can tell from an empty one.
        if (error && error->code != 0) {
            block(std::nullopt, error);
            return;
        }
        block(autoBackupBackedUpUrls(list), error);
    });
}

// Answers 0 when the photos were deleted, 1 when another deletion is still running and 2 when
// there was nothing to delete, no watcher, or the library refused.
void PhotoAutoBackupService::deleteAssetUrls(const std::vector<std::string>& assetUrls,
                                             std::function<void(std::int32_t)> finishBlock) {
    auto answer = [finishBlock](std::int32_t code) {
        if (finishBlock) finishBlock(code);
    };
    // Test and set are one atomic step, so of two simultaneous calls only one goes on. From here
    // the flag has to be cleared on the way out, as the branch below does.
    if (isLocalAssetsDeleting_.exchange(true)) {
        answer(1);
        return;
    }
    if (assetUrls.empty() || !watcher_) {
        isLocalAssetsDeleting_ = false;
        answer(2);
        return;
    }
    auto weak = weak_from_this();
    watcher_->deleteLocalAssets(assetUrls, [weak, assetUrls, answer](bool success, const std::optional<platform::Error>&) {
        auto self = weak.lock();
        // The backup records go only after the library has confirmed the deletion; a refused one
        // leaves them in place.
        if (self && success) self->removeLocalDataByAssetUrls(assetUrls);
        // Cleared before the answer, so that the finish block can begin another deletion.
        if (self) self->isLocalAssetsDeleting_ = false;
        answer(success ? 0 : 2);
    });
}

void PhotoAutoBackupService::removeLocalDataByAssetUrls(const std::vector<std::string>& assetUrls) {
    PhotoBackupDataCenter::instance().removeByAssetUrls(assetUrls, [](bool) {});
}

// --- Data source of the unbacked-photo check.

std::optional<std::vector<std::string>> PhotoAutoBackupService::currentPhotoAutoBackupAssetsGroupUrls() {
    // No list while backup is on, which makes the checker end its round before scanning.
    if (bEnableAutoBackup_) return std::nullopt;
    return watchGroups();
}

void PhotoAutoBackupService::getCurrentPhotoAutoBackupAssetUrls(UrlsBlock resultBlock) {
    if (!resultBlock) return;
    if (bEnableAutoBackup_) {
        resultBlock(std::nullopt);
        return;
    }
    PhotoBackupDataCenter::instance().queryAssetInfoList([resultBlock](std::vector<AssetInfoValues> list, std::optional<platform::Error> error) {
        // A failed query is answered with an empty list, where a switched-on backup answers with
        // none.
        if (error && error->code != 0) {
            resultBlock(std::vector<std::string>{});
            return;
        }
        resultBlock(autoBackupBackedUpUrls(list));
    });
}

// --- Sign-in and sign-out.

void PhotoAutoBackupService::addNotify() {
    auto& center = platform::NotificationCenter::defaultCenter();
    auto weak = weak_from_this();
    // Ties a notification to a member function. The registrations live in observers_ as long as
    // the service does and hold it weakly.
    auto on = [&](const char* name, void (PhotoAutoBackupService::*handler)()) {
        observers_.push_back(center.observe(name, nullptr, [weak, handler](const platform::Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        }));
    };
    on(UMUserLogoutDidFinishedNotification, &PhotoAutoBackupService::logoutFinishNotification);
    on(UMUserLoginDidFinishedNotification, &PhotoAutoBackupService::loginFinishedNotification);
    on(platform::kNetworkReachabilityChangedNotification, &PhotoAutoBackupService::processNetworkChange);
    on(platform::UIDeviceBatteryStateDidChangeNotification, &PhotoAutoBackupService::reevaluateConditions);
    on(platform::UIDeviceBatteryLevelDidChangeNotification, &PhotoAutoBackupService::reevaluateConditions);
}

// Reloads the settings, whose keys depend on the user now signed in. enableAutoBackup() refreshes
// bEnableAutoBackup_, so it comes before the lines that use the flag. ResumeService wakes a paused
// service only; a stopped one is started by InitService.
void PhotoAutoBackupService::loginFinishedNotification() {
    supportNetWorkType();
    ignoreAssetOption();
    autoBackupCondition();
    userActionBackupState();
    if (enableAutoBackup()) deletePhotoReminder_->startRemindService();
    enableAutoBackupObservable_.set(bEnableAutoBackup_);
    platform::Battery::setMonitoringEnabled(bEnableAutoBackup_);
    if (canUseAutoBackup()) ResumeService();
}

// The three steps go to the work thread in this order and run in it: the service stops and saves
// the database, the watcher is dropped, and then the user's data is cleared. serviceSetUp_ is
// reset first so that the next sign-in can set the service up again.
void PhotoAutoBackupService::logoutFinishNotification() {
    serviceSetUp_ = false;
    deletePhotoReminder_->stopRemindService();
    StopService();
    onWorkThread([this] { UnInitAssetsGroupWatch(); }) || (UnInitAssetsGroupWatch(), true);
    onWorkThread([this] { clearUserData(); }) || (clearUserData(), true);
}

// --- The newest cloud photo.

std::string PhotoAutoBackupService::getCacheDir() {
    std::lock_guard lock(lastPhotosLock_);
    // Made at first use inside the current user's data directory and forgotten at sign-out, so the
    // next user gets a directory of their own.
    if (!sCacheDir_) {
        sCacheDir_ = Util::currentUserAppDataDirectory() + "/newPhotosCache";
        platform::fs::createDirectory(*sCacheDir_);
    }
    return *sCacheDir_;
}

// Folder 12 gives "newPhotos_12.plist". The call takes lastPhotosLock_ through getCacheDir, so it
// must be made before the caller takes that lock.
std::string PhotoAutoBackupService::getLastPhotosCachePath(std::int64_t folderId) {
    return getCacheDir() + "/newPhotos_" + std::to_string(folderId) + ".plist";
}

// Asks the cloud for the newest photo of a folder. With immediate set, the answer saved last time
// is returned at once, or null if there is none; the fresh one arrives later as
// UMNewPhotosNotification. A retry passes false, as it has no use for the saved answer.
std::shared_ptr<CARespListFiles> PhotoAutoBackupService::LoadNewImagesWithFolderId(std::int64_t folderId, bool immediate) {
    std::shared_ptr<CARespListFiles> result;
    if (immediate) {
        const std::string path = getLastPhotosCachePath(folderId);
        std::lock_guard lock(lastPhotosLock_);
        if (platform::fs::exists(path)) {
            const auto root = platform::KeyedUnarchiver::unarchiveFile(path);
            if (root && root->isDictionary()) {
                lastPhotosCache_ = *root->asDictionary();
                result = lastPhotosCache_->at(kLastPhotosCacheKey).asObject<CARespListFiles>();
            }
        }
    }
    std::shared_ptr<CloudAPITask> previous;
    {
        std::lock_guard lock(lastPhotosLock_);
        // One request at a time: the earlier one is taken out under the lock and cancelled after
        // it. Its cancelled answer is not retried.
        previous = std::exchange(lastImagesReqTask_, nullptr);
    }
    if (previous) CloudAPI::cancelTask(previous);

    CAReqListFile request;
    request.folderId = folderId;
    request.recursive = 0;
    request.iconOption = 15;
    request.pageNum = 1;
    // One entry on one page, sorted by last operation with the latest first, is the newest photo.
    request.pageSize = 1;
    request.mediaAttr = 0;
    request.fileType = 1;
    request.mediaType = 1;
    request.orderBy = "lastOpTime";
    request.descending = true;
    auto weak = weak_from_this();
    auto delegate = std::make_shared<AutoBackupLastPhotosDelegate>(
        [weak](std::int64_t folder, std::shared_ptr<CARespListFiles> reply, std::optional<std::int64_t> code) {
            auto self = weak.lock();
            if (!self) return;
            // The answer is handled on the idle thread, in place when it already arrives there;
            // the right side of || covers that case.
            self->idleThread_->perform([self, folder, reply, code] { self->processLastPhotosResponse(folder, reply, code); }, false) ||
                (self->processLastPhotosResponse(folder, reply, code), true);
        });
    auto task = CloudAPI::instance().listFiles(request, delegate);
    std::lock_guard lock(lastPhotosLock_);
    // The delegate is stored next to its task, so that it lives while the request is under way.
    listDelegate_ = delegate;
    lastImagesReqTask_ = task;
    return result;
}

void PhotoAutoBackupService::processLastPhotosResponse(std::int64_t folderId, std::shared_ptr<CARespListFiles> reply,
                                                       std::optional<std::int64_t> errorCode) {
    if (errorCode) {
        // A cancelled request, one without a session or with a rejected one is not asked again.
        if (*errorCode == CloudAPIError::kUserCancelled || *errorCode == CloudAPIError::kNotSignedIn ||
            *errorCode == CloudAPIError::kInvalidSessionKey) {
            return;
        }
        auto weak = weak_from_this();
        std::lock_guard lock(lastPhotosLock_);
        // A failure asks again after 5 s. The earlier retry is invalidated, so repeated failures
        // leave one waiting.
        if (lastPhotosRetry_) lastPhotosRetry_->invalidate();
        lastPhotosRetry_ = idleThread_->thread()->runLoop().postDelayed(kLastPhotosRetry, [weak, folderId] {
            if (auto self = weak.lock()) self->LoadNewImagesWithFolderId(folderId, false);
        });
        return;
    }
    if (!reply) return;
    // Observers are told before the answer is written to disk and with lastPhotosLock_ free, so
    // they can ask for photos again from the notification.
    platform::NotificationCenter::defaultCenter().post(UMNewPhotosNotification, reply.get());
    const std::string path = getLastPhotosCachePath(folderId);
    std::lock_guard lock(lastPhotosLock_);
    // The cache is absent after a sign-out or when no saved answer was loaded, and is created
    // empty before the answer goes in.
    if (!lastPhotosCache_) lastPhotosCache_.emplace();
    lastPhotosCache_->set(kLastPhotosCacheKey, platform::Value(reply));
    platform::KeyedArchiver::archiveToFile(path, platform::Value(*lastPhotosCache_));
}

bool PhotoAutoBackupService::hasLastPhotosRetry() const {
    std::lock_guard lock(lastPhotosLock_);
    return lastPhotosRetry_ && lastPhotosRetry_->isValid();
}

// Removes what belongs to the signed-out user: the newest-photo request with its cache, the
// pending timers and the start flags.
void PhotoAutoBackupService::clearUserData() {
    {
        std::shared_ptr<CloudAPITask> request;
        {
            std::lock_guard lock(lastPhotosLock_);
            request = std::exchange(lastImagesReqTask_, nullptr);
            if (lastPhotosRetry_) lastPhotosRetry_->invalidate();
            lastPhotosRetry_.reset();
            lastPhotosCache_.reset();
            sCacheDir_.reset();
        }
        // Cancelled after the lock is released, as in LoadNewImagesWithFolderId.
        if (request) CloudAPI::cancelTask(request);
    }
    // A start still waiting for the user record or for the watch belongs to the signed-out user.
    for (auto* timer : {&procTimer_, &locDataSaveTimer_, &checkNetTimer_, &delayStartTimer_, &watchPrepareRetryTimer_}) {
        if (*timer) (*timer)->invalidate();
    }
    // The next user's start has to wait for the watch of a new watcher, and its retries begin
    // again at 5 s.
    bWatchPrepare_ = false;
    delayStart_ = false;
    nStartTimes_ = 0;
    // Comes last, when the timer that saves the database has been invalidated.
    PhotoBackupDataCenter::instance().processLogout();
}
