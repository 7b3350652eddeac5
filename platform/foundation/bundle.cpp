/*
 * Finds the folder of resources and answers lookups in its property list and among its files. The
 * public calls take the mutex in State and then use its two helpers, which work on demand:
 * folder() settles an empty path at first use, and loadedInfo() reads the list through that path
 * and keeps it. bundleIdentifier() and pathForResource() take no lock themselves, as the mutex is
 * not recursive and the accessors they call lock it.
 */
#include "bundle.h"

#include <cstdlib>
#include <mutex>

#include <limits.h>
#include <unistd.h>

#include "file_manager.h"
#include "plist.h"

namespace platform {

namespace {

constexpr const char* kResources = "resources";
constexpr const char* kInfoPlist = "Info.plist";

std::string executableFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink() cuts a long path silently and adds no terminator, so a result that fills the
    // whole buffer counts as a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
    return fs::deletingLastComponent(std::string(buffer, static_cast<std::size_t>(length)));
}

std::string defaultMainPath() {
    if (const char* path = std::getenv("CLOUDVELTO_RESOURCES"); path && *path) return path;
    if (auto beside = Bundle::mainPathBeside(executableFolder()); !beside.empty()) return beside;
    return kResources;
}

}  // namespace

struct Bundle::State {
    std::mutex mutex;
    std::string path;   // empty for the main bundle until first used
    bool infoLoaded = false;
    Dictionary info;

    // The calls below run with `mutex` held.
    const std::string& folder() {
        // An empty path given to setMainPath() therefore brings the default search back at the
        // next use.
        if (path.empty()) path = defaultMainPath();
        return path;
    }

    const Dictionary& loadedInfo() {
        if (!infoLoaded) {
            auto stored = plist::readFile(fs::join(folder(), kInfoPlist));
            // A missing or malformed list is kept as an empty dictionary, so it is not read again
            // until setMainPath() resets the flag.
            info = stored && stored->isDictionary() ? stored->dictionary() : Dictionary();
            infoLoaded = true;
        }
        return info;
    }
};

std::string Bundle::mainPathBeside(const std::string& folder) {
    if (folder.empty()) return {};
    for (const std::string& resources :
         {fs::join(fs::join(fs::join(fs::deletingLastComponent(folder), "share"), "cloudvelto"), kResources),
          fs::join(folder, kResources)})
        if (fs::exists(fs::join(resources, kInfoPlist))) return resources;
    return {};
}

Bundle& Bundle::main() {
    // Never deleted, so the reference still works while static objects are being destroyed.
    static Bundle* bundle = new Bundle();
    return *bundle;
}

void Bundle::setMainPath(std::string path) {
    Bundle& bundle = main();
    std::lock_guard lock(bundle.s_->mutex);
    bundle.s_->path = std::move(path);
    bundle.s_->infoLoaded = false;
    bundle.s_->info.clear();
}

Bundle::Bundle() : s_(std::make_unique<State>()) {}
Bundle::Bundle(std::string path) : s_(std::make_unique<State>()) { s_->path = std::move(path); }
Bundle::~Bundle() = default;

std::string Bundle::bundlePath() const {
    std::lock_guard lock(s_->mutex);
    return s_->folder();
}

Dictionary Bundle::infoDictionary() const {
    std::lock_guard lock(s_->mutex);
    return s_->loadedInfo();
}

Value Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    std::lock_guard lock(s_->mutex);
    return s_->loadedInfo().at(key);
}

std::string Bundle::bundleIdentifier() const { return objectForInfoDictionaryKey("CFBundleIdentifier").asText().value_or(""); }

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type) const {
    if (name.empty()) return std::nullopt;
    std::string file(name);
    if (!type.empty()) file.append(".").append(type);
    const std::string path = fs::join(bundlePath(), file);
    if (!fs::exists(path)) return std::nullopt;
    return path;
}

}  // namespace platform
