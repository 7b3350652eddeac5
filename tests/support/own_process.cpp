#include "support/own_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/run_loop.h"

namespace testsupport {
namespace {

bool& asked() {
    static bool value = false;
    return value;
}

// A GoogleTest filter pattern: '*' any run of characters, '?' one character.
bool globMatches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool anyMatches(std::string_view patterns, std::string_view name) {
    while (true) {
        const auto colon = patterns.find(':');
        if (globMatches(patterns.substr(0, colon), name)) return true;
        if (colon == std::string_view::npos) return false;
        patterns.remove_prefix(colon + 1);
    }
}

// "positive[-negative]", as GoogleTest reads its filter.
bool selected(const std::string& filter, const std::string& name) {
    const auto dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    if (!anyMatches(positive.empty() ? "*" : positive, name)) return false;
    return negative.empty() || !anyMatches(negative, name);
}

std::vector<std::string> selectedTests() {
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool disabledToo = GTEST_FLAG_GET(also_run_disabled_tests);
    std::vector<std::string> names;
    const auto* unit = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); ++i) {
        const auto* suite = unit->GetTestSuite(i);
        for (int j = 0; j < suite->total_test_count(); ++j) {
            const std::string name = std::string(suite->name()) + "." + suite->GetTestInfo(j)->name();
            const bool disabled = std::string_view(suite->name()).starts_with("DISABLED_") ||
                                  std::string_view(suite->GetTestInfo(j)->name()).starts_with("DISABLED_");
            if ((!disabled || disabledToo) && selected(filter, name)) names.push_back(name);
        }
    }
    return names;
}

}  // namespace

bool runEachTestInItsOwnProcess() {
    asked() = true;
    return true;
}

bool wantsOwnProcesses() {
    return asked() && !GTEST_FLAG_GET(list_tests) && selectedTests().size() > 1;
}

int runInOwnProcesses() {
    const auto names = selectedTests();
    std::vector<std::string> failed;
    for (const auto& name : names) {
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            GTEST_FLAG_SET(filter, name);
            platform::RunLoop::main();   // binds the main run loop to this thread
            std::exit(RUN_ALL_TESTS());
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
        failed.push_back(WIFSIGNALED(status) ? name + " (signal " + std::to_string(WTERMSIG(status)) + ")" : name);
    }
    std::printf("[ PROCESSES ] %zu tests, each in a process of its own; %zu failed\n", names.size(), failed.size());
    for (const auto& name : failed) std::printf("[  FAILED   ] %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}

}  // namespace testsupport
