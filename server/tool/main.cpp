// cloudvelto-server: serves the cloud service emulator until interrupted.
#include "server/emulator.h"

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

int usage() {
    std::cerr << "usage: cloudvelto-server --data DIR [--port N] [--seed FILE] [--log]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    emu::Emulator::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--port" && hasValue) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) return usage();
            options.port = static_cast<int>(port);
        } else if (arg == "--seed" && hasValue) {
            options.seedFile = argv[++i];
        } else if (arg == "--log") {
            options.log = true;
        } else {
            return usage();
        }
    }
    if (options.dataDir.empty()) return usage();

    // Blocked before the server threads start, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    emu::Emulator emulator(options);
    if (!emulator.start()) return 1;
    std::cout << "CloudVelto emulator at " << emulator.baseUrl() << "\nCA file: " << emulator.caFile() << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    emulator.stop();
    return 0;
}
