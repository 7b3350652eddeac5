#include "platform/foundation/sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/home_change.h"

namespace platform {
namespace {

constexpr const char* kFolders[] = {"Documents", "Library", "Library/Caches", "Library/Preferences", "tmp"};
constexpr unsigned kPrivateFolder = 0700;

struct State {
    std::mutex mutex;
    std::string home;   // empty until set or first used
};

std::mutex& observersMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::vector<std::function<void()>>& observers() {
    static auto* list = new std::vector<std::function<void()>>();
    return *list;
}

State& state() {
    static auto* instance = new State();
    return *instance;
}

std::string userHome() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) return found->pw_dir;
    return ".";
}

std::string defaultHome() {
    if (const char* home = std::getenv("CLOUDVELTO_HOME"); home && *home) return home;
    return fs::join(userHome(), ".cloudvelto/home");
}

std::string absolute(const std::string& path) {
    std::error_code error;
    const auto made = std::filesystem::absolute(path, error);
    std::string normal = error ? path : made.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

bool createFolders(const std::string& home) {
    if (!fs::createDirectory(home, true, kPrivateFolder)) return false;
    for (const char* folder : kFolders) {
        if (!fs::createDirectory(fs::join(home, folder), true, kPrivateFolder)) return false;
    }
    return true;
}

std::string under(const char* folder) { return fs::join(Sandbox::home(), folder); }

}  // namespace

bool Sandbox::setHome(const std::string& home) {
    if (home.empty()) return false;
    const std::string path = absolute(home);
    bool replacing = false;
    {
        std::lock_guard lock(state().mutex);
        if (!createFolders(path)) return false;
        replacing = !state().home.empty();
    }
    // Outside the lock: the stores may ask for their paths under the home in use.
    if (replacing) home_change::willChange();
    std::lock_guard lock(state().mutex);
    state().home = path;
    return true;
}

void home_change::observe(std::function<void()> willChange) {
    std::lock_guard lock(observersMutex());
    observers().push_back(std::move(willChange));
}

void home_change::willChange() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(observersMutex());
        calls = observers();
    }
    for (const auto& call : calls) call();
}

std::string Sandbox::home() {
    std::lock_guard lock(state().mutex);
    if (state().home.empty()) {
        // Failures here surface at the first file operation in the sandbox.
        state().home = absolute(defaultHome());
        createFolders(state().home);
    }
    return state().home;
}

std::string Sandbox::documents() { return under("Documents"); }
std::string Sandbox::library() { return under("Library"); }
std::string Sandbox::caches() { return under("Library/Caches"); }
std::string Sandbox::preferences() { return under("Library/Preferences"); }
std::string Sandbox::tmp() { return under("tmp"); }

}  // namespace platform
