#include "app/backup_commands.h"
#include "app/host.h"
#include "app/screen_commands.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "CloudAPI/Classes/APIUtil.h"
#include "backup/PhotoAutoBackupService.h"
#include "platform/device/battery.h"
#include "platform/device/device.h"
#include "platform/device/local_notification.h"
#include "platform/device/remote_notifications.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/ui/application_delegate.h"
#include "storage/Util.h"

namespace {

// How long `backup` lets a backup on its way settle.
constexpr double kBackupSettleSeconds = 60;

const char* backupStateName(std::int32_t state) {
    switch (state) {
    case PhotoAutoBackupService::Running: return "running";
    case PhotoAutoBackupService::Paused: return "paused";
    case PhotoAutoBackupService::Starting: return "starting";
    default: return "stopped";
    }
}

void backupSetBattery(const std::string& argument) {
    std::istringstream in(argument);
    int state = -1;
    double level = -2;
    if (!(in >> state >> level) || state < 0 || state > 3 || level < -1 || level > 1) {
        std::cout << "usage: battery STATE LEVEL (state 0 to 3, level -1 or 0 to 1)\n";
        return;
    }
    platform::Battery::setDeviceState(static_cast<platform::BatteryState>(state));
    platform::Battery::setDeviceLevel(level);
    platform::RunLoop::main().runUntilIdle();
    std::cout << "battery: state " << state << ", level " << level << "\n";
}

void backupBecomeActive(const std::string&) {
    auto& app = platform::ui::ApplicationLoop::instance();
    app.enterForeground();
    app.becomeActive();
    platform::RunLoop::main().runUntilIdle();
    std::cout << "active\n";
}

void backupFetch(const std::string&) {
    // Under the first sign-in's photo backup guide the backup has not started: it starts once the guide is left.
    if (const auto page = host::photoBackupGuideShown()) {
        host::sayInTheWay(*page, "nothing done");
        return;
    }
    // The service logs why it answered: its line is read back from the log written meanwhile.
    const std::string log = platform::fs::join(platform::Sandbox::home(), host::kLogFile);
    const auto logStart = platform::fs::fileSize(log).value_or(0);
    std::optional<platform::ui::BackgroundFetchResult> result;
    platform::ui::ApplicationLoop::instance().performFetch([&](platform::ui::BackgroundFetchResult r) { result = r; });
    if (!result && platform::Device::isTablet()) {
        std::cout << "fetch: no answer: the app handles no background fetch on a tablet\n";
        return;
    }
    // The fetch answers once its outcome is known, within its 29 s limit on the clock.
    platform::RunLoop::main().runUntil([&] { return result.has_value(); }, 30);
    if (!result) {
        std::cout << "fetch: no answer yet\n";
        return;
    }
    const auto code = static_cast<int>(*result);
    const char* said = *result == platform::ui::BackgroundFetchResult::NewData ? "new data"
                       : *result == platform::ui::BackgroundFetchResult::NoData ? "no data"
                                                                               : "failed";
    std::cout << "fetch: " << said << " (" << code << ")";
    std::ifstream written(log);
    written.seekg(logStart);
    std::string line, why;
    constexpr std::string_view kOutcome = "background fetch: ";
    while (std::getline(written, line))
        if (line.starts_with(kOutcome)) why = line.substr(kOutcome.size());
    if (!why.empty()) std::cout << ": " << why;
    std::cout << "\n";
}

// Whether the service has come to rest, as `backup` waits for it: switched on for a signed-in user,
// it is on its way while it starts, while it is stopped without a reason (its start is still to
// come), while it runs with a condition unmet (its pause is still to come) and while photos wait
// for their backup.
bool backupSettled() {
    auto& service = PhotoAutoBackupService::instance();
    if (!service.enableAutoBackup() || !APIUtil::getUserInfo()) return true;
    switch (service.serviceState()) {
    case PhotoAutoBackupService::Starting: return false;
    case PhotoAutoBackupService::Stopped: return service.stopReason().has_value();
    case PhotoAutoBackupService::Running:
        return service.unmetCondition().empty() && service.getPhotoBackupCount() == 0 && !service.isRebuilding();
    default: return true;
    }
}

// The photos of the watched albums the backup takes that the backup database does not hold as
// backed up, or what else keeps the backup from having taken them; empty once it has.
std::string backupLeft(const std::vector<std::string>& backedUp) {
    auto& service = PhotoAutoBackupService::instance();
    if (!backupSettled()) {
        return "the backup is " + std::string(backupStateName(service.serviceState())) + " with " +
               std::to_string(service.getPhotoBackupCount()) + " pending";
    }
    if (!service.enableAutoBackup() || !APIUtil::getUserInfo() ||
        service.serviceState() == PhotoAutoBackupService::Stopped)
        return "";
    if (service.serviceState() != PhotoAutoBackupService::Running)
        return "the backup is " + std::string(backupStateName(service.serviceState()));
    const auto watched = service.watchGroups();
    if (!watched) return "the backup watches no album yet";
    const std::set<std::string> done(backedUp.begin(), backedUp.end());
    const bool photosOnly = (service.ignoreAssetOption() & 1) != 0;
    std::size_t left = 0;
    for (const auto& group : platform::PhotoLibrary().groups()) {
        if (!Util::findGroupUrl(group->url, *watched)) continue;
        for (const auto& asset : group->assets)
            if (asset->defaultRepresentation && !(photosOnly && asset->type == platform::Asset::Type::Video) &&
                !done.contains(asset->defaultRepresentation->url))
                ++left;
    }
    return left == 0 ? "" : std::to_string(left) + " photo(s) of the watched albums not backed up";
}

void backupStatus(const std::string& argument) {
    auto& service = PhotoAutoBackupService::instance();
    // The first sign-in's photo backup guide decides the backup: it starts once the guide is left.
    if (const auto page = host::photoBackupGuideShown(); page && (argument.empty() || argument == "on" || argument == "off")) {
        host::sayInTheWay(*page, "nothing done");
        return;
    }
    if (argument == "on" || argument == "off") {
        service.setEnableAutoBackup(argument == "on");
    } else if (!argument.empty()) {
        std::cout << "usage: backup [on|off]\n";
        return;
    }
    platform::RunLoop::main().runUntil(backupSettled, kBackupSettleSeconds);
    std::cout << "backup: " << backupStateName(service.serviceState());
    // Why a backup switched on does not run: the reason it stopped, the condition it waits for, or
    // no album to watch.
    const auto watched = service.watchGroups();
    if (const auto reason = service.stopReason(); reason && service.serviceState() == PhotoAutoBackupService::Stopped)
        std::cout << " (" << *reason << ")";
    else if (const auto unmet = service.unmetCondition();
             !unmet.empty() && service.serviceState() == PhotoAutoBackupService::Paused)
        std::cout << " (" << unmet << ")";
    else if (service.serviceState() == PhotoAutoBackupService::Running && (!watched || watched->empty()))
        std::cout << " (no album is watched)";
    std::cout << ", " << service.getPhotoBackupCount() << " pending";
    if (service.isRebuilding()) std::cout << ", backed-up state being rebuilt from the cloud backup folder";
    std::cout << "\nwatched albums:";
    for (const auto& url : watched.value_or(std::vector<std::string>{})) std::cout << " " << url;
    std::cout << "\nsettings: auto backup " << (service.enableAutoBackup() ? "on" : "off") << ", network "
              << service.supportNetWorkType() << ", user pause " << service.userActionBackupState() << ", ignore "
              << service.ignoreAssetOption() << ", condition " << service.autoBackupCondition() << "\n";
}

// What the owner answered to the app's wish to notify, or the question still open.
std::string notificationsAnswer() {
    if (platform::RemoteNotifications::isAskingOwner())
        return "the app asks to send notifications (notifications grant|deny)";
    const auto allowed = platform::RemoteNotifications::allowedTypes();
    return !allowed ? "notifications not asked" : *allowed != 0 ? "notifications allowed" : "notifications denied";
}

// "notifications": the scheduled local notifications; "notifications open N": the user opens the
// Nth (from 1), which hands its userInfo to the app; "notifications permission": the owner's answer
// to the app's wish to notify, or the question open; "notifications grant|deny|ask" answers it, or
// forgets the answer.
void backupNotifications(const std::string& argument) {
    // Those shown at once (newest first), then the scheduled ones.
    auto scheduled = platform::LocalNotificationCenter::presentedLocalNotifications();
    std::reverse(scheduled.begin(), scheduled.end());
    for (auto& waiting : platform::LocalNotificationCenter::scheduledLocalNotifications()) scheduled.push_back(std::move(waiting));
    std::istringstream words(argument);
    std::string verb;
    std::size_t number = 0;
    words >> verb;
    if (verb == "open") {
        if (!(words >> number) || number < 1) {
            std::cout << "usage: notifications [open N|permission|grant|deny|ask]\n";
            return;
        }
        if (number > scheduled.size()) {
            std::cout << "there is no notification " << number << " (" << scheduled.size() << " scheduled)\n";
            return;
        }
        platform::ui::ApplicationLoop::instance().openLocalNotification(scheduled[number - 1]->userInfo);
        platform::RunLoop::main().runUntilIdle();
        std::cout << "opened notification " << number << "\n";
        return;
    }
    if (verb == "grant" || verb == "deny" || verb == "ask") {
        platform::RemoteNotifications::answerOwner(verb == "ask" ? std::nullopt : std::optional<bool>(verb == "grant"));
    }
    if (verb == "permission" || verb == "grant" || verb == "deny" || verb == "ask") {
        std::cout << notificationsAnswer() << "\n";
        return;
    }
    if (!verb.empty()) {
        std::cout << "usage: notifications [open N|permission|grant|deny|ask]\n";
        return;
    }
    std::cout << "local notifications: " << scheduled.size() << "\n";
    std::size_t index = 0;
    for (const auto& notification : scheduled) {
        std::cout << ++index << ". \"" << notification->alertBody << "\", action \"" << notification->alertAction
                  << "\", sound " << (notification->soundName.empty() ? "none" : notification->soundName) << ", repeat "
                  << (notification->repeatInterval == platform::LocalNotification::Repeat::Day ? "daily" : "none");
        for (const auto& [key, value] : notification->userInfo) std::cout << ", " << key << " " << value.toText();
        std::cout << "\n";
    }
}

}  // namespace

std::optional<std::string> host::waitForBackup(double seconds) {
    // The backup database answers on another thread; each answer is looked at on the main loop and,
    // while something is left, asked for again after a moment.
    struct Look {
        bool asked = false;
        std::optional<std::vector<std::string>> answer;
    };
    const auto look = std::make_shared<Look>();
    std::string left = "the backup database has not answered";
    const auto ask = [look] {
        look->asked = true;
        PhotoAutoBackupService::instance().queryBackupALAssets(
            [look](std::optional<std::vector<std::string>> urls, std::optional<platform::Error>) {
                platform::RunLoop::main().post([look, urls = std::move(urls)] {
                    look->answer = urls.value_or(std::vector<std::string>{});
                    look->asked = false;
                });
            });
    };
    const auto again = platform::RunLoop::main().scheduleTimer(0.1, true, [look, ask](platform::Timer&) {
        if (!look->asked) ask();
    });
    ask();
    bool taken = false;
    platform::RunLoop::main().runUntil(
        [&] {
            if (taken || !look->answer) return taken;
            left = backupLeft(*look->answer);
            look->answer.reset();
            return taken = left.empty();
        },
        seconds);
    again->invalidate();
    if (taken) return std::nullopt;
    return left;
}

std::vector<host::Command> host::backupCommands() {
    return {
        {"battery", backupSetBattery},
        {"active", backupBecomeActive},
        {"fetch", backupFetch},
        {"backup", backupStatus},
        {"notifications", backupNotifications},
    };
}
