/*
 * Takes the app through launch, foreground and background changes, sign-in, sign-out and opened
 * URLs. install stores the running delegate and gives the lower layers hooks that look it up at
 * call time; didFinishLaunching then prepares the services, builds the windows and registers
 * observers in a set order. Later events are mostly passed on to services_, with phone and tablet
 * paths parted by isTablet. needResume_ ties launch, loss of focus and loss of network to the
 * sign-in handler, which resumes work and clears it. Files handed over by URL pass
 * checkHandedOverFile before they reach the upload queue.
 */
#include "shell/CloudVeltoAppDelegate.h"
#include "transfer/engine/UploadManager.h"

#include "CmnLib/CmnFunc.h"
#include "UI/CommonUI/GeneralStateCenter.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/screens/LoginViewController.h"
#include "account/screens/QuickLoginViewController.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "CloudAPI/Classes/APIUtil.h"
#include "platform/foundation/text.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/stderr_redirect.h"
#include "platform/graphics/color.h"
#include "platform/net/reachability_monitor.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "discovery/MsgManagerCenter.h"
#include "discovery/screens/DiscoveryScreens.h"
#include "files/FileSystemManager.h"
#include "account/SignManager.h"
#include "groupspace/GroupSpaceListManager.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/AppDelegateServices.h"
#include "shell/CloudMainController.h"
#include "shell/CloudVeltoViewController_iPad.h"
#include "shell/base/EngineUIHooksSetup.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "shell/base/PopViewManager.h"
#include "shell/base/ToastLayerViewController.h"
#include "shell/SplashImageManager.h"
#include "shell/SplashViewController.h"
#include "shell/tabs/TopLeftControl.h"
#include "shell/UIAlertViewMgr.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "viewers/ImageCacheBrowserPhoto.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>
#include "CmnLib/Swizzle.h"

// The same text is passed to Interceptors::run in userLoginDidFinishedNotification; change the two
// together.
CV_DECLARE_METHODS("CloudVeltoAppDelegate::userLoginDidFinishedNotification");

CV_REGISTER_CLASS(CloudVeltoAppDelegate, "CloudVeltoAppDelegate", "NSObject");

namespace {

// The confirm panels below the common views show their pictures through the remote image view.
void installPanelRemoteImages() {
    // Supplies a factory and a loader that belong together. The loader checks the view's type, so
    // a view that the factory did not make is left without a remote picture.
    IconTitleConfirmViewController::setRemoteImageSupport(
        {[](const platform::Rect& frame) -> std::shared_ptr<platform::ui::ImageView> {
             return std::make_shared<RemoteImageView>(frame);
         },
         [](platform::ui::ImageView& view, const std::string& url, const std::string& cacheUrl, bool showLoading) {
             if (auto* remote = dynamic_cast<RemoteImageView*>(&view))
                 remote->loadImageFromURLWithCacheURLShowLoading(url, cacheUrl, showLoading);
         }});
}

// Allocated once and not freed, so hooks that still run while static objects are being destroyed
// at exit find a valid pointer object. It holds null until install is called.
std::shared_ptr<CloudVeltoAppDelegate>& running() {
    static auto* delegate = new std::shared_ptr<CloudVeltoAppDelegate>();
    return *delegate;
}

bool isTablet() { return platform::Device::isTablet(); }

std::string infoText(std::string_view key) {
    return platform::Bundle::main().objectForInfoDictionaryKey(key).toText();
}

bool isFileURL(std::string_view url) {
    constexpr std::string_view scheme = "file:";
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// A file handed over by another app: its path, or why it is not taken.
struct HandedOverFile {
    // The decoded path as the other app named it, for messages. Empty if the URL could not be
    // turned into an absolute path.
    std::string path;
    // Empty means the file is accepted; callers test this and not the path.
    std::string refusal;
};

// Whether `path` is `folder` or lies below it (both resolved).
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compares whole path components and not characters: "/data/library/x" is not within
    // "/data/lib", though the text starts the same. The form with four iterators also stops when
    // the path is the shorter one, which then counts as outside.
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

// The app's own data: the keychain store, Library (with the caches and the app data) and, should they
// move out of it, the caches and the app data; tmp, with the cards of a backup or restore under
// way; and the folders the device adds. Never uploaded for another app.
std::vector<std::filesystem::path> privateFolders(const std::vector<std::string>& added) {
    std::vector<std::string> all{platform::fs::join(platform::Sandbox::home(), ".keychain"), platform::Sandbox::library(),
                                 platform::Sandbox::caches(), Util::appDataDirectory(), platform::Sandbox::tmp()};
    all.insert(all.end(), added.begin(), added.end());
    std::vector<std::filesystem::path> folders;
    for (const auto& folder : all) {
        std::error_code error;
        // Resolves links the way the file's own path is resolved, or the comparison by components
        // would miss. Unlike canonical, it accepts a folder that does not exist yet.
        auto resolved = std::filesystem::weakly_canonical(folder, error);
        if (error) resolved = std::filesystem::path(folder).lexically_normal();
        // "/a/b/" ends in an empty component. isWithin would look for that component in the file's
        // path too, and files in the folder would count as outside it.
        if (!resolved.has_filename()) resolved = resolved.parent_path();   // no trailing separator
        folders.push_back(std::move(resolved));
    }
    return folders;
}

// The system hands over only a copy of a regular file, so the URL must name one by an absolute path
// (read the way the upload queue reads it), outside the app's own data, that can be read.
// A path as one line: line breaks and tabs escaped.
std::string oneLine(std::string_view path) {
    // Replaces just these three characters. A backslash already in the path is left as it is, so
    // the result is for reading and cannot be turned back into the path.
    std::string line;
    for (const char c : path) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\t')
            line += "\\t";
        else
            line += c;
    }
    return line;
}

// Files of the kernel's own file systems (process and system facts, debug and control files): regular
// by their type, they hold no one's document.
bool isPseudoFile(const std::filesystem::path& path) {
    struct statfs info {};
    // If the file system cannot be determined, the file counts as a pseudo file and is refused.
    if (::statfs(path.c_str(), &info) != 0) return true;
    // The type of f_type differs between architectures and can be signed, while some of these
    // constants use the top bit of 32. Comparing as unsigned long keeps the case labels valid.
    switch (static_cast<unsigned long>(info.f_type)) {
        case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEBUGFS_MAGIC: case TRACEFS_MAGIC: case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC: case CGROUP2_SUPER_MAGIC: case BPF_FS_MAGIC: case DEVPTS_SUPER_MAGIC:
        case PSTOREFS_MAGIC: case EFIVARFS_MAGIC:
            return true;
        default:
            return false;
    }
}

// Whether a file of `folder` is the same file (device and inode) as `file`: a hard link elsewhere
// to the app's own data is that data.
bool holdsSameFile(const std::filesystem::path& folder, const struct stat& file) {
    std::error_code error;
    // The error overloads end the loop instead of throwing, so a folder that does not exist gives
    // false. Subfolders that may not be read are skipped and the walk goes on.
    for (std::filesystem::recursive_directory_iterator it(
             folder, std::filesystem::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        struct stat info {};
        // lstat looks at the entry itself, so a symbolic link in the folder is not taken for the
        // file it points to. Inode numbers are unique only within one device, hence both are
        // compared.
        if (::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == file.st_dev &&
            info.st_ino == file.st_ino)
            return true;
    }
    return false;
}

// Goes from cheap tests on the text to tests on the file, and returns at the first reason for
// refusal. The tests on the file use its resolved path, while the result carries the name as
// given.
HandedOverFile checkHandedOverFile(std::string_view url, const std::vector<std::string>& ownFolders) {
    constexpr std::string_view prefix = "file://";
    const auto decoded = url.starts_with(prefix) ? platform::text::percentDecode(url.substr(prefix.size()))
                                                 : std::nullopt;
    // A zero byte can come from "%00". The system calls further down would stop at it and examine
    // a shorter, different name, so such a path is refused at once.
    if (!decoded || !decoded->starts_with('/') || decoded->find('\0') != std::string::npos)
        return {{}, "not a file URL with an absolute path: " + std::string(url)};
    const std::string& path = *decoded;
    // A task list line and the service's file name take no line breaks: such a task never runs.
    if (path.find_first_of("\n\r") != std::string::npos)
        return {path, "the name holds a line break: " + oneLine(path)};
    std::error_code error;
    // Follows symbolic links and "..", so a link placed elsewhere is judged by the file it leads
    // to. It needs the file to exist, which is why a missing file gets a message of its own.
    const auto resolved = std::filesystem::canonical(path, error);
    if (error == std::errc::no_such_file_or_directory) return {path, "no such file: " + path};
    if (error) return {path, "the file cannot be read: " + path};
    // Decided by what the file is, whatever names it: its place, its type, its file system, and
    // (for a file with other names) its device and inode.
    const auto folders = privateFolders(ownFolders);
    for (const auto& folder : folders)
        if (isWithin(resolved, folder)) return {path, "the app's own data is not uploaded: " + path};
    struct stat info {};
    if (::stat(resolved.c_str(), &info) != 0) return {path, "the file cannot be read: " + path};
    // Turns away folders, pipes, sockets and devices by type. Kernel files report themselves as
    // regular and need the second test.
    if (!S_ISREG(info.st_mode) || isPseudoFile(resolved)) return {path, "not a regular file: " + path};
    // The search walks through the private folders in full, so it is done only for a file with
    // more than one name. With a link count of 1 there is no other name to find.
    if (info.st_nlink > 1)
        for (const auto& folder : folders)
            if (holdsSameFile(folder, info)) return {path, "the app's own data is not uploaded: " + path};
    // Comes last, so that a more exact reason is given first when there is one.
    if (::access(resolved.c_str(), R_OK) != 0) return {path, "the file cannot be read: " + path};
    return {path, {}};
}

}  // namespace

// A null argument is replaced by a default object, so services_ is set from the start and the
// methods use it without a check.
CloudVeltoAppDelegate::CloudVeltoAppDelegate(std::shared_ptr<AppDelegateServices> services)
    : services_(services ? std::move(services) : std::make_shared<AppDelegateServices>()) {}

// The sign-in block posted by reachabilityChangedNotification looks at this flag and does nothing
// once it is false or gone.
CloudVeltoAppDelegate::~CloudVeltoAppDelegate() { *alive_ = false; }

std::shared_ptr<CloudVeltoAppDelegate> CloudVeltoAppDelegate::sharedDelegate() { return running(); }

// The hooks call running() each time and do not capture the delegate, so installing another one
// needs no new window hooks. With a null delegate the window hooks return null.
void CloudVeltoAppDelegate::install(std::shared_ptr<CloudVeltoAppDelegate> delegate) {
    running() = std::move(delegate);
    Util::setUIHooks({
        .mainWindow = [] { return running() ? running()->window() : nullptr; },
        .mainMaskWindow = [] { return running() ? running()->maskWindow() : nullptr; },
        .dismissAllAlerts = [] { UIAlertViewMgr::dismissAll(); },
        .clearAllMaskLayer = [] { PopViewManager::instance().clearAllMaskLayer(); },
        .resetGeneralState = [] { GeneralStateCenter::instance().resetState(); },
        .clearTopLeftControl = [] { TopLeftControl::clearTopLeftControl(); },
        .splashShown =
            [] {
                // Counts the splash as shown either while its manager is active or while the root
                // controller still presents a splash screen.
                const auto root = Util::rootViewController();
                return SplashImageManager::instance().isActive() ||
                       (root && std::dynamic_pointer_cast<SplashViewController>(root->presentedViewController()));
            },
        .makeMainController = [] { return std::make_shared<CloudMainController>(); },
    });
    // The engines' toasts, wait indicator and confirmation pop-ups.
    installEngineUIHooks();
    GroupSpaceScreens::install();
    DiscoveryScreens::install();
    // The message centre's sign-in calls follow the running delegate.
    // With them the daily check-in state and the received-shares check.
    if (running()) {
        installGroupSpaceSignInCalls();
        MsgManagerCenter::setCheckSignStateCall([] { MasterSingleton::instance().checkSignState(); });
        MsgManagerCenter::setCheckHasBeShareFilesCall([] { FileSystemManager::instance().checkHasBeShareFiles(); });
    } else {
        // Reached by installing a null delegate. The calls are taken away, so the message centre
        // does not go on using those set up for an earlier delegate.
        MsgManagerCenter::setSignInCalls({});
        MsgManagerCenter::setCheckSignStateCall(nullptr);
        MsgManagerCenter::setCheckHasBeShareFilesCall(nullptr);
    }
}

std::string CloudVeltoAppDelegate::weChatAppId() { return infoText("WeChatAppId"); }
std::string CloudVeltoAppDelegate::yiXinAppId() { return infoText("YiXinAppId"); }
std::string CloudVeltoAppDelegate::appKey() { return infoText(isTablet() ? "AccountAppKeyTablet" : "AccountAppKeyPhone"); }
std::string CloudVeltoAppDelegate::channelId() { return infoText("ChannelId"); }

// Can be called again: an existing window and controller are kept. The window must come first,
// because CloudMainController's constructor sizes its views by the main window, which the hook set
// in install answers with this one. The controller is not attached here; didFinishLaunching makes
// it the root.
void CloudVeltoAppDelegate::loadMainInterface() {
    if (!window_) window_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
    window_->setBackgroundColor(platform::Color::white());
    if (viewController_) return;
    if (isTablet()) {
        viewController_ = CloudVeltoViewController_iPad::load();
    } else {
        viewController_ = std::make_shared<AnimatedNavigationController>(std::make_shared<CloudMainController>());
    }
}

// The order of the steps counts. The view classes are installed before an interface is built, the
// configuration is set before the server address is read from it, and the monitor is made before
// addNotification starts it.
bool CloudVeltoAppDelegate::didFinishLaunching(const platform::Dictionary& launchOptions) {
    auto& s = *services_;
    auto& application = platform::ui::ApplicationLoop::instance();
    installPanelRemoteImages();
    LoginViewController::install();
    QuickLoginViewController::install();
    ImageCacheBrowserPhoto::install();
    auto& screen = platform::ui::Screen::main();
    // 1-4
    if (platform::Bundle::main().objectForInfoDictionaryKey("CloudVeltoLog").toBool()) redirectNSLogToDocumentFolder();
    // Matches performFetch, which passes fetches on to the photo backup on a phone only.
    if (!isTablet())
        application.setMinimumBackgroundFetchInterval(platform::ui::kApplicationBackgroundFetchIntervalMinimum);
    s.initAnimationBlocks();
    s.enableGif();
    s.initAlertMgr();
    screen.setStatusBarStyle(platform::ui::StatusBarStyle::Default);
    // 5-9
    s.setCurrentConfig("Config_Distribution");
    s.initPageView();
    reachability_ = platform::ReachabilityMonitor::reachabilityForInternetConnection();
    // Makes the first successful sign-in after launch go through the resume block in
    // userLoginDidFinishedBody.
    needResume_ = true;
    s.setFinishedLogin(false);
    s.setConfirmFlowAllow(true);
    // 10-14
    s.initExceptionHandler();
    s.startDataFlowReport();
    // Read after setCurrentConfig above. Without a configuration the server address is set to
    // empty text.
    const auto config = CmnFunc::getCurrentConfigDictionary();
    s.setServerUrl(config ? config->at("ServerUrl").toText() : std::string());
    s.createContactsManager();
    s.removeAllOpenAlert();
    // 15-17
    loadMainInterface();
    window_->setRootViewController(viewController_);
    window_->makeKeyAndVisible();
    addNotification();
    // A clear window at alert level above the main one, which the mainMaskWindow hook returns.
    // With interaction off, touches fall through to the main window.
    maskWindow_ = std::make_shared<platform::ui::Window>(screen.bounds());
    maskWindow_->setWindowLevel(platform::ui::Window::kLevelAlert);
    maskWindow_->setBackgroundColor(platform::Color::clear());
    maskWindow_->makeKeyAndVisible();
    maskWindow_->setUserInteractionEnabled(false);
    // 18-25
    s.startAnalytics();
    s.registerSharingApps(weChatAppId(), yiXinAppId());
    s.initWPSFunction();
    s.createUserGuidanceManager();
    s.addSplashObserver();
    s.processLaunchOptions(launchOptions);
    s.startHelpCheck();
    if (!isTablet()) s.setRequireTouchID(true);
    return true;
}

void CloudVeltoAppDelegate::redirectNSLogToDocumentFolder() {
    // Fixed locale and time zone, so the log's file name does not depend on the device's settings.
    // The offset is part of the name.
    const platform::DateFormatter formatter("yyyy-MM-dd HH:mm:ss xx", "en_US_POSIX", "UTC");
    const auto path = CmnFunc::getDocumentDirectory() + "/" + formatter.string(platform::currentDate()) + ".log";
    // If the redirection fails, the message still goes to the standard error output that was in
    // use before.
    if (!platform::redirectStandardError(path)) std::fprintf(stderr, "cannot write the log to %s\n", path.c_str());
}

// The next successful sign-in resumes transfers again, as after a launch. Later events that do not
// set this flag leave the resume block closed.
void CloudVeltoAppDelegate::willResignActive() { needResume_ = true; }

void CloudVeltoAppDelegate::didEnterBackground() {
    services_->wpsDidEnterBackground();
    services_->networkMonitorDidEnterBackground();
    services_->photoBackupDidEnterBackground();
}

void CloudVeltoAppDelegate::willEnterForeground() {
    if (!isTablet()) services_->basisStateShowMaskView();
    services_->networkMonitorWillEnterForeground();
}

void CloudVeltoAppDelegate::didBecomeActive() {
    services_->initUpgradeAlertInfo();
    if (!isTablet()) services_->photoBackupDidBecomeActive();
}

void CloudVeltoAppDelegate::willTerminate() { removeNotification(); }

void CloudVeltoAppDelegate::performFetch(std::function<void(platform::ui::BackgroundFetchResult)> completion) {
    // The completion is handed over with the call, so the photo backup service is the one to
    // report the result.
    if (!isTablet()) services_->photoBackupPerformFetch(std::move(completion));
}

void CloudVeltoAppDelegate::remoteControlReceived(const platform::ui::RemoteControlEvent& event) {
    services_->handleRemoteControl(event);
}

void CloudVeltoAppDelegate::didRegisterForRemoteNotifications(const platform::Data& deviceToken) {
    services_->processDeviceToken(deviceToken);
}

void CloudVeltoAppDelegate::didFailToRegisterForRemoteNotifications(const platform::Error& error) {
    services_->processRegisterError(error);
}

void CloudVeltoAppDelegate::didReceiveRemoteNotification(const platform::Dictionary& payload) {
    services_->processRemoteNotification(payload);
}

void CloudVeltoAppDelegate::didReceiveLocalNotification(const platform::Dictionary& notification) {
    services_->processLocalNotification(notification);
}

bool CloudVeltoAppDelegate::openURL(const std::string& url, const std::string&, const platform::Value&) {
    return handleOpenURL(url);
}

bool CloudVeltoAppDelegate::handleOpenURL(const std::string& url) {
    // Cleared at the start so that the text describes this call alone; it stays empty for a URL
    // that is not a file.
    handedOverFile_.clear();
    if (isFileURL(url)) {
        auto file = checkHandedOverFile(url, services_->ownDataFolders());
        // Only a signed-in user's queue takes files: a task queued before would never run.
        if (file.refusal.empty() && !APIUtil::getUserInfo()) file.refusal = "sign in first: nobody is signed in";
        if (file.refusal.empty()) {
            // Said queued only once the queue's list on disk holds it: the app may be ended at any
            // moment after the answer.
            const std::string name = platform::fs::lastComponent(file.path);
            // Both answers mean that the file is queued; false says only that the list could not
            // be written to disk. For "/a/b.txt" the first gives "queued for upload: b.txt".
            handedOverFile_ = services_->uploadFile(url, kRootFolderId)
                                  ? "queued for upload: " + name
                                  : "queued for upload, not saved (the upload list cannot be written): " + name;
        } else {
            handedOverFile_ = "refused: " + file.refusal;
        }
        std::fprintf(stderr, "handed-over file %s: %s\n", url.c_str(), handedOverFile_.c_str());
    }
    // Runs for file URLs too, whether queued or refused. The return value comes from the sharing
    // handlers, where the first to accept ends the search, so it says nothing about the upload;
    // handedOverFile_ does.
    if (platform::WXApi::handleOpenURL(url, *this)) return true;
    if (platform::YXApi::handleOpenURL(url, *this)) return true;
    return services_->shareManagerHandleOpenURL(url);
}

void CloudVeltoAppDelegate::onReq(const platform::SharingSDKMessage&) {}
void CloudVeltoAppDelegate::onResp(const platform::SharingSDKMessage& response) { services_->processWeChatResponse(response.errCode); }
void CloudVeltoAppDelegate::onReceiveRequest(const platform::SharingSDKMessage&) {}
void CloudVeltoAppDelegate::onReceiveResponse(const platform::SharingSDKMessage& response) {
    services_->processYiXinResponse(response.errCode);
}

void CloudVeltoAppDelegate::addNotification() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto observe = [&](const char* name, void (CloudVeltoAppDelegate::*handler)(const platform::Notification&)) {
        // The closure holds a bare pointer to the delegate, so the registrations must end before
        // the delegate does. removeNotification ends them and is called from willTerminate.
        observers_.push_back(center.observe(name, nullptr, [this, handler](const platform::Notification& n) { (this->*handler)(n); }));
    };
    observe(UMUserLoginDidFinishedNotification, &CloudVeltoAppDelegate::userLoginDidFinishedNotification);
    observe(UMUserLogoutDidFinishedNotification, &CloudVeltoAppDelegate::userLogoutDidFinishedNotification);
    observe(UMUploadStateChangedNotification, &CloudVeltoAppDelegate::uploadStateChangedNotification);
    observe(platform::kReachabilityChangedNotification, &CloudVeltoAppDelegate::reachabilityChangedNotification);
    // Started after the observer is in place, so a change reported right away is not missed.
    if (reachability_) reachability_->startNotifier();
}

void CloudVeltoAppDelegate::removeNotification() {
    for (const auto& token : observers_) platform::NotificationCenter::defaultCenter().remove(token);
    observers_.clear();
    if (reachability_) reachability_->stopNotifier();
}

// Reloads the lists for the user who has just signed in. It runs before the resume block of
// userLoginDidFinishedBody, which asks for the finished uploads and resumes downloads.
void CloudVeltoAppDelegate::initUserModules() {
    services_->initUploadStateUserData();
    services_->initManualBackupUserData();
    services_->reloadDownloadLists();
    services_->reloadUploadLists();
}

void CloudVeltoAppDelegate::userLoginDidFinishedNotification(const platform::Notification& notification) {
    // The work sits in userLoginDidFinishedBody so that it can be passed here as the function to
    // run, under a name that interceptors can refer to. New sign-in steps belong in the body, not
    // here.
    platform::Interceptors::run<void(CloudVeltoAppDelegate&, const platform::Notification&)>(
        className(), "CloudVeltoAppDelegate::userLoginDidFinishedNotification",
        [](CloudVeltoAppDelegate& self, const platform::Notification& n) { self.userLoginDidFinishedBody(n); }, *this,
        notification);
}

void CloudVeltoAppDelegate::userLoginDidFinishedBody(const platform::Notification& notification) {
    auto& s = *services_;
    s.checkLoginTime();
    // Without an object only the login time is checked: no user data is loaded, finished login
    // stays unset and needResume_ is kept for the next sign-in.
    if (!notification.object) return;
    initUserModules();
    s.startUserActionReport();
    s.setFinishedLogin(true);
    s.loadAdList();
    // Guards against repeated sign-in notifications. A second one with no loss of focus or network
    // in between reloads the user modules but does not resume downloads or show the flow prompt
    // again.
    if (needResume_) {
        // A user's first sign-in clears the flag and shows no mask view; on a phone, later ones
        // show it.
        if (s.getUserFirstLogin())
            s.setUserFirstLogin(false);
        else if (!isTablet())
            s.basisStateShowMaskView();
        // A record of the uploads that had finished by now. uploadStateChangedNotification
        // compares against it and stays silent about them.
        uploadedArray_ = s.uploadTaskFinishedList();
        s.resumeAllDownloads();
        needResume_ = false;
        s.showFlowPrompt(true);
    }
    if (isTablet()) s.getPersonGroupSpaceHasNew();
    s.userCoinCount();
    // Accepted on the phone's guide page, or switched on by the user (a tablet has no guide page).
    if (s.isMarkedWithTag(kAutoBackupTag) || s.autoBackupSwitchedOn()) {
        // The key is saved only once access to the photo library is granted. Until then each
        // sign-in that gets here starts the watch on the group again, so access granted later is
        // picked up. The backup service itself is started in either case.
        if (!s.isSaveDefineKey(kAutoBackupKey)) {
            s.starWatchDefaultAssetGroup(kSavedPhotosGroup);
            if (s.photoLibraryAuthorizationStatus() == kPhotoLibraryAuthorized) s.setDefineKey(kAutoBackupKey);
        }
        s.initAutoBackupService();
    }
}

// The interface is reset only if the root is an AnimatedNavigationController, which is what
// loadMainInterface makes on a phone. The user's upload, backup and photo state is cleared
// whatever the root is.
void CloudVeltoAppDelegate::userLogoutDidFinishedNotification(const platform::Notification&) {
    const auto root = window_ ? std::dynamic_pointer_cast<AnimatedNavigationController>(window_->rootViewController())
                              : nullptr;
    if (root) services_->resetAllUI(root);
    services_->clearUploadStateUserData();
    services_->clearManualBackupUserData();
    services_->processPhotoLogout();
}

void CloudVeltoAppDelegate::uploadStateChangedNotification(const platform::Notification& notification) {
    const auto state = notification.userInfo.at(UMUploadStateKey).toInt();
    // Used here only as an identity: it is compared with other pointers or handed to the services,
    // not dereferenced.
    const void* task = notification.object;
    if (services_->isTransientUpload(task)) return;
    for (const auto& finished : uploadedArray_)
        if (finished.get() == task) return;
    // Only a tablet shows these toasts, and only for two states: 7 is reported as a failed upload,
    // 1 as a finished one. For a task named a.txt in state 7 the text is "a.txt" in quotes
    // followed by the failure words.
    if (!isTablet() || (state != 7 && state != 1)) return;
    const auto name = services_->uploadTaskName(task);
    const auto text = "\"" + name + (state == 7 ? "\"上传出错" : "\"上传完成");
    const auto root = window_ ? std::dynamic_pointer_cast<platform::ui::ViewController>(window_->rootViewController())
                              : nullptr;
    if (root) services_->showToast(CloudToast::widestColumn(root->view()), text, kUploadToastSeconds, "bottom");
}

void CloudVeltoAppDelegate::reachabilityChangedNotification(const platform::Notification& notification) {
    // Ignores changes reported by another monitor and those that arrive when there is none.
    if (!reachability_ || notification.object != reachability_.get()) return;
    if (reachability_->currentReachabilityStatus() == platform::NetworkStatus::NotReachable) {
        // Losing the network only marks that work must be resumed; the rest waits until the
        // network is back.
        needResume_ = true;
        return;
    }
    // The flag is not cleared here. The sign-in started below leads to the sign-in notification,
    // and its handler clears the flag after resuming. If the sign-in does not succeed, the next
    // network change tries again.
    if (needResume_) {
        if (!isTablet()) services_->basisStateShowMaskView();
        // Posted, so that the sign-in starts after this notification has been handled. The
        // services are held strongly and the delegate is watched through alive_, so the block can
        // run late without touching a destroyed delegate.
        platform::RunLoop::main().post([alive = std::weak_ptr<bool>(alive_), services = services_] {
            if (const auto live = alive.lock(); live && *live) services->doLogin();
        });
    }
    // Runs whenever the network is reachable, even if nothing had to be resumed. The sign-in
    // handler makes the same call with true.
    services_->showFlowPrompt(false);
}
