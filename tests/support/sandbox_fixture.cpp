#include "support/sandbox_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"

namespace {

struct MadeHomes {
    std::mutex mutex;
    std::vector<std::string> paths;
};

MadeHomes& madeHomes() {
    static auto* homes = new MadeHomes;   // never destroyed: read at the very end of the run
    return *homes;
}

}  // namespace

void removeTemporaryHomesMadeAgain() {
    auto& homes = madeHomes();
    std::lock_guard lock(homes.mutex);
    for (const auto& path : homes.paths) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    homes.paths.clear();
}

TemporarySandbox::TemporarySandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cloudvelto-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary home");
    home_ = pattern;
    {
        auto& homes = madeHomes();
        std::lock_guard lock(homes.mutex);
        homes.paths.push_back(home_);
    }
    // The standard defaults follow the home: they start empty here.
    if (!platform::Sandbox::setHome(home_)) throw std::runtime_error("cannot set the sandbox home " + home_);
}

TemporarySandbox::~TemporarySandbox() {
    // Written while the home is there, so that nothing is written for it after it is gone.
    platform::UserDefaults::standard().synchronize();
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}
