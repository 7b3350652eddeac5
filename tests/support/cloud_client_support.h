// The API client against a loopback emulator: an emulator shared by a suite in a folder of its own,
// a user signed in to it, the network state, and waiting until the requests are done. For test
// executables that link the emulator and the storage engine.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/reachability.h"
#include "server/emulator.h"
#include "storage/NetWorkManager.h"
#include "support/clock_fixture.h"

namespace testsupport {

// An emulator for the tests of a suite: its service data under "data" of a fresh temporary folder
// named after the suite and the process, seeded from the JSON text when one is given (else the
// demo account). The folder goes with the object.
class SuiteEmulator {
public:
    SuiteEmulator(const std::string& name, const std::string& seedJson = {})
        : folder_((std::filesystem::temp_directory_path() / ("cloudvelto-" + name + "-" + std::to_string(::getpid())))
                      .string()) {
        platform::fs::removeItem(folder_);
        platform::fs::createDirectory(folder_);
        emu::Emulator::Options options;
        options.dataDir = dataDir();
        if (!seedJson.empty()) {
            options.seedFile = platform::fs::join(folder_, "seed.json");
            platform::fs::writeAtomically(options.seedFile, platform::Data(seedJson.begin(), seedJson.end()));
        }
        emulator_ = std::make_unique<emu::Emulator>(options);
    }
    ~SuiteEmulator() {
        emulator_.reset();
        platform::fs::removeItem(folder_);
    }
    SuiteEmulator(const SuiteEmulator&) = delete;
    SuiteEmulator& operator=(const SuiteEmulator&) = delete;

    bool start() { return emulator_->start(); }
    emu::Emulator& server() { return *emulator_; }
    // The service's data (open an emu::Store on it to read or change what the service keeps).
    std::string dataDir() const { return platform::fs::join(folder_, "data"); }

private:
    std::string folder_;
    std::unique_ptr<emu::Emulator> emulator_;
};

// The API client holds a new session of the user and a user record naming it.
inline void signInToEmulator(emu::Emulator& emulator, const std::string& login) {
    const auto grant = emulator.openSession(login);
    ASSERT_TRUE(grant) << login;
    APIUtil::setSessionKey(grant->sessionKey);
    APIUtil::setSessionSecret(grant->sessionSecret);
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = login;
    APIUtil::setUserInfo(std::move(user));
}

// The API client holds no session and no user record.
inline void clearClientSession() {
    APIUtil::setSessionKey(std::nullopt);
    APIUtil::setSessionSecret(std::nullopt);
    APIUtil::setUserInfo(nullptr);
}

// Sets the stand-in's network state and waits until the network manager has seen it.
inline void setNetworkState(platform::NetworkStatus status) {
    platform::Reachability::setNetworkStatus(status);
    ASSERT_TRUE(runMainUntil([status] {
        auto& manager = NetWorkManager::instance();
        if (manager.isChecking()) return false;   // a check under way may have read the old state
        if (manager.networkStatus() == static_cast<std::int32_t>(status)) return true;
        manager.checkReachable();
        return false;
    }));
}

// Waits until no cloud task runs or waits and the main loop has run what was handed to it; `drain`
// (emptying another worker the answers pass through) runs in every round. False when requests keep
// coming.
inline bool settleCloudTasks(const std::function<void()>& drain = {}) {
    auto& queue = CloudAPITaskManager::instance();
    for (int round = 0; round < 20; ++round) {
        queue.waitUntilAllOperationsAreFinished();
        if (drain) drain();
        platform::RunLoop::main().runUntilIdle();
        if (queue.operationCount() == 0) {
            if (drain) drain();
            platform::RunLoop::main().runUntilIdle();
            if (queue.operationCount() == 0) return true;
        }
    }
    return false;
}

}  // namespace testsupport
