#include "platform/device/device_answers.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

namespace platform::device_answers {
namespace {

// A few short lines: anything larger is not this file.
constexpr std::int64_t kMaxFileBytes = 4096;

struct Answers {
    std::mutex mutex;
    std::string home;   // the home the answers were read from; empty before the first read
    std::map<std::string, int, std::less<>> values;
};

Answers& answers() {
    static auto* const kept = new Answers;   // never destroyed: asked until the process ends
    return *kept;
}

std::string folderOf(const std::string& home) { return fs::join(home, ".device"); }
std::string fileOf(const std::string& home) { return fs::join(folderOf(home), "answers"); }

// "question value" a line; lines that do not read so are passed over.
std::map<std::string, int, std::less<>> read(const std::string& home) {
    std::map<std::string, int, std::less<>> values;
    const auto size = fs::fileSize(fileOf(home));
    if (!size || *size > kMaxFileBytes) return values;
    const auto text = fs::readText(fileOf(home));
    if (!text) return values;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string question;
        int value = 0;
        if (fields >> question >> value) values[question] = value;
    }
    return values;
}

// The answers of the home in use, read again when another home has been set.
Answers& current(std::unique_lock<std::mutex>& lock) {
    auto& kept = answers();
    lock = std::unique_lock(kept.mutex);
    const std::string home = Sandbox::home();
    if (kept.home != home) {
        kept.values = read(home);
        kept.home = home;
    }
    return kept;
}

}  // namespace

std::optional<int> answer(std::string_view question) {
    std::unique_lock<std::mutex> lock;
    const auto& kept = current(lock);
    const auto found = kept.values.find(question);
    if (found == kept.values.end()) return std::nullopt;
    return found->second;
}

void keep(std::string_view question, std::optional<int> value) {
    std::unique_lock<std::mutex> lock;
    auto& kept = current(lock);
    const auto found = kept.values.find(question);
    if (value) {
        if (found != kept.values.end() && found->second == *value) return;
        kept.values[std::string(question)] = *value;
    } else {
        if (found == kept.values.end()) return;
        kept.values.erase(found);
    }
    std::string text;
    for (const auto& [name, number] : kept.values) text += name + " " + std::to_string(number) + "\n";
    // A device that cannot write keeps the answer for this launch.
    if (fs::createDirectory(folderOf(kept.home), true, 0700)) fs::writeAtomically(fileOf(kept.home), text, 0600);
}

}  // namespace platform::device_answers
