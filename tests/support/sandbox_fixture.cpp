#include "support/sandbox_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"

TemporarySandbox::TemporarySandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cloudvelto-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary home");
    home_ = pattern;
    if (!platform::Sandbox::setHome(home_)) throw std::runtime_error("cannot set the sandbox home " + home_);
    platform::UserDefaults::standard().resetForTests();
}

TemporarySandbox::~TemporarySandbox() {
    platform::UserDefaults::standard().resetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}
