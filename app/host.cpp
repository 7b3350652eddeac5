// Runs the app the way a device simulator would. Starts the embedded emulator (unless a server is
// given), launches the application delegate, then reads one command a line from the terminal or a
// script and runs the main run loop between commands. The command answers go to standard output;
// what the app itself writes goes to the log file in the home, or to standard error with --verbose.
#include "backup_uploads_command.h"
#include "app/host.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ADPlatformSDK/ADPlatformClientAPI.h"
#include "ADPlatformSDK/ADPlatformSettings.h"
#include "CloudAPI/Classes/APIUtil.h"
#include "CmnLib/CLWorkingThread.h"
#include "backup/BackupUploadManager.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "media/AudioPlayManager.h"
#include "files/FileSystemManager.h"
#include "platform/device/url_schemes.h"
#include "platform/upnp/upnp_kit.h"
#include "platform/crypto/keychain.h"
#include "platform/device/audio_session.h"
#include "platform/device/local_notification.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/exit_flush.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/stderr_redirect.h"
#include "platform/foundation/thread.h"
#include "platform/ui/driver.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/screen.h"
#include "account/UserManager.h"
#include "account/UserManagerNotifications.h"
#include "account/screens/LoginViewController.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "app/backup_commands.h"
#include "discovery/ActionList.h"
#include "app/chosen_server.h"
#include "app/command_help.h"
#include "app/photo_commands.h"
#include "server/ad_server.h"
#include "app/photo_list_command.h"
#include "app/screen_commands.h"
#include "account/sso/AurinAccountSettings.h"
#include "server/account_service.h"
#include "platform/foundation/bundle.h"
#include "server/emulator.h"
#include "server/outside_hosts.h"
#include "server/performance_collector.h"
#include "apm/Core/APMUtil.h"
#include "apm/Core/HttpRecords.h"
#include "apm/Core/URLRequestReporter.h"
#include "apm/Core/Vigil.h"
#include "apm/Core/VigilLoadHooks.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "shell/CloudVeltoServices.h"
#include "shell/UIViewControllerCloudVeltoBase.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/QosCenter.h"
#include "transfer/hub/TransferListManager.h"
#include "shell/SplashImageManager.h"
#include "storage/FileSystemHelper.h"
#include "storage/MEUserDefaults.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "report/hooks/ReportHooks.h"
#include "report/DataFlowReport.h"
#include "report/DataReportManager.h"
#include "report/UserActionReport.h"
#include "server/analytics_collector.h"
#include "ux/ApiManager.h"
#include "ux/ApplicationUtil.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/Harvester/UXHarvester.h"
#include "ux/Trace/UXActivityTrace.h"
#include "ux/Trace/UXTraceController.h"
#include "ux/UXAgentInternal.h"
#include "ux/UXRecordCache.h"
#include "ux/UedApplicationData.h"

#if defined(CV_SANITIZE_ADDRESS)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr double kSettleSeconds = 5;    // how long a command waits for the app to catch up
constexpr double kLoginSeconds = 60;    // the sign-in's requests and their answers, on a busy machine too
constexpr double kUploadSeconds = 60;   // the queue's tasks to finish, while the network is up
constexpr double kHangLimitSeconds = 60;   // a step's work beyond its own time, on a busy machine too

const char* statusName(std::int32_t status) {
    switch (status) {
    case 0: return "none";
    case 1: return "wifi";
    case 2: return "mobile";
    default: return "unknown";
    }
}

// The usage reports: pending records and actions, the traffic report, the named events kept.
void printReportStatus() {
    UXAgentInternal::waitForLifeCycleWork();   // the analytics agent's background or foreground work first
    auto& xml = DataReportManager::instance();
    std::cout << "action records: " << xml.pendingCount() << " pending" << (xml.isSending() ? ", a report under way" : "")
              << "\n";
    auto& centre = UserActionReportCenter::instance();
    std::cout << "user actions: " << UserActionReportManager::instance().pendingActions().size() << " pending, reports "
              << (centre.isStarted() ? "running" : "stopped") << "\n";
    auto& traffic = DataFlowReport::instance();
    std::cout << "traffic report: " << (traffic.isReportInFlight() ? "in flight" : traffic.hasTimer() ? "next in 60 s" : "idle")
              << ", " << traffic.uploadFileCount() << " upload(s), " << traffic.downloadFileCount() << " download(s)\n";
    const auto events = UXHarvestController::harvestableCustomEvents();
    std::cout << "events: " << events.size();
    for (const auto& event : events) std::cout << " " << event->eventId.value_or("");
    std::cout << "\n";
    // The analytics agent: its state, the session's upload strategy and the rows waiting in its cache.
    std::cout << "analytics: " << ApplicationUtil::agentState() << ", upload strategy "
              << UedApplicationData::getInstance().dataUploadStrategy().value_or("(none)") << "\n";
    // The harvester: its state and the items it holds per kind until the next harvest.
    if (const auto controller = UXHarvestController::harvestController(); controller && controller->harvester()) {
        const auto harvester = controller->harvester();
        auto& data = *harvester->harvestData();
        std::cout << "harvester: state " << harvester->currentState() << ", held: "
                  << data.activityTraces()->count() << " page visit(s), "
                  << data.harvestableCustomEvents().harvestableCustomEvents().size() << " custom event(s), "
                  << data.harvestableHttpTransactions().harvestableHttpTransactions().size() << " HTTP record(s)\n";
    } else {
        std::cout << "harvester: none\n";
    }
    // What the embedded collector took in so far.
    if (auto* emulator = host::embeddedEmulator()) {
        const auto& collector = emulator->analyticsCollector();
        std::cout << "analytics collector: " << collector.lines("/api/appReportRest/userBehavior").size()
                  << " page visit(s), " << collector.lines("/api/appReportRest/customEvent").size()
                  << " custom event(s), " << collector.lines("/api/appReportRest/httpRecord").size()
                  << " HTTP record(s)\n";
        const auto visits = collector.pageVisits();
        if (!visits.empty())
            std::cout << "last page visit: " << visits.back().page << " after "
                      << (visits.back().previousPage.empty() ? "(none)" : visits.back().previousPage) << ", "
                      << visits.back().totalTime << " s\n";
    }
    {
        UXBaseDao cache;
        std::cout << "analytics cache:";
        for (const char* table : {"ub_cache", "ue_cache", "customevent_cache", "http_cache"})
            std::cout << " " << table << " " << cache.rowCount(table);
    }
    ExceptionDao exceptions;
    std::cout << " exception_cache " << exceptions.rowCount("exception_cache") << "\n";
    // The analytics agent's screen tracing: the activity running now and the last screen completed.
    if (const auto machine = UXTraceController::traceMachine())
        std::cout << "analytics activity: " << machine->activityTrace()->name << " (" << machine->activityTrace()->nodes
                  << " node(s))";
    else
        std::cout << "analytics activity: none";
    std::cout << ", last completed: " << UXTraceController::lastScreenName().value_or("(none)") << "\n";
}

void printStatus(const CloudVeltoAppDelegate& delegate) {
    const auto& network = NetWorkManager::instance();
    const auto user = APIUtil::getUserInfo();
    auto& splash = SplashImageManager::instance();
    std::cout << "server: " << CloudAPI::instance().serverUrl() << "\n"
              << "signed in: " << (user ? user->loginName : std::string("(nobody)")) << "\n"
              << "splash: " << (splash.isActive() ? "showing" : "not showing") << ", "
              << SplashImageManager::readCacheFile().size() << " cached record(s)\n"
              << "resume due: " << (delegate.needResume() ? "yes" : "no") << "\n"
              << "user tag: " << Util::userTag().value_or("(none)") << "\n"
              << "network: " << network.networkStatus() << " (" << statusName(network.networkStatus()) << ")\n"
              << "sort type: " << MEUserDefaults::FileManagerSortType() << " (older screens); folder lists: "
              << FileSystemManager::instance().getFolderGlobalSortType() << "\n"
              << "app data: " << Util::appDataDirectory() << "\n"
              << "user app data: " << Util::currentUserAppDataDirectory() << "\n"
              << "user documents: " << Util::currentUserDocumentDirectory() << "\n"
              << "favorites: " << Util::favoriteDataDirectory() << "\n";
    printReportStatus();
    // The performance agent: created by the first web page; its harvest status and the records it holds.
    auto& reporter = URLRequestReporter::instance();
    static constexpr const char* kHarvestNames[] = {"", "not connected", "connected", "disabled"};
    const auto harvest = reporter.harvestStatus();
    std::cout << "performance agent: " << (!Vigil::exists() ? "not started" : Vigil::existingWorkingQueue() ? "running" : "disabled")
              << ", harvest status " << harvest << " (" << (harvest >= 1 && harvest <= 3 ? kHarvestNames[harvest] : "?") << ")\n"
              << "performance records: " << reporter.dataHarverster().httpTransDatas().size() << " transaction(s), "
              << reporter.dataHarverster().httpErrorDatas().size() << " error(s), "
              << reporter.dataHarverster().webViewInfo().size() << " page(s)\n";
    const auto counts = TransferListManager::instance().getTransferCounts();
    std::cout << "transfers: " << counts.at(TMTransferingCountKey).toInt() << " in progress, "
              << counts.at(TMErrorCountKey).toInt() << " failed, " << counts.at(TMPauseCountKey).toInt() << " paused\n"
              << "acceleration: " << QosCenter::instance().curState() << "\n";
}

bool setNetwork(const std::string& argument) {
    std::istringstream words(argument);
    std::string state, technology = "LTE";
    words >> state >> technology;
    platform::NetworkStatus status;
    if (state == "none") {
        status = platform::NetworkStatus::NotReachable;
    } else if (state == "wifi") {
        status = platform::NetworkStatus::ReachableViaWiFi;
    } else if (state == "mobile") {
        status = platform::NetworkStatus::ReachableViaWWAN;
    } else {
        std::cout << "usage: net none|wifi|mobile [TECH]\n";
        return false;
    }
    platform::Reachability::setRadioAccessTechnology(technology == "none" ? std::nullopt
                                                                            : std::optional<std::string>(technology));
    platform::Reachability::setNetworkStatus(status);
    auto& network = NetWorkManager::instance();
    const bool seen = platform::RunLoop::main().runUntil(
        [&] { return network.networkStatus() == static_cast<std::int32_t>(status) && !network.isChecking(); },
        kHangLimitSeconds);   // a busy machine hands the change on late: the next line needs it seen
    if (!seen) std::cout << "the app has not seen the change yet\n";
    return seen;
}

// The login screen when it is on screen.
std::shared_ptr<LoginViewController> shownLoginScreen() {
    auto controller = Util::rootViewController();
    while (controller) {
        if (auto screen = std::dynamic_pointer_cast<LoginViewController>(controller);
            screen && screen->isViewLoaded() && screen->view()->window())
            return screen;
        controller = controller->presentedViewController();
    }
    return nullptr;
}

void signIn(const std::string& loginName) {
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = loginName;
    APIUtil::setUserInfo(user);
    platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, user.get());
    std::cout << "user tag: " << Util::userTag().value_or("(none)") << "\n"
              << "user app data: " << Util::currentUserAppDataDirectory() << "\n";
}

// Password sign-in; waits for the session or the alert that tells why it failed.
void logIn(const std::string& argument) {
    std::istringstream words(argument);
    std::string name, password;
    if (!(words >> name >> password)) {
        std::cout << "usage: login NAME PASSWORD\n";
        return;
    }
    // A person signs in on the login screen, which a signed-in user does not see: nothing is signed
    // in behind the frame.
    if (const auto user = APIUtil::getUserInfo()) {
        std::cout << "not signed in: " << user->loginName << " is signed in already (logout first)\n";
        return;
    }
    // The guide page and the service terms come before the sign-in: nothing is typed behind them.
    if (const auto page = host::firstRunPageShown()) {
        host::sayInTheWay(*page, "not signed in");
        return;
    }
    for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
    // After a sign-out the login screen comes once the sign-in decision has looked at the network:
    // a person types into it, as at launch.
    if (!APIUtil::getUserInfo() && !shownLoginScreen())
        platform::RunLoop::main().runUntil([] { return shownLoginScreen() || APIUtil::getUserInfo(); }, kSettleSeconds);
    std::optional<bool> signedIn;
    const auto observer = platform::NotificationCenter::defaultCenter().observe(
        UMUserLoginDidFinishedNotification, nullptr,
        [&](const platform::Notification& n) { signedIn = n.object != nullptr; });
    // On the login screen when it shows, as a person would fill it in; else straight to the manager.
    const auto screen = shownLoginScreen();
    if (screen) {
        screen->text_UserName->setText(name);
        screen->text_Password->setText(password);
        screen->pwdChanged();
        screen->click_Login();
    } else {
        UserManager::instance().userLoginPassword(name, password);
    }
    platform::RunLoop::main().runUntil(
        [&] { return signedIn.has_value() || !platform::ui::AlertView::visibleAlerts().empty(); }, kLoginSeconds);
    platform::NotificationCenter::defaultCenter().remove(observer);
    const auto user = APIUtil::getUserInfo();
    if (signedIn.value_or(false) && user) {
        // The login screen closes a moment after the sign-in (longer on a busy machine): the next
        // command meets the screen under it.
        if (screen) platform::RunLoop::main().runUntil([&] { return !screen->isViewLoaded(); }, kLoginSeconds);
        std::cout << "signed in: " << user->loginName << "\n";
        return;
    }
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    std::cout << "sign-in failed" << (alerts.empty() ? std::string() : ": " + alerts.front()->message()) << "\n";
}

void logOut() {
    if (!APIUtil::getUserInfo()) {
        std::cout << "nobody is signed in\n";
        return;
    }
    UserManager::instance().userLogout();
    std::cout << "signed out\n";
}

// Why an upload failed, as the queue keeps it; none when it keeps no reason.
const char* uploadErrorName(int error) {
    switch (error) {
    case UploadObject::SourceUnreadable: return "the file cannot be read";
    case UploadObject::NoSpace: return "no space left in the cloud";
    case UploadObject::AssetMissing: return "the photo is no longer in the library";
    case UploadObject::TimedOut: return "timed out";
    case UploadObject::ContentRefused: return "the content was refused";
    case UploadObject::LibraryRefused: return "the photo library refused access";
    case UploadObject::DigestMismatch: return "the data sent did not match the file";
    case UploadObject::ServiceRefused: return "refused by the service";
    default: return nullptr;
    }
}

const char* uploadStateName(int state) {
    switch (state) {
    case UploadObject::Finished: return "finished";
    case UploadObject::Uploading: return "uploading";
    case UploadObject::Waiting: return "waiting";
    case UploadObject::Paused: return "paused";
    case UploadObject::Removed: return "removed";
    case UploadObject::Failed: return "failed";
    default: return "new";
    }
}

// Whether a user is signed in, or the stored sign-in of a relaunch is still to come or under way.
bool signInExpected() {
    if (APIUtil::getUserInfo() || UserManager::instance().isLoginLoading()) return true;
    const auto name = UserManager::getSavedLoginName();
    if (!name || name->empty()) return false;
    return !APIUtil::getAccessToken(Util::getAccountPreStr(*name)).value_or("").empty() ||
           !UserManager::instance().getSavedPassword().value_or("").empty();
}

// Lists the queue once the user's list has loaded (after a relaunch, once the stored sign-in has
// run), the main loop has its latest snapshot and, while the network is up, no task waits or
// uploads (or after kUploadSeconds).
void listUploads() {
    const auto& queue = TransferListManager::instance().uploadManager();
    if (signInExpected() &&
        !platform::RunLoop::main().runUntil(
            [&] {
                return queue->isListLoaded() ||
                       (!APIUtil::getUserInfo() && !UserManager::instance().isLoginLoading() && !signInExpected());
            },
            kUploadSeconds))
        std::cout << "the upload queue has not loaded yet\n";
    // The worker posts each new snapshot to the main loop: once it has handed this marker on after
    // what it was asked before, and the main loop has run the marker, the snapshot is current.
    const auto current = std::make_shared<bool>(false);
    queue->workThread().perform(
        [current] { platform::RunLoop::main().post([current] { *current = true; }); }, false);
    if (!platform::RunLoop::main().runUntil([&] { return *current; }, kUploadSeconds))   // a busy worker, on a loaded machine
        std::cout << "the upload queue has not answered yet\n";
    platform::RunLoop::main().runUntil(
        [&] {
            if (NetWorkManager::instance().networkStatus() == 0) return true;
            for (const auto& task : queue->GetUploadTaskList())
                if (task->state() == UploadObject::Uploading || task->state() == UploadObject::Waiting) return false;
            return true;
        },
        kUploadSeconds);
    const auto tasks = queue->GetUploadTaskList();
    if (tasks.empty()) std::cout << "no uploads\n";
    for (const auto& task : tasks) {
        std::cout << task->fileName() << ": " << uploadStateName(task->state());
        if (task->state() == UploadObject::Failed)
            if (const char* reason = uploadErrorName(task->uploadError())) std::cout << " (" << reason << ")";
        std::cout << ", " << static_cast<int>(task->getUploadProgress() * 100) << "%\n";
    }
    // The hub hears of finished tasks through the main loop and then its worker thread: wait until
    // its lists have caught up with the queue.
    auto& hub = TransferListManager::instance();
    platform::RunLoop::main().runUntil(
        [&] {
            hub.performAndWait([] {});
            for (const auto& task : hub.transferList())
                if (const auto upload = std::dynamic_pointer_cast<UploadObject>(task);
                    upload && upload->state() == UploadObject::Finished)
                    return false;
            return true;
        },
        kSettleSeconds);
    // A finished upload's record enters its folder's lists on the local store's worker, which tells
    // the lists on screen through the main loop: once a marker placed after that work has come back,
    // the rows it adds are on the screen.
    const auto added = std::make_shared<bool>(false);
    FileSystemHelper::shared()->performSelectorOnWorkingThread(
        [added] { platform::RunLoop::main().post([added] { *added = true; }); });
    platform::RunLoop::main().runUntil([&] { return *added; }, kSettleSeconds);
    std::cout << "in progress:";
    for (const auto& task : hub.transferList())
        if (const auto upload = std::dynamic_pointer_cast<UploadObject>(task))
            std::cout << " " << upload->fileName() << " (" << uploadStateName(upload->state()) << ")";
    std::cout << "\nfinished:";
    for (const auto& task : hub.finishedUploadList()) std::cout << " " << task->fileName();
    std::cout << "\n";
}

void printMusic() {
    const auto& engine = AudioPlayManager::instance();
    static const char* const kStates[] = {"stopped", "loading", "playing", "paused", "finished", "failed"};
    const auto status = engine.playerStatus();
    const auto song = engine.currentPlayingItem();
    std::cout << "music: " << (status >= 0 && status <= 5 ? kStates[status] : "?") << ", index "
              << engine.currentPlayingItemIndex() << ", mode " << engine.curMode() << ", "
              << (song ? song->fileName : std::string("no song")) << ", lock-screen controls "
              << (platform::ui::ApplicationLoop::instance().isReceivingRemoteControlEvents() ? "on" : "off") << "\n";
}

void lifeCycle(bool foreground) {
    auto& app = platform::ui::ApplicationLoop::instance();
    if (foreground) {
        app.enterForeground();
        app.becomeActive();
    } else {
        app.enterBackground();
    }
    platform::RunLoop::main().runUntilIdle();
    std::cout << (foreground ? "in the foreground\n" : "in the background\n");
}

// A lock-screen or headset control, as the system delivers it.
void remoteControl(const std::string& argument) {
    int subtype = 0;
    try {
        subtype = std::stoi(argument);
    } catch (...) {
        std::cout << "usage: remote SUBTYPE (100 play, 101 pause, or play again when paused, 103 toggle play/pause, 104 next, 105 previous)\n";
        return;
    }
    platform::ui::ApplicationLoop::instance().receiveRemoteControlEvent({subtype});
    platform::RunLoop::main().runUntilIdle();
    printMusic();
}

// An audio-session interruption (a call, an alarm); it ends with the hint to resume.
void interrupt(const std::string& argument) {
    if (argument != "began" && argument != "ended") {
        std::cout << "usage: interrupt began|ended\n";
        return;
    }
    if (argument == "began")
        platform::AudioSession::sharedInstance().postInterruption(1);
    else
        platform::AudioSession::sharedInstance().postInterruption(0, 1);
    platform::RunLoop::main().runUntilIdle();
    printMusic();
}

// What keeps the app from being idle: something on screen that moves or spins, a toast, an
// animation under way, work waiting or running on an operation queue, a dispatch queue or a worker
// thread, a request out, a timer that fires within the next second. Repeating timers are left out:
// they are always due again (a spinner's steps, a cursor's blink, periodic polls), and a spinner on
// screen is seen as such; so is a worker whose call waits for the outside (Thread::currentCallWaits).
// Empty when idle.
std::vector<std::string> whatIsBusy() {
    std::vector<std::string> busy;
    if (host::screenInMotion()) busy.push_back("something on the screen still moves");
    if (const std::size_t animations = platform::ui::animationsInFlight(); animations > 0)
        busy.push_back(std::to_string(animations) + " animation(s) under way");
    if (const auto spinner = host::spinnerShown()) busy.push_back("an activity indicator animates: " + *spinner);
    if (const auto toast = host::toastShown()) busy.push_back("a toast shows: " + *toast);
    for (const auto& queue : platform::OperationQueue::busyQueues())
        busy.push_back("the operation queue \"" + queue.name + "\" has " + std::to_string(queue.operations) +
                       " operation(s)");
    for (const auto& queue : platform::DispatchQueue::busyQueues())
        busy.push_back("the dispatch queue \"" + queue.name + "\" has " + std::to_string(queue.calls) + " block(s)");
    for (const auto& thread : platform::Thread::busyThreads())
        busy.push_back("the worker \"" + thread.name + "\" has " + std::to_string(thread.calls) + " call(s)");
    if (const int out = platform::http::exchangesInFlight(); out > 0)
        busy.push_back(std::to_string(out) + " request(s) out");
    if (auto upload = BackupUploadManager::uploadUnderWay()) busy.push_back(std::move(*upload));
    const auto& clock = platform::Clock::current();
    if (const std::int64_t due = platform::RunLoop::nextOneShotDeadline() - clock.monotonicNanos();
        due < platform::Clock::toNanos(1)) {
        std::ostringstream text;
        text.precision(2);
        text << "a timer fires in " << std::fixed << std::max<double>(0, static_cast<double>(due) / 1e9) << " s ("
             << platform::RunLoop::nextOneShotOrigin() << ")";
        busy.push_back(text.str());
    }
    return busy;
}

// Set by a wait that ran out: a script stops there and the program ends with a failure.
bool waitRanOut = false;

// The lines begun so far (a line run from inside another's wait counts as the next).
std::uint64_t linesBegun = 0;

// A toast shown (ToastOverlay): the texts and labels it showed, and the lines begun by then. A toast
// lasts a fixed time, so on a stalled machine it can come and go inside one line, or inside the
// settle after a step, before the waits that follow it begin; `wait shown` still sees one shown
// since the last step began.
struct ShownToast {
    std::uint64_t line = 0;
    std::vector<std::string> texts;
};
std::vector<ShownToast> toastsShown;

// The last line begun that was not a wait ("the launch" before any): a wait counts toasts from the
// step it follows, however many waits stand between.
struct Step {
    std::uint64_t line = 0;
    std::string text;
};
Step lastStep;

void collectTexts(const platform::ui::View& view, std::vector<std::string>& texts) {
    if (view.isHidden()) return;
    if (const auto* provider = dynamic_cast<const platform::ui::TextProvider*>(&view))
        if (auto text = provider->displayedText(); !text.empty()) texts.push_back(std::move(text));
    if (!view.accessibilityLabel().empty()) texts.push_back(view.accessibilityLabel());
    for (const auto& sub : view.subviews()) collectTexts(*sub, texts);
}

void recordToast(const platform::ui::View& toast) {
    ShownToast shown{linesBegun, {}};
    collectTexts(toast, shown.texts);
    if (!shown.texts.empty()) toastsShown.push_back(std::move(shown));
}

bool isWaitLine(const std::string& line) { return line == "wait" || line.starts_with("wait "); }

// A line begins: toasts shown before the last step began are of no use any more.
void beginLine(const std::string& line) {
    ++linesBegun;
    if (!isWaitLine(line)) lastStep = {linesBegun, line};
    std::erase_if(toastsShown, [](const ShownToast& toast) { return toast.line < lastStep.line; });
}

// Whether a toast showing the text came since the last step began.
bool toastShownSinceLastStep(const std::string& text) {
    return std::any_of(toastsShown.begin(), toastsShown.end(), [&](const ShownToast& toast) {
        return toast.line >= lastStep.line && std::find(toast.texts.begin(), toast.texts.end(), text) != toast.texts.end();
    });
}

// The last step as the script wrote it, or "the launch".
std::string lastStepName() { return lastStep.line == 0 ? "the launch" : "\"" + lastStep.text + "\""; }

// Says that the wait ran out and what it waited for.
void waitFailed(const std::string& what) {
    waitRanOut = true;
    std::cout << "wait failed: " << what << "\n";
}

// Runs the app until it is idle (whatIsBusy) and that has held for a moment on end: what a tap or an
// answer hands to another thread and back has come back by then. On expiry says what is still busy.
void waitUntilQuiet(double limit, const std::string& seconds) {
    using Steady = std::chrono::steady_clock;
    constexpr auto kQuietFor = std::chrono::milliseconds(400);
    // Looks at most every kLookEvery: a look walks every view on screen, and a busy loop handles
    // hundreds of events a second.
    constexpr auto kLookEvery = std::chrono::milliseconds(20);
    std::optional<Steady::time_point> quietSince, lastLook;
    bool reached = false;
    // Wakes the loop to look again while nothing else happens on it.
    const auto look = platform::RunLoop::main().scheduleTimer(0.02, true, [](platform::Timer&) {});
    const bool quiet = platform::RunLoop::main().runUntil(
        [&] {
            const auto now = Steady::now();
            if (reached || (lastLook && now - *lastLook < kLookEvery)) return reached;
            lastLook = now;
            if (!whatIsBusy().empty()) {
                quietSince.reset();
                return false;
            }
            if (!quietSince) quietSince = now;
            return reached = now - *quietSince >= kQuietFor;
        },
        limit);
    look->invalidate();
    if (quiet) return;
    std::string still = "the app is still busy after " + seconds + " s:";
    const auto busy = whatIsBusy();
    for (std::size_t i = 0; i < busy.size(); ++i) still += (i == 0 ? " " : "; ") + busy[i];
    waitFailed(busy.empty() ? still + " idle only now, not yet for 0.4 s on end" : still);
}

// Runs the app until the performance agent's next harvest has reached the embedded collector and
// the agent holds none of the records it sent.
void waitForHarvest(double limit, const std::string& seconds) {
    auto* const embedded = host::embeddedEmulator();
    if (embedded == nullptr) {
        std::cout << "no embedded emulator (the app talks to --server)\n";
        return;
    }
    const auto& collector = embedded->performanceCollector();
    const int before = collector.requestCount("/dataHarvest");
    auto& harvester = URLRequestReporter::instance().dataHarverster();
    const bool harvested = platform::RunLoop::main().runUntil(
        [&] {
            return collector.requestCount("/dataHarvest") > before && harvester.httpTransDatas().empty() &&
                   harvester.httpErrorDatas().empty() && harvester.webViewInfo().empty();
        },
        limit);
    if (!harvested) waitFailed("no harvest of the performance agent reached the collector after " + seconds + " s");
}

void wait(const std::string& argument) {
    std::istringstream words(argument);
    std::string seconds, until, name;
    words >> seconds >> until;
    std::getline(words >> std::ws, name);
    double value = 0;
    try {
        value = std::stod(seconds);
    } catch (const std::exception&) {
        value = -1;
    }
    const bool forView = (until == "shown" || until == "gone") && !name.empty();
    const bool alone = (until == "idle" || until == "timers" || until == "notified" || until == "backedup" ||
                        until == "recorded" || until == "harvested") &&
                       name.empty();
    if (value < 0 || !(until.empty() || until == "signedin" || alone || forView)) {
        std::cout << "usage: wait SECONDS [signedin | idle | timers | notified | backedup | recorded | harvested | "
                     "shown TEXT|LABEL|CLASS | gone TEXT|LABEL|CLASS]\n";
        return;
    }
    if (until == "notified") {   // until a local notification more is shown or scheduled
        const auto count = [] {
            return platform::LocalNotificationCenter::presentedLocalNotifications().size() +
                   platform::LocalNotificationCenter::scheduledLocalNotifications().size();
        };
        const std::size_t before = count();
        if (!platform::RunLoop::main().runUntil([&] { return count() > before; }, value))
            waitFailed("no local notification came after " + seconds + " s");
        return;
    }
    // Until each step the app had scheduled on the main loop, due within SECONDS, has run; a busy
    // machine runs them late, so the wait lasts up to the hang limit beyond that.
    if (until == "timers") {
        const auto& clock = platform::Clock::current();
        const std::int64_t end = clock.monotonicNanos() + platform::Clock::toNanos(value);
        const std::uint64_t mark = platform::RunLoop::oneShotsMark();
        if (!platform::RunLoop::main().runUntil([&] { return platform::RunLoop::oneShotsPending(mark, end) == 0; },
                                                value + kHangLimitSeconds))
            waitFailed("a step due within " + seconds + " s still not run (" +
                       platform::RunLoop::nextOneShotOrigin() + ")");
        return;
    }
    if (until == "backedup") {
        if (const auto left = host::waitForBackup(value)) waitFailed(*left + " after " + seconds + " s");
        return;
    }
    if (until == "recorded") {   // a web page's script hands its record over two seconds after the load
        if (!platform::RunLoop::main().runUntil(
                [] { return Vigil::exists() && !URLRequestReporter::instance().dataHarverster().webViewInfo().empty(); },
                value))
            waitFailed("the performance agent holds no record of a web page after " + seconds + " s");
        return;
    }
    if (until == "harvested") {
        waitForHarvest(value, seconds);
        return;
    }
    if (until == "idle") {
        waitUntilQuiet(value, seconds);
        return;
    }
    if (forView) {   // until a visible view shows the text, has the label or is of the class, or none does
        platform::ui::UIDriver driver;
        const bool shown = until == "shown";
        const auto any = [&] { return !driver.views(name).empty() || driver.findByClass(name) != nullptr; };
        // `shown` is also met by a toast that showed the text and went since the last step (the
        // last line other than a wait) began.
        const auto toast = [&] { return shown && toastShownSinceLastStep(name); };
        if (!platform::RunLoop::main().runUntil([&] { return any() == shown || toast(); }, value))
            waitFailed("\"" + name + "\" still " + (shown ? "not shown" : "shown") + " after " + seconds + " s");
        else if (shown && !any())
            std::cout << "met by a toast shown since " << lastStepName() << " began: \"" << name << "\" (gone now)\n";
        return;
    }
    if (until.empty())
        platform::RunLoop::main().runUntil([] { return false; }, value);
    else if (!platform::RunLoop::main().runUntil([] { return APIUtil::getUserInfo() != nullptr; }, value))
        waitFailed("nobody signed in after " + seconds + " s");
}

// Hands the URL to the app and says what became of it.
void openURL(const std::string& url, const CloudVeltoAppDelegate& delegate) {
    if (url.empty()) {
        std::cout << "usage: open URL\n";
        return;
    }
    if (url.starts_with("/")) {
        std::cout << "give a file:// URL: open file://" << url << "\n";
        return;
    }
    const bool claimed = platform::ui::ApplicationLoop::instance().openURL(url);
    if (!delegate.handedOverFile().empty())
        std::cout << delegate.handedOverFile() << "\n";
    else
        std::cout << (claimed ? "taken by the app\n" : "no part of the app takes this URL\n");
}

emu::Emulator* embeddedNow = nullptr;
emu::AccountService* accountsNow = nullptr;

// The paths `hold` holds the answers to; those below kAccountApi are the account service's.
std::set<std::string> heldPaths;
constexpr std::string_view kAccountApi = "/api/";

// The path of `hold` or `release`; none (after saying how it is used) when the argument is not one.
std::optional<std::string> requestPath(const std::string& argument, const char* command) {
    if (argument.empty() || argument.front() != '/' || argument.find_first_of(" \t") != std::string::npos) {
        std::cout << "usage: " << command << " PATH\n";
        return std::nullopt;
    }
    if (embeddedNow == nullptr) {
        std::cout << "no embedded emulator (the app talks to --server)\n";
        return std::nullopt;
    }
    return argument;
}

// From now on requests to the path wait for `release` before they are answered.
void holdAnswers(const std::string& argument) {
    const auto path = requestPath(argument, "hold");
    if (!path) return;
    if (path->starts_with(kAccountApi))
        accountsNow->holdAnswers(path->substr(kAccountApi.size()), true);
    else
        embeddedNow->holdAnswers(*path, true);
    heldPaths.insert(*path);
    std::cout << "holding the answers to " << *path << "\n";
}

// Answers the requests to the path as they come again, and those waiting now.
void releaseAnswers(const std::string& argument) {
    const auto path = requestPath(argument, "release");
    if (!path) return;
    if (heldPaths.erase(*path) == 0) {
        std::cout << "nothing is held at " << *path << "\n";
        return;
    }
    int waited = 0;
    if (path->starts_with(kAccountApi)) {
        const std::string action = path->substr(kAccountApi.size());
        waited = accountsNow->heldRequests(action);
        accountsNow->holdAnswers(action, false);
    } else {
        embeddedNow->holdAnswers(*path, false);
        while (embeddedNow->releaseHeldRequest(*path, [](const emu::RecordedRequest&) { return true; })) ++waited;
    }
    std::cout << "released " << *path << ": " << waited << " request(s) waited\n";
}

// The commands built into the host, for the app delegate given; `quit` sets `quitAsked`.
std::vector<host::Command> builtInCommands(CloudVeltoAppDelegate& delegate, bool& quitAsked) {
    return {
        {"quit", [&quitAsked](const std::string&) { quitAsked = true; }},
        {"status", [&delegate](const std::string&) { printStatus(delegate); }},
        {"net", [](const std::string& argument) { setNetwork(argument); }},
        {"hold", holdAnswers},
        {"release", releaseAnswers},
        {"login", logIn},
        {"logout", [](const std::string&) { logOut(); }},
        {"user",
         [](const std::string& argument) {
             if (argument.empty())
                 std::cout << "usage: user NAME\n";
             else
                 signIn(argument);
         }},
        {"wait", wait},
        {"open", [&delegate](const std::string& argument) { openURL(argument, delegate); }},
        {"uploads",
         [](const std::string& argument) {
             if (argument == "backup")
                 host::listBackupUploads(&uploadStateName);
             else
                 listUploads();
         }},
        {"background", [](const std::string&) { lifeCycle(false); }},
        {"foreground", [](const std::string&) { lifeCycle(true); }},
        {"remote", remoteControl},
        {"interrupt", interrupt},
        {"music", [](const std::string&) { printMusic(); }},
        {"calls",
         [&delegate](const std::string&) {
             for (const auto& call : delegate.services().calls()) std::cout << call << "\n";
         }},
    };
}

// The commands the host knows but `help`, the first of a name taking it: the program's own
// (`extra`), the screen and photo commands and the built-in ones.
std::vector<host::Command> allCommands(const std::vector<host::Command>& extra, CloudVeltoAppDelegate& delegate,
                                       bool& quitAsked) {
    auto commands = extra;
    for (auto&& group : {host::screenCommands(), host::photoCommands(), builtInCommands(delegate, quitAsked)})
        commands.insert(commands.end(), group.begin(), group.end());
    return commands;
}

// Runs one command line.
void runCommand(const std::string& line, const std::vector<host::Command>& commands) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) return;
    std::string argument;
    std::getline(words >> std::ws, argument);
    for (const auto& known : commands)
        if (command == known.name) {
            known.run(argument);
            return;
        }
    std::cout << "unknown command: " << command << " (try help)\n";
}

// Why the embedded service may not listen on `address`; none when it may: only one IPv4 address
// of this machine's interfaces, never the unspecified address (every interface), a broadcast or
// multicast one, or one the machine does not have.
std::optional<std::string> serverAddressRefusal(const std::string& address) {
    in_addr v4{};
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_UNSPECIFIED(&v6))
            return "it is the unspecified address, which listens on every interface; give one address of this machine";
        return "the embedded service takes an IPv4 address";
    }
    if (::inet_pton(AF_INET, address.c_str(), &v4) != 1) return "it is not an IPv4 address (dotted quad)";
    const std::uint32_t host = ntohl(v4.s_addr);
    if (host == INADDR_ANY)
        return "it is the unspecified address, which listens on every interface; give one address of this machine";
    if (host == INADDR_BROADCAST) return "it is the broadcast address";
    if (IN_MULTICAST(host)) return "it is a multicast address";
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "this machine's interfaces cannot be read";
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> guard(list, ::freeifaddrs);
    bool own = false;
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
        // A one-address network (/32, as the casting sandbox's) names its own address as its broadcast.
        if ((a->ifa_flags & IFF_BROADCAST) != 0 && a->ifa_broadaddr != nullptr &&
            reinterpret_cast<const sockaddr_in*>(a->ifa_broadaddr)->sin_addr.s_addr == v4.s_addr &&
            reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr != v4.s_addr)
            return std::string("it is the broadcast address of ") + a->ifa_name;
        own = own || reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr == v4.s_addr;
    }
    if (!own) return "no interface of this machine has it";
    return std::nullopt;
}

int usage() {
    std::cerr << "usage: cloudvelto [--device phone|phone-4.7|phone-5.5|tablet] [--home DIR] [--server URL] "
                 "[--script FILE] [--photos DIR] [--free-space BYTES] [--dlna INTERFACE] [--server-address ADDRESS] "
                 "[--verbose]\n";
    return 2;
}

// From here on the command answers alone go to standard output: what the app writes on either
// stream goes to the log file, or with `verbose` to standard error. False when the log cannot be
// opened.
bool separateAnswersFromLog(bool verbose, const std::string& logFile) {
    std::cout.flush();
    std::fflush(stdout);
    const int answers = ::dup(STDOUT_FILENO);
    if (answers < 0) return false;
    if (!verbose && !platform::redirectStandardError(logFile)) {
        ::close(answers);
        return false;
    }
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    // Lives as long as the program: std::cout writes through it until the very end.
    static auto* buffer = new __gnu_cxx::stdio_filebuf<char>(answers, std::ios::out);
    std::cout.rdbuf(buffer);
    // The answers are written on the main thread only; std::cerr, written on any thread, must not
    // flush them from there (a concurrent flush repeats or drops answer lines).
    std::cerr.tie(nullptr);
    return true;
}

std::string emulatorDataDir() { return platform::fs::join(platform::Sandbox::home(), "emulator"); }

// The launch points the cloud interface at the bundle's server; the host's server (the embedded
// emulator's, or the one given) takes its place, so that the launch's own requests (the version
// check) reach it.
class HostServices final : public CloudVeltoServices {
public:
    explicit HostServices(std::string serverUrl) : serverUrl_(std::move(serverUrl)) {}
    void setServerUrl(const std::string&) override { CloudVeltoServices::setServerUrl(serverUrl_); }
    // The embedded emulator's data (the service's files and secrets) is never handed to the app.
    std::vector<std::string> ownDataFolders() const override { return {emulatorDataDir()}; }

private:
    std::string serverUrl_;
};

// The embedded emulator, its outside hosts and the operator account service, running until the
// program ends (never destroyed). The cloud service accepts the operator tokens the account
// service issues.
struct EmbeddedServer {
    std::unique_ptr<emu::Emulator> emulator;
    std::unique_ptr<emu::AccountService> accounts;

    // `address`: the numeric address the cloud service listens on and names in the addresses it
    // hands out; 127.0.0.1 when empty.
    bool start(const std::string& address) {
        emu::Emulator::Options options;
        if (!address.empty()) options.host = address;
        const std::string dataDir = emulatorDataDir();
        options.dataDir = dataDir;
        options.demoPhotos = true;
        options.demoGroups = true;
        options.demoMessages = true;
        emulator = std::make_unique<emu::Emulator>(std::move(options));
        // The account service keeps its limits beside the cloud service's data.
        accounts = std::make_unique<emu::AccountService>(
            emu::AccountService::Options{.appSecret = AurinAccountSettings::appSecret(), .dataDir = dataDir});
        accounts->setTokenIssuedHandler([cloud = emulator.get()](const std::string& token, const std::string& name) {
            cloud->addOperatorAccessToken(token, name);
        });
        const bool started = emulator->start() && emulator->outsideHosts().start() && accounts->start();
        if (started) {
            embeddedNow = emulator.get();
            accountsNow = accounts.get();
        }
        return started;
    }

    // The analytics agent's collector address (a setting) and the cipher vector they share.
    void connectAnalytics() {
        // The performance agent's collector address is a setting as well. The agent keeps apart its
        // own traffic by host name, and every embedded service is on 127.0.0.1: the collector is
        // reached as "localhost", so that the cloud traffic stays recorded.
        std::string apmCollector = emulator->performanceCollector().url();
        if (const auto at = apmCollector.find("127.0.0.1"); at != std::string::npos) apmCollector.replace(at, 9, "localhost");
        APMUtil::setAPMServerHost(apmCollector);
        auto& collector = emulator->analyticsCollector();
        collector.setTripleDesIv(platform::Bundle::main().objectForInfoDictionaryKey("UXTripleDESIV").toText());
        ApiManager::setCollectorUrl(collector.url());
    }

    // Points the client's other services at it before the launch, whose activation asks the
    // configuration host at once (the cloud address the launch takes from the host's services).
    void connect() {
        auto& outside = emulator->outsideHosts();
        APIUtil::setCloudContactUrl(emulator->baseUrl() + "/contacts");   // the contacts interface
        AurinAccountSettings::setApiBaseUrls(accounts->baseUrl(), accounts->baseUrl());
        CAClientServices::setUrl(CAOutsideService::PlayUrl, outside.playUrlServiceUrl());
        CAClientServices::setUrl(CAOutsideService::DocumentConversion, outside.conversionServiceUrl());
        CAClientServices::setUrl(CAOutsideService::ActionList, outside.configServiceUrl());
        CAClientServices::setUrl(CAOutsideService::MailCheck, outside.mailServiceUrl());
        // The service's mobile web pages are the emulator's own; the help site is served there too.
        CAClientServices::setUrl(CAOutsideService::MobileWeb, emulator->baseUrl());
        CAClientServices::setUrl(CAOutsideService::HelpWeb, emulator->baseUrl());
        platform::http::setExtraCAFile(emulator->caFile());
        // The advertising SDK's server host is a setting; the ad server shares the app secret.
        auto& ads = emulator->adServer();
        ads.setAppSecret(ADPlatformSettings::appSecret());
        ADPlatformSettings::setServerHost(ads.host());
        ADPlatformClientAPI::reloadBaseUrl();
    }
};

}  // namespace

emu::Emulator* host::embeddedEmulator() { return embeddedNow; }

void host::exitProgram(int status) {
    // Worker threads may still be in a transfer: leave without running exit handlers and static
    // destructors under them (OpenSSL's would free its state in the middle of a handshake), once
    // the settings and indexes held in memory are written.
    platform::runExitFlushes();
    // No thread waits on a peer from here: every request out ends as cancelled, and none starts.
    platform::http::endAllExchanges();
    // Idle queue threads end and are joined, and so are the embedded services' connection threads,
    // whose databases are closed whole; no thread ends for idleness under the leak check.
    platform::OperationQueue::endIdleThreads();
    if (accountsNow != nullptr) accountsNow->stop();
    if (embeddedNow != nullptr) embeddedNow->stop();
#if defined(CV_SANITIZE_ADDRESS)
    if (__lsan_do_recoverable_leak_check() != 0) std::_Exit(EXIT_FAILURE);
#endif
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

int host::run(int argc, char** argv, const std::vector<Command>& extra) {
    std::string home, script, server, device = "phone", photos, serverAddress;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--verbose") {
            verbose = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        if (option == "--home")
            home = argv[++i];
        else if (option == "--script")
            script = argv[++i];
        else if (option == "--server")
            server = argv[++i];
        else if (option == "--device")
            device = argv[++i];
        else if (option == "--photos")
            photos = argv[++i];
        else if (option == "--server-address")
            // The embedded cloud service listens here instead of on 127.0.0.1, so that a device on
            // that network (a renderer casting a cloud file) reaches the addresses it hands out.
            serverAddress = argv[++i];
        else if (option == "--dlna")
            // Casting searches and serves only on this interface; without it the kit does not start.
            platform::upnp::setInterface(argv[++i]);
        else if (option == "--free-space") {
            // The free space the app sees on its device, whatever the machine's disk holds.
            const std::string bytes = argv[++i];
            if (bytes.empty() || bytes.find_first_not_of("0123456789") != std::string::npos || bytes.size() > 18)
                return usage();
            platform::fs::overrideFreeSpace(std::stoull(bytes));
        } else
            return usage();
    }

    if (!serverAddress.empty()) {
        if (const auto refusal = serverAddressRefusal(serverAddress)) {
            std::cerr << "cannot use --server-address " << serverAddress << ": " << *refusal << "\n";
            return 2;
        }
    }

    platform::RunLoop::main();   // this thread is the main thread
    if (!platform::ui::Screen::main().selectDevice(device)) return usage();
    // Set as a chosen one is, so that a second copy on the default home is refused as well.
    if (home.empty()) home = platform::Sandbox::defaultHome();
    if (!platform::Sandbox::setHome(home)) {
        std::cerr << "cannot use " << home << " as the home folder\n";
        return 1;
    }
    host::preparePhotoLibrary();
    if (!photos.empty()) host::importPhotoFolder(photos);
    std::ifstream scriptFile;
    if (!script.empty()) {
        scriptFile.open(script);
        if (!scriptFile) {
            std::cerr << "cannot read the script " << script << "\n";
            return 1;
        }
    }
    std::istream& input = script.empty() ? std::cin : scriptFile;

    // Kept until the process ends (never destroyed: the program leaves through exitProgram), so that
    // requests the app still makes as it quits reach it instead of a closed port.
    static auto* const kept = new EmbeddedServer;
    EmbeddedServer& embedded = *kept;
    if (!server.empty() && !serverAddress.empty()) return usage();
    // The log is open before the emulator starts, so that what it says of its stored files is in it.
    const std::string logFile = platform::fs::join(platform::Sandbox::home(), host::kLogFile);
    if (!separateAnswersFromLog(verbose, logFile)) {
        std::cerr << "cannot write the log to " << logFile << "\n";
        return 1;
    }
    if (server.empty() && !embedded.start(serverAddress)) {
        std::cout << "cannot start the embedded emulator (see " << logFile << ")" << std::endl;
        return 1;
    }

    const auto changes = platform::NotificationCenter::defaultCenter().observe(
        kNetworkStatusChangeNotification, nullptr, [](const platform::Notification&) {
            std::cout << "network changed: " << statusName(NetWorkManager::instance().networkStatus()) << "\n";
        });

    // The launch's silent sign-in ends with its announcement: the frame builds its lists on it.
    bool launchSignedIn = false;
    const auto launchSignIn = platform::NotificationCenter::defaultCenter().observe(
        UMUserLoginDidFinishedNotification, nullptr, [&](const platform::Notification&) { launchSignedIn = true; });
    UIViewControllerCloudVeltoBase::load();
    installReportHooks();
    vigilInstallLoadTimeHooks();
    auto delegate = std::make_shared<CloudVeltoAppDelegate>(
        std::make_shared<HostServices>(server.empty() ? embedded.emulator->baseUrl() : server));
    CloudVeltoAppDelegate::install(delegate);
    // A tap that puts up a question waiting in a nested run loop (a modal alert) lets the next
    // lines run from inside that wait, so that they can look at it and answer it; so does any modal
    // wait that began since the line under way did, or during the launch, before any line.
    bool stopped = false;
    bool quitAsked = false;
    auto commands = allCommands(extra, *delegate, quitAsked);
    // `help` reads the list it is part of, which lives until the program ends.
    commands.push_back({"help", [&commands](const std::string& argument) { host::printHelp(commands, argument); }});
    std::vector<std::size_t> tapAlerts;   // per running tap: the alerts on screen when it began
    std::vector<int> modalWaits{0};       // per running line, after the launch's: the modal waits when it began
    std::size_t handedToSystem = platform::UrlSchemes::openedURLs().size();
    std::function<bool()> runNext = [&] {
        std::string line;
        if (stopped || !std::getline(input, line)) {
            stopped = true;
            return false;
        }
        if (!script.empty()) std::cout << "> " << line << "\n";
        beginLine(line);
        const bool tap = line.rfind("tap ", 0) == 0 || line == "tap";
        if (tap) tapAlerts.push_back(platform::ui::AlertView::visibleAlerts().size());
        modalWaits.push_back(platform::ui::ModalWait::underWay());
        runCommand(line, commands);
        // In a script a wait that ran out fails the step: what follows would act on a screen that
        // is not there yet.
        const bool failed = !script.empty() && waitRanOut;
        if (failed) std::cout << "the script stops here: the wait ran out\n";
        const bool go = !quitAsked && !failed;
        if (tap) tapAlerts.pop_back();
        modalWaits.pop_back();
        platform::RunLoop::main().runUntilIdle();
        // What the app handed to the system (another app, the store, the browser) since the last line.
        for (const auto opened = platform::UrlSchemes::openedURLs(); handedToSystem < opened.size(); ++handedToSystem) {
            const auto& url = opened[handedToSystem];
            const auto scheme = platform::UrlSchemes::schemeOf(url);
            const bool web = scheme == "http" || scheme == "https";
            std::cout << (web ? "opened in the browser: "
                              : platform::UrlSchemes::canOpenURL(url) ? "opened in another app: "
                                                                      : "handed to the system, no app opens it: ")
                      << url << "\n";
        }
        std::cout.flush();
        if (!go) stopped = true;
        return go;
    };
    // The program's end: the app is told it terminates, its requests out are cancelled (a peer that
    // does not answer holds nothing), and the splash worker's last write is done.
    const auto finish = [] {
        platform::ui::ApplicationLoop::instance().terminate();
        platform::http::endAllExchanges();
        SplashImageManager::instance().performOnWorker([] {}, true);
        std::cout.flush();
    };
    // A line run from here that lets the loop run (show, wait) does not start the next line itself.
    // The pump looks only while an alert is on screen, which either case needs: an alert shown or a
    // modal wait begun starts it, and it ends once no alert is left, so that a host at rest sleeps.
    bool pumping = false;
    std::shared_ptr<platform::Timer> questionPump;
    const auto pumpQuestions = [&](platform::Timer& pump) {
        // A question answered leaves the screen before its wait ends: only one still shown counts.
        const auto shown = platform::ui::AlertView::visibleAlerts().size();
        if (shown == 0) {
            pump.invalidate();
            return;
        }
        const bool question = !tapAlerts.empty() && shown > tapAlerts.back();
        const bool waiting = platform::ui::ModalWait::underWay() > modalWaits.back();
        if (pumping || !(question || waiting)) return;
        pumping = true;
        runNext();
        pumping = false;
        // `quit` or the script's end while a question waits: the program ends here, from inside the
        // question's wait, which nothing else would end.
        if (stopped) {
            finish();
            host::exitProgram(!script.empty() && waitRanOut ? 1 : 0);
        }
    };
    const auto startPump = [&](const platform::Notification&) {
        if (!questionPump || !questionPump->isValid())
            questionPump = platform::RunLoop::main().scheduleTimer(0.05, true, pumpQuestions);
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto alertShown = center.observe(platform::ui::kAlertViewDidShowNotification, nullptr, startPump);
    const auto modalWaitBegun = center.observe(platform::ui::kModalWaitDidBeginNotification, nullptr, startPump);
    const auto toastShown = center.observe(platform::ui::kToastDidShowNotification, nullptr,
                                           [](const platform::Notification& note) {
                                               if (note.object != nullptr)
                                                   recordToast(*static_cast<const platform::ui::View*>(note.object));
                                           });
    // The launch's requests (the analytics agent's handshake, the action list of the activation) go
    // to the embedded services: no request asks for a name outside this machine.
    if (server.empty()) {
        embedded.connectAnalytics();
        embedded.connect();
    } else {
        host::followServer(server);
    }
    platform::ui::ApplicationLoop::instance().launch(delegate);
    // The action list as the activation asks for it, where the launch made the list only after.
    if (server.empty()) ActionList::instance().loadActionList();

    auto& network = NetWorkManager::instance();
    // The first network check, then the launch sign-in decision.
    platform::RunLoop::main().runUntil([&] { return !network.isStartChange(); }, kSettleSeconds);
    // The launch has settled once it shows what a person meets first: the guide page or the service
    // terms (after the splash), the login screen, or the signed-in frame. The embedded services
    // answer; a service of --server that does not keeps the commands waiting only a moment, while
    // its requests go on.
    platform::RunLoop::main().runUntil(
        [&] {
            return UserManager::instance().isLoginViewLoaded() || (APIUtil::getUserInfo() && launchSignedIn) ||
                   (host::firstRunPageShown() && !SplashImageManager::instance().isActive());
        },
        server.empty() ? kLoginSeconds : kSettleSeconds);
    platform::NotificationCenter::defaultCenter().remove(launchSignIn);
    platform::RunLoop::main().runUntilIdle();

    std::cout << "cloudvelto: home " << platform::Sandbox::home() << ", server " << CloudAPI::instance().serverUrl()
              << ", log " << (verbose ? std::string("on standard error") : logFile) << "; type help for the commands"
              << std::endl;
    if (platform::Keychain::takeSetAsideNotice())
        std::cout << "the stored sign-in could not be read: the keychain file was set aside as "
                     "\".keychain/items.bin.damaged\"; sign in again" << std::endl;
    while (runNext()) {
    }
    if (questionPump) questionPump->invalidate();
    center.remove(alertShown);
    center.remove(modalWaitBegun);
    center.remove(toastShown);
    finish();
    return !script.empty() && waitRanOut ? 1 : 0;
}
