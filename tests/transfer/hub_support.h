// The transfer hub with its real queues against the emulator: the download fixture's account and
// home, a main window for the gate's pop-up and the toasts, and the hub's lists reloaded empty.
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "download_support.h"
#include "platform/ui/driver.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/base/EngineUIHooksSetup.h"
#include "storage/NetWorkManager.h"
#include "storage/UtilUI.h"
#include "transfer/engine/AllowTransferCls.h"
#include "transfer/engine/NetworkMonitorManager.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/hub/TransferListManager.h"

namespace hubtest {

// Counts the posts of one notification and wakes the main loop at each.
class PostCounter {
public:
    explicit PostCounter(const char* name, std::function<void(const platform::Notification&)> seen = {}) {
        token_ = platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [this, seen = std::move(seen)](const platform::Notification& note) {
                if (seen) seen(note);
                ++count;
                platform::RunLoop::main().post([] {});
            });
    }
    std::atomic<int> count{0};

private:
    std::shared_ptr<platform::NotificationCenter::Token> token_;
};

// The main window, as the application has it.
class ScreenStage {
public:
    ScreenStage() {
        platform::ui::Screen::main().selectDevice("phone");
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window->setRootViewController(std::make_shared<platform::ui::ViewController>());
        window->makeKeyAndVisible();
        UtilUIHooks hooks;
        hooks.mainWindow = [w = window] { return w; };
        Util::setUIHooks(std::move(hooks));
        installEngineUIHooks();
    }
    ~ScreenStage() {
        NetworkMonitorManager::instance().reset();
        Util::setUIHooks({});
        uninstallEngineUIHooks();
        window->setHidden(true);
    }
    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
};

// Sets the network and waits until the network-state manager (which the gate reads) has it and
// has told the gate.
inline bool switchNetwork(platform::NetworkStatus status, std::optional<std::string> technology = "WCDMA") {
    platform::Reachability::setRadioAccessTechnology(std::move(technology));
    platform::Reachability::setNetworkStatus(status);
    auto& network = NetWorkManager::instance();
    const bool seen = testsupport::runMainUntil([&] {
        return network.networkStatus() == static_cast<std::int32_t>(status) && !network.isChecking();
    });
    platform::RunLoop::main().runUntilIdle();   // the gate hears of it on a later turn of the loop
    return seen;
}

class HubFixture : public downloadtest::DownloadFixture {
protected:
    std::map<std::string, std::string> files() const override {
        return {{"a.bin", downloadtest::randomBytes(2000, 3)}, {"b.bin", downloadtest::randomBytes(3000, 4)}};
    }

    void SetUp() override {
        DownloadFixture::SetUp();
        AllowTransferCls::instance().reset();
        hub().favoriteDownloadManager()->addNotify();
        stage_ = std::make_unique<ScreenStage>();
        ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWiFi, std::nullopt));
        FavoriteDownloadManager::setCurrent(hub().favoriteDownloadManager());
        PostCounter done(TMTransferReloadListDoneNotification);
        hub().performAndWait([] {
            hub().reloadDownloadList();
            hub().reloadUploadList();
        });
        ASSERT_TRUE(waitFor([&] { return done.count > 0; }));
        ASSERT_TRUE(hub().transferList().empty());
    }

    void TearDown() override {
        hub().pauseAll();
        settle();
        ASSERT_TRUE(switchNetwork(platform::NetworkStatus::ReachableViaWiFi, std::nullopt));
        stage_.reset();
        advanceAndRun(1);   // the pop-up's and toasts' animations end
        AllowTransferCls::instance().reset();
        DownloadFixture::TearDown();
    }

    static TransferListManager& hub() { return TransferListManager::instance(); }
    platform::ui::UIDriver& ui() { return stage_->ui; }
    const std::shared_ptr<platform::ui::Window>& window() { return stage_->window; }

    // A file of the home queued for upload into the root folder.
    std::shared_ptr<UploadObject> queueUpload(const std::string& name, std::size_t size) {
        const std::string path = platform::fs::join(home(), name);
        EXPECT_TRUE(platform::fs::writeAtomically(path, downloadtest::randomBytes(size, 7)));
        platform::Error error;
        auto task = hub().uploadManager()->UploadFile("file://" + path, -11, &error);
        EXPECT_EQ(error.code, 0);
        return task;
    }

    // A file of the home queued for upload and paused once the queue has taken it in (a new task
    // reads as paused until then, and the queue's start would put it back to waiting); null when it
    // does not get there.
    std::shared_ptr<UploadObject> queuePausedUpload(const std::string& name, std::size_t size) {
        auto task = queueUpload(name, size);
        const auto& queue = hub().uploadManager();
        const bool taken = runMainUntil([&] {
            const auto listed = queue->GetUploadTaskList();
            return task->state() != UploadObject::Paused && std::find(listed.begin(), listed.end(), task) != listed.end();
        });
        if (!taken) return nullptr;
        queue->PauseUploads({task});
        if (!runMainUntil([&] { return task->state() == UploadObject::Paused; })) return nullptr;
        return task;
    }

    // A download of a file the service does not have: it fails (state 6).
    DownloadObjectPtr queueMissingDownload() {
        auto gone = std::make_shared<CARespFile>();
        gone->fileId = 987654321;
        gone->fileName = "gone.bin";
        gone->md5 = "0123456789abcdef0123456789abcdef";
        gone->fileSize = 10;
        hub().favoriteDownloadManager()->InsertDownload(gone, DownloadManager::kAtEnd, false, {});
        DownloadObjectPtr task;
        EXPECT_TRUE(waitFor([&] {
            task = hub().favoriteDownloadManager()->_GetDownloadTaskByFileId(gone->fileId);
            return task && task->state() == DownloadObject::kStateFailed;
        }));
        return task;
    }

    bool listed(const std::shared_ptr<TransferBaseTask>& task) {
        const auto list = hub().transferList();
        return std::find(list.begin(), list.end(), task) != list.end();
    }

private:
    std::unique_ptr<ScreenStage> stage_;
};

}  // namespace hubtest
