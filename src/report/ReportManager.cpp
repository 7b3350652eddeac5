#include "report/ReportManager.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/view_controller.h"
#include "report/DataReportManager.h"
#include "ux/ApplicationUtil.h"

// --- ReportManager

ReportManager& ReportManager::instance() {
    static ReportManager* const manager = new ReportManager();   // never destroyed
    return *manager;
}

void ReportManager::reportData(const std::string& name) { ApplicationUtil::trackCustomKeyValueEvent(name); }

std::optional<std::string> ReportManager::getUserTag() {
    const auto user = APIUtil::getUserInfo();
    if (!user || user->loginName.empty()) return std::nullopt;
    return user->loginName.substr(0, user->loginName.find('@'));
}

// Without a user the tag's place holds the platform's text for an absent value.
std::string ReportManager::gateKey(const std::string& name) { return name + "_" + getUserTag().value_or("(null)"); }

bool ReportManager::canReportUserNumber(const std::string& name) {
    const auto stored = getReportDate(name);
    if (!stored) return true;
    const platform::DateFormatter day("yyyy-MM-dd");
    return day.string(*stored) != day.string(platform::currentDate());
}

void ReportManager::setReportDate(platform::Date date, const std::string& name) {
    if (name.empty()) return;
    platform::UserDefaults::standard().setObject(platform::Value(date), gateKey(name));
}

std::optional<platform::Date> ReportManager::getReportDate(const std::string& name) {
    if (name.empty()) return std::nullopt;
    return platform::UserDefaults::standard().dateForKey(gateKey(name));
}

// --- PageUsageReport

namespace {

std::atomic<bool> pageViewInstalled{false};

const char* onlineActionFor(std::string_view screen) {
    if (screen == "CloudPhotoBrowser") return "onlinePreviewPhoto";
    if (screen == "CustomMoviePlayerViewController") return "onlinePlayVideo";
    if (screen == "MusicPlayController" || screen == "MusicPlayController_iPad") return "onlinePlayMusic";
    return nullptr;
}

void myViewDidLoad(platform::ui::ViewController& screen) {
    const std::string name(screen.className());
    if (const char* code = onlineActionFor(name)) DataReportManager::instance().addActionToList(code, "", "", "0", "");
    auto& manager = DataReportManager::instance();
    if (manager.needToAddFirstLevelObj(name)) {
        FirstLevelObj visit;
        visit.viewControllerName = name;
        visit.operTime = platform::DateFormatter("yyyyMMddHHmmss").string(platform::currentDate());
        visit.starTime = static_cast<std::uint64_t>(platform::Clock::current().monotonicNanos());
        visit.hash = reinterpret_cast<std::uintptr_t>(&screen);
        manager.tempAddFirstObj(visit);
    }
}

void myDealloc(std::uintptr_t identity, const std::string& className) {
    FirstLevelObj visit;
    visit.viewControllerName = className;
    visit.endTime = static_cast<std::uint64_t>(platform::Clock::current().monotonicNanos());
    visit.hash = identity;
    DataReportManager::instance().saveFirstLevelObj(visit);
}

}  // namespace

void PageUsageReport::InitPageView() {
    if (pageViewInstalled.exchange(true)) return;
    using platform::Interceptors;
    Interceptors::install<void(platform::ui::ViewController&)>(
        "UIViewController", "UIViewController::viewDidLoad", Interceptors::Scope::ClassAndSubclasses,
        [](platform::ui::ViewController& self, const auto& next) {
            myViewDidLoad(self);
            next(self);
        });
    Interceptors::install<void(std::uintptr_t, const std::string&)>(
        "UIViewController", "UIViewController::dealloc", Interceptors::Scope::ClassAndSubclasses,
        [](std::uintptr_t identity, const std::string& className, const auto& next) {
            myDealloc(identity, className);
            next(identity, className);
        });
}

bool PageUsageReport::isInstalled() { return pageViewInstalled.load(); }
