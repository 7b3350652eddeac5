// cloudvelto: runs the app the way a device simulator would. Reads one command a line from the
// terminal or a script and runs the main run loop between commands.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/reachability.h"
#include "storage/MEUserDefaults.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"

namespace {

constexpr double kSettleSeconds = 5;   // how long a command waits for the app to catch up

const char* statusName(std::int32_t status) {
    switch (status) {
    case 0: return "none";
    case 1: return "wifi";
    case 2: return "mobile";
    default: return "unknown";
    }
}

void printHelp() {
    std::cout << "commands:\n"
                 "  help                    this list\n"
                 "  status                  user tag, network status, sort type and directories\n"
                 "  net none|wifi|mobile    sets the network state\n"
                 "  user NAME               signs in a user record with this login name\n"
                 "  quit                    ends the program\n";
}

void printStatus() {
    const auto& network = NetWorkManager::instance();
    std::cout << "user tag: " << Util::userTag().value_or("(none)") << "\n"
              << "network: " << network.networkStatus() << " (" << statusName(network.networkStatus()) << ")\n"
              << "sort type: " << MEUserDefaults::FileManagerSortType() << "\n"
              << "app data: " << Util::appDataDirectory() << "\n"
              << "user app data: " << Util::currentUserAppDataDirectory() << "\n"
              << "user documents: " << Util::currentUserDocumentDirectory() << "\n"
              << "favorites: " << Util::favoriteDataDirectory() << "\n";
}

bool setNetwork(const std::string& state) {
    platform::NetworkStatus status;
    if (state == "none") {
        status = platform::NetworkStatus::NotReachable;
    } else if (state == "wifi") {
        status = platform::NetworkStatus::ReachableViaWiFi;
    } else if (state == "mobile") {
        status = platform::NetworkStatus::ReachableViaWWAN;
    } else {
        std::cout << "usage: net none|wifi|mobile\n";
        return false;
    }
    platform::Reachability::setNetworkStatus(status);
    auto& network = NetWorkManager::instance();
    const bool seen = platform::RunLoop::main().runUntil(
        [&] { return network.networkStatus() == static_cast<std::int32_t>(status) && !network.isChecking(); },
        kSettleSeconds);
    if (!seen) std::cout << "the app has not seen the change yet\n";
    return seen;
}

void signIn(const std::string& loginName) {
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = loginName;
    APIUtil::setUserInfo(std::move(user));
    std::cout << "user tag: " << Util::userTag().value_or("(none)") << "\n"
              << "user app data: " << Util::currentUserAppDataDirectory() << "\n";
}

// Runs one command line; false when the program should end.
bool runCommand(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) return true;
    std::string argument;
    std::getline(words >> std::ws, argument);

    if (command == "quit") return false;
    if (command == "help") {
        printHelp();
    } else if (command == "status") {
        printStatus();
    } else if (command == "net") {
        setNetwork(argument);
    } else if (command == "user") {
        if (argument.empty())
            std::cout << "usage: user NAME\n";
        else
            signIn(argument);
    } else {
        std::cout << "unknown command: " << command << " (try help)\n";
    }
    return true;
}

int usage() {
    std::cerr << "usage: cloudvelto [--home DIR] [--script FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string home;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if ((option == "--home" || option == "--script") && i + 1 < argc) {
            (option == "--home" ? home : script) = argv[++i];
        } else {
            return usage();
        }
    }

    platform::RunLoop::main();   // this thread is the main thread
    if (!home.empty() && !platform::Sandbox::setHome(home)) {
        std::cerr << "cannot use " << home << " as the home folder\n";
        return 1;
    }
    std::ifstream scriptFile;
    if (!script.empty()) {
        scriptFile.open(script);
        if (!scriptFile) {
            std::cerr << "cannot read the script " << script << "\n";
            return 1;
        }
    }
    std::istream& input = script.empty() ? std::cin : scriptFile;

    const auto changes = platform::NotificationCenter::defaultCenter().observe(
        kNetworkStatusChangeNotification, nullptr, [](const platform::Notification&) {
            std::cout << "network changed: " << statusName(NetWorkManager::instance().networkStatus()) << "\n";
        });
    auto& network = NetWorkManager::instance();
    platform::RunLoop::main().runUntil([&] { return !network.isStartChange(); }, kSettleSeconds);

    std::cout << "cloudvelto: home " << platform::Sandbox::home() << "; type help for the commands\n";
    for (std::string line; std::getline(input, line);) {
        if (!script.empty()) std::cout << "> " << line << "\n";
        if (!runCommand(line)) break;
        platform::RunLoop::main().runUntilIdle();
    }
    return 0;
}
