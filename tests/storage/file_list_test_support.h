// Helpers of the list cache tests: records, waiting for the store's worker, and a signed-in user
// against an emulator whose account has folders of known sizes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/net/reachability.h"
#include "server/emulator.h"
#include "support/cloud_client_support.h"
#include "server/store.h"
#include "storage/FileListManager.h"
#include "storage/FileSystemHelper.h"
#include "storage/NetWorkManager.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace filelisttest {

inline std::shared_ptr<CARespFile> record(std::int64_t id, std::string name, bool isFile = true) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = std::move(name);
    if (isFile) file->md5 = "0123456789abcdef0123456789abcdef";
    return file;
}

// Records `first`, `first + 1`, ... named "f<id>.txt".
inline CAFileList records(std::int64_t first, std::size_t count) {
    CAFileList list;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t id = first + static_cast<std::int64_t>(i);
        list.push_back(record(id, "f" + std::to_string(id) + ".txt"));
    }
    return list;
}

inline std::vector<std::int64_t> idsOf(const CAFileList& list) {
    std::vector<std::int64_t> ids;
    for (const auto& file : list) ids.push_back(file->fileId);
    return ids;
}

// One call of a FileListManager result block.
struct Delivery {
    bool hasReply = false;
    std::optional<CAFileList> list;
    std::optional<std::vector<std::int64_t>> ids;   // the ids of `list`
    std::optional<std::int64_t> errorCode;
    std::string thread;
};

// Records every call of the result blocks it hands out, from any thread. The blocks hold the record,
// so one called after its test has ended writes into nothing the test owned.
class Deliveries {
public:
    FileListManager::ResultBlock block() {
        return [state = state_](std::shared_ptr<CARespListFiles> reply, const std::optional<CAFileList>& list,
                                const std::optional<CloudAPIError>& error) {
            Delivery delivery{reply != nullptr, list,
                              list ? std::optional<std::vector<std::int64_t>>(idsOf(*list)) : std::nullopt,
                              error ? std::optional<std::int64_t>(error->code) : std::nullopt,
                              platform::Thread::currentName()};
            std::lock_guard lock(state->mutex);
            state->all.push_back(std::move(delivery));
        };
    }
    std::vector<Delivery> all() const {
        std::lock_guard lock(state_->mutex);
        return state_->all;
    }
    void clear() {
        std::lock_guard lock(state_->mutex);
        state_->all.clear();
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<Delivery> all;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Returns once everything placed on the store's worker before the call has run; a worker that does
// not get there within the hang limit fails the test (the block it still holds owns its signal).
inline void drainWorker(FileSystemHelper& helper) {
    const testsupport::Signal done;
    helper.performSelectorOnWorkingThread([done] { done.set(); });
    EXPECT_TRUE(done.arrived()) << "the store's worker does not finish";
}

inline void signInLocally(const std::string& loginName) {
    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = loginName;
    APIUtil::setUserInfo(std::move(user));
}

// The emulator with one account, shared by the tests of a suite. "Big" holds 70 files, "Small" 3,
// "Grow" 40 (tests add to it), "Photos" 2 pictures and a text file.
class EmulatorSuite : public SandboxFixture {
public:
    static constexpr const char* kLogin = "lister";

    static void SetUpTestSuite() {
        suite() = std::make_unique<testsupport::SuiteEmulator>("filelist", seedJson());
        ASSERT_TRUE(suite()->start());
    }

    static void TearDownTestSuite() { suite().reset(); }

protected:
    void SetUp() override {
        ASSERT_TRUE(suite());
        testsupport::signInToEmulator(server(), kLogin);
        CloudAPI::instance().setServerUrl(server().baseUrl());
        setNetwork(platform::NetworkStatus::ReachableViaWiFi);
        server().clearRequests();
    }

    void TearDown() override {
        settle();
        platform::Reachability::reset();
        FileSystemManager::instance().clearCache();
        testsupport::clearClientSession();
    }

    static emu::Emulator& server() { return suite()->server(); }
    // The emulator's data folder (open an emu::Store on it to read or change what the service keeps).
    static std::string serverData() { return suite()->dataDir(); }
    static FileSystemHelper& cache() { return *FileSystemManager::instance().helper(); }

    static void setNetwork(platform::NetworkStatus status) { testsupport::setNetworkState(status); }

    // Waits until no cloud task runs or waits, the store's worker is idle and the main loop has run
    // what they handed it.
    static void settle(FileSystemHelper& store = cache()) {
        ASSERT_TRUE(testsupport::settleCloudTasks([&store] { drainWorker(store); })) << "requests keep coming";
    }

    static std::int64_t folderId(const std::string& name) {
        emu::Store store(serverData());
        const auto user = store.userByLogin(kLogin);
        const auto folder = store.child(user->id, emu::kRootFolder, name);
        return folder ? folder->id : 0;
    }

    // A new file in the folder on the server, which raises the folder's revision.
    static void addFileOnServer(std::int64_t folder, const std::string& name) {
        emu::Store store(serverData());
        const auto user = store.userByLogin(kLogin);
        store.transaction([&] { store.addFile(user->id, folder, name, name, false, std::time(nullptr)); });
    }

    // A parameter of the last request the emulator received.
    static std::optional<std::string> lastParam(const std::string& name) {
        const auto request = server().lastRequest();
        return request ? request->param(name) : std::nullopt;
    }

private:
    static std::unique_ptr<testsupport::SuiteEmulator>& suite() {
        static std::unique_ptr<testsupport::SuiteEmulator> instance;
        return instance;
    }

    static std::string seedJson() {
        const auto files = [](const char* prefix, int count) {
            std::string list;
            for (int i = 0; i < count; ++i) {
                if (i > 0) list += ",";
                char name[32];
                std::snprintf(name, sizeof name, "%s%03d.txt", prefix, i);
                list += R"({"file": ")" + std::string(name) + R"(", "text": ")" + name + R"("})";
            }
            return list;
        };
        return std::string(R"({"users": [{"loginName": ")") + kLogin +
               R"(", "password": "lister-pass", "capacity": 1000000, "files": [)" +
               R"({"folder": "Big", "files": [)" + files("big", 70) + "]}," +
               R"({"folder": "Small", "files": [)" + files("small", 3) + "]}," +
               R"({"folder": "Grow", "files": [)" + files("grow", 40) + "]}," +
               R"({"folder": "Photos", "files": [{"file": "a.jpg", "text": "a"}, {"file": "b.png", "text": "b"},)" +
               R"({"file": "c.txt", "text": "c"}]}],)" +
               R"("privateFiles": [{"file": "secret.txt", "text": "psst"}]}]})";
    }
};

}  // namespace filelisttest
