#include "platform/foundation/sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/home_change.h"

namespace platform {
namespace {

constexpr const char* kFolders[] = {"Documents", "Library", "Library/Caches", "Library/Preferences", "tmp"};
constexpr unsigned kPrivateFolder = 0700;
// Held (flock) by the process using the home, for as long as it runs.
constexpr const char* kLockFile = ".lock";

struct State {
    std::mutex mutex;
    std::string home;   // empty until set or first used
    std::string locked; // the home whose lock `lockFd` holds
    int lockFd = -1;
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

std::string homeByDefault() {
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

// Takes group and other permissions away from everything of ours under the home (found made by
// another program, or by an earlier run under a looser umask); links are not followed.
void keepPrivate(const std::string& home) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(home, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
    for (const std::filesystem::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        struct stat info;
        if (::lstat(it->path().c_str(), &info) != 0 || S_ISLNK(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if ((info.st_mode & 077) != 0) ::chmod(it->path().c_str(), info.st_mode & 07700);
    }
}

bool createFolders(const std::string& home) {
    if (!fs::createDirectory(home, true, kPrivateFolder)) return false;
    for (const char* folder : kFolders) {
        if (!fs::createDirectory(fs::join(home, folder), true, kPrivateFolder)) return false;
    }
    keepPrivate(home);
    return true;
}

int openLock(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Takes the home's lock for this process (kept until another home is set); false, saying so, when
// another running process holds it. A lock file that cannot be opened (a folder in its place, no
// permission) is set aside and made again. Called with the state's mutex held.
bool lockHome(State& s, const std::string& home) {
    if (s.locked == home && s.lockFd >= 0) return true;
    const std::string path = fs::join(home, kLockFile);
    int fd = openLock(path);
    struct stat found;
    if (fd < 0 && ::lstat(path.c_str(), &found) == 0) {
        const auto aside = fs::setAside(path);
        std::fprintf(stderr, "Sandbox: the lock file %s cannot be opened; set aside as %s\n", path.c_str(),
                     aside ? aside->c_str() : "(could not be moved)");
        fd = openLock(path);
    }
    // Without a lock file (a read-only home) the home is used unlocked, as before there was one.
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        std::fprintf(stderr, "the home folder %s is in use by another running copy of the app; quit that one first\n",
                     home.c_str());
        return false;
    }
    // Closing the former home's descriptor lets go of its lock (an explicit unlock would also take
    // it from a forked process still sharing it).
    if (s.lockFd >= 0) ::close(s.lockFd);
    s.lockFd = fd;
    s.locked = home;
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
        if (!createFolders(path) || !lockHome(state(), path)) return false;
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
        state().home = absolute(homeByDefault());
        if (createFolders(state().home)) lockHome(state(), state().home);
    }
    return state().home;
}

bool Sandbox::holds(const std::string& path) {
    std::lock_guard lock(state().mutex);
    return !state().home.empty() && fs::isInside(state().home, path);
}

std::string Sandbox::defaultHome() { return homeByDefault(); }

std::string Sandbox::documents() { return under("Documents"); }
std::string Sandbox::library() { return under("Library"); }
std::string Sandbox::caches() { return under("Library/Caches"); }
std::string Sandbox::preferences() { return under("Library/Preferences"); }
std::string Sandbox::tmp() { return under("tmp"); }

}  // namespace platform
