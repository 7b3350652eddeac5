// A list screen paging a 45-entry folder of the emulator through the folder loader, driven by the UI
// driver: the first page with its loading footer, scrolling to the end loads the rest, and the footer
// goes when the list ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "UI/CommonUI/list_test_support.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/reachability.h"
#include "server/emulator.h"
#include "server/store.h"
#include "shell/shell_fixture.h"
#include "storage/FileListManager.h"
#include "storage/NetWorkManager.h"
#include "support/sandbox_fixture.h"

namespace {

constexpr const char* kLogin = "pager";

// A folder screen: each page request goes to the loader, whose answer (moved to the main thread)
// replaces the list and ends the load with the number of entries the page added.
class FolderScreen : public CloudListWorkerViewController {
public:
    std::int64_t folder = 0;
    std::shared_ptr<FileListManager> loader = std::make_shared<FileListManager>();
    std::shared_ptr<listtest::TableWorker> worker;
    std::vector<std::int64_t> pagesAsked;

    std::shared_ptr<ListWorker> CreateListWorker() override {
        worker = std::make_shared<listtest::TableWorker>();
        return worker;
    }
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override {
        return std::make_shared<BaseListWorkerAdapter>();
    }
    void reloadTableViewDataSource(bool force) override { load(1, force); }
    void moreloadTableViewDataSource() override { load(pageNum + 1, true); }

private:
    void load(std::int64_t page, bool force) {
        reloading = true;
        pagesAsked.push_back(page);
        const std::weak_ptr<FolderScreen> weak = std::static_pointer_cast<FolderScreen>(shared_from_this());
        loader->loadFolder(folder, 0, force, false, pageSize(), page, false,
                           [weak, page](std::shared_ptr<CARespListFiles>, const std::optional<CAFileList>& list,
                                        const std::optional<CloudAPIError>&) {
                               std::vector<std::string> names;
                               if (list)
                                   for (const auto& file : *list) names.push_back(file->fileName);
                               auto show = [weak, page, names] {
                                   if (const auto self = weak.lock()) self->show(page, names);
                               };
                               if (platform::RunLoop::isMainThread())
                                   show();
                               else
                                   platform::RunLoop::main().post(show);
                           });
    }

    void show(std::int64_t page, const std::vector<std::string>& names) {
        dataListSource.clear();
        std::string rows;
        for (const auto& name : names) {
            dataListSource.push_back(std::make_shared<listtest::Record>(name));
            rows += (rows.empty() ? "" : ",") + name;
        }
        worker->show(rows.empty() ? std::vector<std::string>{} : std::vector<std::string>{rows});
        reloadData();
        pageNum = page;
        const auto before = static_cast<std::int64_t>((page - 1) * pageSize());
        doneLoadingTableViewData(std::max<std::int64_t>(0, static_cast<std::int64_t>(names.size()) - before));
    }
};

class ListScreenPagingTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        const std::string dataDir = platform::fs::join(sandbox.home(), "emulator");
        const std::string seed = platform::fs::join(sandbox.home(), "seed.json");
        std::string files;
        for (int i = 0; i < 45; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "p%02d.txt", i);
            files += std::string(i ? "," : "") + R"({"file": ")" + name + R"(", "text": "x"})";
        }
        ASSERT_TRUE(platform::fs::writeAtomically(
            seed, std::string(R"({"users": [{"loginName": ")") + kLogin +
                      R"(", "password": "pager-pass", "capacity": 1000000, "files": [{"folder": "Paged", "files": [)" +
                      files + "]}]}]}"));
        emu::Emulator::Options options;
        options.dataDir = dataDir;
        options.seedFile = seed;
        emulator = std::make_unique<emu::Emulator>(std::move(options));
        ASSERT_TRUE(emulator->start());

        const auto grant = emulator->openSession(kLogin);
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = kLogin;
        APIUtil::setUserInfo(std::move(user));
        CloudAPI::instance().setServerUrl(emulator->baseUrl());
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        ASSERT_TRUE(runMainUntil([] {
            auto& manager = NetWorkManager::instance();
            if (manager.isChecking()) return false;
            if (manager.networkStatus() == static_cast<std::int32_t>(platform::NetworkStatus::ReachableViaWiFi))
                return true;
            manager.checkReachable();
            return false;
        }));

        emu::Store store(dataDir);
        const auto owner = store.userByLogin(kLogin);
        ASSERT_TRUE(owner);
        const auto folder = store.child(owner->id, emu::kRootFolder, "Paged");
        ASSERT_TRUE(folder);
        screen = std::make_shared<FolderScreen>();
        screen->folder = folder->id;
    }

    void TearDown() override {
        if (emulator) {   // a check that failed while a page was held
            emulator->holdAnswers("/listFiles.action", false);
            emulator->releaseHeldRequests();
        }
        mainWindow()->setRootViewController(nullptr);
        screen.reset();
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        FileSystemManager::instance().clearCache();
        platform::Reachability::reset();
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        APIUtil::setUserInfo(nullptr);
        CloudAPI::instance().setServerUrl({});
        if (emulator) emulator->stop();
        ShellTest::TearDown();
    }

    std::shared_ptr<platform::ui::TableView> table() const { return screen->dataTableView(); }
    std::int64_t rows() const { return table()->numberOfSections() ? table()->numberOfRowsInSection(0) : 0; }

    // Drags the list up until the screen asks for another page (or the list cannot move further).
    void scrollToTheEnd() {
        const auto asked = screen->pagesAsked.size();
        for (int i = 0; i < 12 && screen->pagesAsked.size() == asked; ++i) {
            ui.drag(*table(), {0, -300}, 0.3);
            ui.advance(2);
        }
    }

    TemporarySandbox sandbox;
    std::unique_ptr<emu::Emulator> emulator;
    std::shared_ptr<FolderScreen> screen;
};

TEST_F(ListScreenPagingTest, ScrollingToTheEndLoadsTheNextPageUntilTheFolderEnds) {
    mainWindow()->setRootViewController(screen);
    ui.advance(0);
    ASSERT_EQ(screen->pagesAsked, std::vector<std::int64_t>{1});
    ASSERT_TRUE(runMainUntil([&] { return !screen->reloading; }));

    // The first page: 30 rows, more may come, so the loading footer waits below them.
    EXPECT_EQ(rows(), 30);
    EXPECT_NE(ui.findByText("p44.txt"), nullptr) << ui.outline();   // the newest entry first
    EXPECT_FALSE(screen->hasNoMore);
    ASSERT_NE(table()->tableFooterView(), nullptr);
    EXPECT_EQ(emulator->requestCount("/listFiles.action"), 1);
    EXPECT_EQ(emulator->lastRequest("/listFiles.action")->param("pageNum"), "1");

    // The second page's answer waits at the emulator while the footer is read: however long the
    // drag's clock steps take in real time, the page cannot land before the check.
    emulator->holdAnswers("/listFiles.action", true);
    scrollToTheEnd();
    ASSERT_EQ(screen->pagesAsked, (std::vector<std::int64_t>{1, 2}));
    ASSERT_TRUE(runMainUntil([&] { return emulator->heldRequests("/listFiles.action").size() == 1; }));
    EXPECT_TRUE(screen->reloading);
    EXPECT_NE(ui.findByText("正在加载..."), nullptr) << ui.outline();
    emulator->holdAnswers("/listFiles.action", false);
    emulator->releaseHeldRequests();
    ASSERT_TRUE(runMainUntil([&] { return !screen->reloading; }));

    // The second page holds the last 15: the list ends and the footer goes.
    EXPECT_EQ(rows(), 45);
    EXPECT_TRUE(screen->hasNoMore);
    EXPECT_EQ(table()->tableFooterView(), nullptr);
    EXPECT_EQ(emulator->requestCount("/listFiles.action"), 2);
    EXPECT_EQ(emulator->lastRequest("/listFiles.action")->param("pageNum"), "2");
    ui.advance(1);
    scrollToTheEnd();
    EXPECT_NE(ui.findByText("p00.txt"), nullptr) << ui.outline();   // the oldest entry, last
    EXPECT_EQ(ui.findByText("正在加载..."), nullptr);
    EXPECT_EQ(screen->pagesAsked.size(), 2u);   // nothing more is asked
    EXPECT_EQ(emulator->requestCount("/listFiles.action"), 2);
}

}  // namespace
