#include "support/own_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/exit_flush.h"
#include "platform/foundation/run_loop.h"
#include "support/sandbox_fixture.h"

namespace testsupport {
namespace {

// The suites whose tests each run in a process of their own; "*" for every suite.
std::set<std::string>& asked() {
    static std::set<std::string> suites;
    return suites;
}

bool ownProcess(const std::string& test) {
    const auto& suites = asked();
    return suites.count("*") || suites.count(test.substr(0, test.find('.')));
}

// Runs the tests the filter selects in a forked child; whether it passed, or why not.
std::optional<std::string> runInAChild(const std::string& filter) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return "no fork";
    }
    if (child == 0) {
        GTEST_FLAG_SET(filter, filter);
        platform::RunLoop::main();   // binds the main run loop to this thread
        const int result = RUN_ALL_TESTS();
        platform::runExitFlushes();
        removeTemporaryHomesMadeAgain();
        std::exit(result);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : std::string("failed");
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
    asked().insert("*");
    return true;
}

bool runEachTestInItsOwnProcess(const char* suite) {
    asked().insert(suite);
    return true;
}

bool wantsOwnProcesses() {
    if (asked().empty() || GTEST_FLAG_GET(list_tests)) return false;
    const auto names = selectedTests();
    return names.size() > 1 && std::any_of(names.begin(), names.end(), ownProcess);
}

int runInOwnProcesses() {
    const auto names = selectedTests();
    std::vector<std::string> failed;
    std::string together;   // the tests that share one process, as a filter
    std::size_t own = 0;
    for (const auto& name : names) {
        if (ownProcess(name)) continue;
        together += (together.empty() ? "" : ":") + name;
    }
    if (!together.empty())
        if (const auto why = runInAChild(together)) failed.push_back("the tests outside those suites (" + *why + ")");
    for (const auto& name : names) {
        if (!ownProcess(name)) continue;
        ++own;
        if (const auto why = runInAChild(name)) failed.push_back(*why == "failed" ? name : name + " (" + *why + ")");
    }
    std::printf("[ PROCESSES ] %zu tests, %zu each in a process of its own; %zu failed\n", names.size(), own, failed.size());
    for (const auto& name : failed) std::printf("[  FAILED   ] %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}

}  // namespace testsupport
