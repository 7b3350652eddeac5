#include "app/renderer_command.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"

namespace host {

namespace {

// The sandbox names its request folder here; without it the program runs beside no renderer of its own.
constexpr const char* kControlVariable = "CV_DLNA_RENDERER_CONTROL";
// A renderer starting on a crowded machine takes a while to answer a search.
constexpr double kRendererAnswerSeconds = 90;
constexpr double kPollSeconds = 0.05;

void renderer(const std::string& argument) {
    if (argument != "stop" && argument != "start") {
        std::cout << "usage: renderer stop|start\n";
        return;
    }
    const char* folder = std::getenv(kControlVariable);
    if (folder == nullptr || *folder == '\0' || !platform::fs::isDirectory(folder)) {
        std::cout << "renderer: no casting sandbox runs this program (scripts/dlna-sandbox.sh)\n";
        return;
    }
    const std::string request = platform::fs::join(folder, "request");
    const std::string answer = platform::fs::join(folder, "answer");
    platform::fs::removeItem(answer);
    if (!platform::fs::writeAtomically(request, argument + "\n")) {
        std::cout << "renderer: cannot write the request to " << request << "\n";
        return;
    }
    // The app runs meanwhile: what it hears of the renderer going or coming is handled as it comes.
    const auto answered = [&] { return platform::fs::exists(answer); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRendererAnswerSeconds);
    while (!answered() && std::chrono::steady_clock::now() < deadline)
        platform::RunLoop::main().runUntil(answered, kPollSeconds);
    const auto text = platform::fs::readText(answer);
    if (!text) {
        platform::fs::removeItem(request);
        std::cout << "renderer: the sandbox did not answer within " << kRendererAnswerSeconds << " s\n";
        return;
    }
    platform::fs::removeItem(answer);
    std::string line = *text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::cout << "renderer: " << line << "\n";
}

}  // namespace

Command rendererCommand() {
    return {"renderer", renderer};
}

}  // namespace host
