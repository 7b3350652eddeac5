/*
 * Decides whether a "new" mark shows for a tag. Defaults come from the bundled newMarkValue.xml,
 * read once at construction, and values set later live in the user defaults under the tag itself.
 * showNewMarkWithTag also weighs the login count and the app version, while isMarkedWithTag looks
 * only at the stored value and the default.
 */
#include "shell/ShowNewMarkManager.h"

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/value.h"
#include "platform/foundation/xml.h"
#include "storage/MEUserDefaults.h"
#include "storage/Util.h"

namespace {

constexpr const char* kAppVersionKey = "appVer";

bool boolOfText(const std::string& text) { return platform::Value(text).toBool(); }

}  // namespace

ShowNewMarkManager& ShowNewMarkManager::instance() {
    static auto* manager = new ShowNewMarkManager();
    return *manager;
}

ShowNewMarkManager::ShowNewMarkManager() { loadMarkData(); }

void ShowNewMarkManager::loadMarkData() {
    // Any failure below leaves the optional unset, so another call would try again; until a load
    // succeeds, each default is false.
    if (showMarkDic_) return;
    const auto path = platform::Bundle::main().pathForResource("newMarkValue", "xml");
    if (!path) return;
    const auto bytes = platform::fs::readFile(*path);
    if (!bytes) return;
    const auto document = platform::XmlDocument::parse(*bytes);
    if (!document) return;
    std::map<std::string, std::string, std::less<>> marks;
    for (const auto& item : document->xpath("//item")) {
        const auto name = item.attribute("viewname");
        const auto value = item.attribute("value");
        // Items lacking either attribute are skipped, and a repeated viewname keeps its last
        // value.
        if (name && value) marks[*name] = *value;
    }
    showMarkDic_ = std::move(marks);
}

void ShowNewMarkManager::checkLoginTime() {
    const auto count = MEUserDefaults::getLoginTime();
    // The count stops at kMaxLoginTime: one below it is still raised to the limit, and after that
    // nothing more is written.
    if (count + 1 <= kMaxLoginTime) MEUserDefaults::saveLoginTime(count + 1);
}

bool ShowNewMarkManager::isMarkedWithTag(const std::string& tag) const {
    const auto stored = platform::UserDefaults::standard().objectForKey(tag);
    return stored.isNull() ? defaultMark(tag) : stored.toBool();
}

void ShowNewMarkManager::setShowMarkWithTag(const std::string& tag, std::int64_t value) {
    // Stored as text, so 0 becomes "0"; the readers turn it back with toBool.
    platform::UserDefaults::standard().setObject(platform::Value(std::to_string(value)), tag);
}

bool ShowNewMarkManager::showNewMarkWithTag(const std::string& tag) {
    const auto version = Util::getAppVersion();
    if (MEUserDefaults::getLoginTime() >= kMaxLoginTime) {
        // Past the login limit the mark is also stored as off, so isMarkedWithTag agrees from then
        // on.
        setShowMarkWithTag(tag, 0);
        return false;
    }
    auto& defaults = platform::UserDefaults::standard();
    const auto stored = defaults.objectForKey(tag);
    const auto checkedVersion = defaults.stringForKey(kAppVersionKey);
    // A stored value counts only if the recorded version is the running one; otherwise the default
    // answers and the running version is recorded.
    if (!stored.isNull() && checkedVersion && *checkedVersion == version) return stored.toBool();
    defaults.setObject(platform::Value(version), kAppVersionKey);
    return defaultMark(tag);
}

bool ShowNewMarkManager::defaultMark(const std::string& tag) const {
    if (!showMarkDic_) return false;
    const auto found = showMarkDic_->find(tag);
    return found != showMarkDic_->end() && boolOfText(found->second);
}
