// The download engines against the emulator: a seeded account whose root folder holds the test's
// files (random bytes), the favourite queue registered, helpers that wait on the main loop while the
// manual clock moves on (task reports from the main thread come 0.1 s later on the clock).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/DataAdditions.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "server/emulator.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/qos_support.h"
#include "support/work_under_way.h"

namespace downloadtest {

inline std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

class ListCollector : public CADelegateListFiles {
public:
    std::optional<CAFileList> files;
    bool done = false;
    void listFilesResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespListFiles> list, const platform::Value&,
                           const CloudAPIError&) override {
        if (list) files = list->fileList;
        done = true;
        platform::RunLoop::main().post([] {});
    }
};

// One listener of the favourite queue that counts what it heard.
class Listener : public DownloadManagerDelegate {
public:
    std::atomic<int> reloads{0}, added{0}, removed{0}, finished{0}, errors{0};
    void onFinishReloadDownloadList(const DownloadObjectList&) override { ++reloads; wake(); }
    void onAddDownLoads(const DownloadObjectList&) override { ++added; wake(); }
    void onRemoveDownLoads(const DownloadObjectList&) override { ++removed; wake(); }
    void onUpdateDownload(const DownloadObjectPtr&) override {}
    void onDownLoadStateChange(const DownloadObjectPtr&) override {}
    void onDownLoadProgress(const DownloadObjectPtr&) override {}
    void onDownLoadFinish(const DownloadObjectPtr&) override { ++finished; }
    void onDownLoadError(const DownloadObjectPtr&) override { ++errors; }

private:
    static void wake() { platform::RunLoop::main().post([] {}); }
};

// One home for every download test of the run: the kept-offline cache fixes its folder at first use.
// Emptied before each test, removed at exit.
inline const std::string& sharedHome() {
    static const TemporarySandbox sandbox;
    return sandbox.home();
}

// Empties the shared home and makes it the sandbox again (with its standard folders).
inline void resetSharedHome() {
    for (const auto& name : platform::fs::contentsOfDirectory(sharedHome()))
        platform::fs::removeItem(platform::fs::join(sharedHome(), name));
    ASSERT_TRUE(platform::Sandbox::setHome(sharedHome()));
}

class DownloadFixture : public testsupport::ClockFixture {
protected:
    // name -> content of the files the account's root folder holds.
    virtual std::map<std::string, std::string> files() const { return {}; }
    virtual std::shared_ptr<SavePhotosInterface> savePhotos() { return nullptr; }

    void SetUp() override {
        ClockFixture::SetUp();
        resetSharedHome();   // the defaults start empty
        std::string entries;
        for (const auto& [name, content] : files()) {
            if (!entries.empty()) entries += ",";
            const auto data = platform::Data(content.begin(), content.end());
            entries += R"({"file":")" + name + R"(","base64":")" + base64Encoding(data) + "\"}";
        }
        const std::string seed = home() + "/seed.json";
        const std::string json = R"({"users":[{"loginName":"alice","password":"pw-alice-2026","capacity":10737418240,"maxFilesize":4294967296,"files":[)" +
                                 entries + R"(]},{"loginName":"bob","password":"pw-bob-2026","capacity":10737418240,"maxFilesize":4294967296,"files":[)" +
                                 entries + "]}]}";
        ASSERT_TRUE(platform::fs::writeAtomically(seed, json));
        emu::Emulator::Options options;
        options.dataDir = home() + "/emulator";
        options.seedFile = seed;
        emulator_ = std::make_unique<emu::Emulator>(std::move(options));
        ASSERT_TRUE(emulator_->start());
        CloudAPI::instance().setServerUrl(emulator_->baseUrl());
        ASSERT_TRUE(platform::http::setExtraCAFile(emulator_->caFile()));
        platform::Reachability::reset();
        signInAs("alice");
        // The hub registers its own favourite queue when it is made (an acceleration tick may ask
        // it): made first, it cannot take the place of the test's queue; nor does its queue read
        // this test's list file at sign-in.
        TransferListManager::instance().favoriteDownloadManager()->removeNotify();
        listener = std::make_shared<Listener>();
        favorite = std::make_shared<FavoriteDownloadManager>(listener, savePhotos());
        favorite->addNotify();
        FavoriteDownloadManager::setCurrent(favorite);
    }

    void TearDown() override {
        favorite->PauseAll();
        settle();
        EXPECT_TRUE(transfertest::endAcceleration(clock()));
        FavoriteDownloadManager::setCurrent(nullptr);
        platform::fs::overrideFreeSpace(std::nullopt);
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        APIUtil::setUserInfo(nullptr);
        platform::RunLoop::main().runUntilIdle();
        CloudAPI::instance().setServerUrl({});
        platform::http::setExtraCAFile({});
        emulator_->stop();
        TransferListManager::instance().favoriteDownloadManager()->addNotify();
        ClockFixture::TearDown();
    }

    void signInAs(const std::string& login) {
        const auto grant = emulator_->openSession(login);
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = login;
        APIUtil::setUserInfo(user);
    }

    // The root folder's file of that name, as the service lists it.
    std::shared_ptr<CARespFile> remoteFile(const std::string& name) {
        auto collector = std::make_shared<ListCollector>();
        CAReqListFile request;
        request.folderId = -11;
        CloudAPI::instance().listFiles(request, collector);
        EXPECT_TRUE(runMainUntil([&] { return collector->done; }));
        if (collector->files)
            for (const auto& file : *collector->files)
                if (file->fileName == name) return file;
        ADD_FAILURE() << "no remote file " << name;
        return std::make_shared<CARespFile>();
    }

    // Runs the main loop, moving the manual clock on by 0.1 s at a time, until `pred` holds or a
    // generous real time-out passes. While a request is under way the clock moves on by at most
    // 10 s in all (requests time out after 30 s without a byte on that clock), so a request that is
    // merely slow on a busy machine is not timed out by the waiting itself. With `steps`, the
    // clock moves on at most that many times.
    bool waitFor(const std::function<bool()>& pred, int steps = -1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        double advancedInFlight = 0;
        while (!pred() && std::chrono::steady_clock::now() < deadline) {
            if (steps == 0) break;
            if (platform::http::exchangesInFlight() == 0) {
                advanceAndRun(0.1);
                --steps;
            } else if (advancedInFlight < 10) {
                advanceAndRun(0.1);
                advancedInFlight += 0.1;
                --steps;
            }
            runMainUntil(pred, 0.025);
        }
        return pred();
    }
    // Lets posted work and delayed reports run out: moves the clock on by 1 s and waits until what
    // fell due and what it set off has ended.
    void settle() { ASSERT_TRUE(testsupport::letWorkEnd([this](double by) { advanceAndRun(by); })); }

    static std::string contentsOf(const std::string& path) {
        const auto bytes = platform::fs::readFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    emu::Emulator& emulator() { return *emulator_; }
    static const std::string& home() { return sharedHome(); }

    std::shared_ptr<Listener> listener;
    std::shared_ptr<FavoriteDownloadManager> favorite;

private:
    std::unique_ptr<emu::Emulator> emulator_;
};

}  // namespace downloadtest
