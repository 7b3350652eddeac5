// The group engines against the emulator on the manual clock, with a fresh user directory per test.
// The suite's emulator seeds five users; "owner" is signed in unless a test signs in another.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "account/UserManagerNotifications.h"
#include "discovery/MsgManagerCenter.h"
#include "groupspace/CloudDisplayNameRule.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/GroupSpaceTips.h"
#include "platform/device/address_book.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "server/emulator.h"
#include "shell/base/UIViewControllerNavigator.h"
#include "storage/NetWorkManager.h"
#include "support/clock_fixture.h"
#include "support/cloud_client_support.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"

namespace grouptest {

// Records the notifications of the given names, in arrival order, from any thread.
class Notes {
public:
    explicit Notes(std::initializer_list<const char*> names) {
        for (const char* name : names)
            tokens_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, [this](const platform::Notification& note) {
                    {
                        std::lock_guard lock(mutex_);
                        all_.push_back(note);
                    }
                    platform::RunLoop::main().post([] {});
                }));
    }
    std::vector<platform::Notification> named(const std::string& name) const {
        std::lock_guard lock(mutex_);
        std::vector<platform::Notification> found;
        for (const auto& note : all_)
            if (note.name == name) found.push_back(note);
        return found;
    }
    std::size_t count(const std::string& name) const { return named(name).size(); }
    bool waitFor(const std::string& name, std::size_t n = 1) const {
        return testsupport::runMainUntil([&] { return count(name) >= n; });
    }

private:
    mutable std::mutex mutex_;
    std::vector<platform::Notification> all_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens_;
};

// Runs the main loop until the condition holds, looking again every few milliseconds (for state
// that changes without waking the main loop); false after the hang limit.
inline bool poll(const std::function<bool()>& condition) { return testsupport::runMainUntil(condition); }

// Member-name lookups that the test's screens started ask for address-book access while it is
// undetermined, one after another on their own thread. Refuses what they asked and will ask, lets
// that thread run dry and their names reach the main loop, then leaves access undetermined again.
inline void endContactLookups() {
    auto& book = platform::AddressBook::shared();
    book.answerAccessRequest(false);
    CloudDisplayNameRuleContext::waitForLookups();
    platform::RunLoop::main().runUntilIdle();
    book.resetAuthorization();
}

inline std::int64_t errorCode(const platform::Dictionary& info) {
    const auto error = groupspace::errorOf(info);
    return error ? error->code : -1;
}

class GroupSuite : public testsupport::ClockFixture {
public:
    static void SetUpTestSuite() {
        std::string users;
        for (const char* login : {"owner", "member", "reader", "third", "loner", "pager", "tips", "feeds", "editor", "rules",
                                  "signer", "searcher", "pinner", "leaver", "joiner", "setter"}) {
            if (!users.empty()) users += ",";
            users += std::string(R"({"loginName": ")") + login + R"(", "password": "pw-)" + login +
                     R"(", "capacity": 1000000, "files": [{"file": "mine.txt", "text": "mine"}])" +
                     // "reader" has a mobile number that member lists may name it by.
                     (std::string(login) == "reader" ? R"(, "profile": {"mobile": "13800000000"}})" : "}");
        }
        suite() = std::make_unique<testsupport::SuiteEmulator>("groups", R"({"users": [)" + users + "]}");
        ASSERT_TRUE(suite()->start());
    }
    static void TearDownTestSuite() { suite().reset(); }

protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_ = std::make_unique<TemporarySandbox>();
        ASSERT_TRUE(suite());
        CloudAPI::instance().setServerUrl(server().baseUrl());
        ASSERT_TRUE(platform::http::setExtraCAFile(server().caFile()));
        signIn("owner");
        setNetwork(platform::NetworkStatus::ReachableViaWiFi);
        server().clearRequests();
    }

    void TearDown() override {
        settle();
        releaseNavigatedScreens();
        // Sign-out empties the engines, so the next test starts clean.
        platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
        GroupSpaceTips::instance().reset();
        MsgManagerCenter::instance().deleteMessageWithMsg(1);
        MsgManagerCenter::instance().deleteMessageWithMsg(2);
        server().setGroupLimit(100);
        server().setSensitiveWords({});
        settle();
        platform::Reachability::reset();
        endContactLookups();
        testsupport::clearClientSession();
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    // Screens pushed with a transition stay in the navigator's records until its timed sweep, which
    // the test's clock may never reach: such a screen would live on into the next test and answer
    // that test's notifications (a creation's toast over its window). Sweeps now, again while a
    // sweep frees more (a freed screen may have held another), leaving screens held elsewhere.
    static void releaseNavigatedScreens() {
        std::size_t before = 0;
        do {
            before = UIViewControllerNavigator::VgoNavigatorControllers().size();
            UIViewControllerNavigator::doNavigatorSweep();
        } while (UIViewControllerNavigator::isSweepTimerRunning() &&
                 UIViewControllerNavigator::VgoNavigatorControllers().size() < before);
    }

    static emu::Emulator& server() { return suite()->server(); }
    static void signIn(const std::string& login) { testsupport::signInToEmulator(server(), login); }
    static void setNetwork(platform::NetworkStatus status) { testsupport::setNetworkState(status); }
    // Waits until no cloud task runs and the main loop has run what was handed to it.
    static void settle() { ASSERT_TRUE(testsupport::settleCloudTasks()) << "requests keep coming"; }

    // The requests to the path so far.
    static std::vector<emu::RecordedRequest> requestsTo(const std::string& path) {
        std::vector<emu::RecordedRequest> found;
        for (const auto& request : server().requestLog())
            if (request.path == path) found.push_back(request);
        return found;
    }

    // A new group of the signed-in user, made through the manager; its record.
    std::shared_ptr<CARespGetNewGroupSpaceInfo> createGroup(const std::string& name) {
        Notes notes{NEWCREATEGROUPSPACENOTIFICATION};
        GroupSpaceListManager::instance().newCreatGroupSpace(name, -1, "");
        EXPECT_TRUE(notes.waitFor(NEWCREATEGROUPSPACENOTIFICATION));
        const auto all = notes.named(NEWCREATEGROUPSPACENOTIFICATION);
        if (all.empty()) return nullptr;
        EXPECT_EQ(errorCode(all.back().userInfo), 0);
        return all.back().userInfo.at(GROUPSPACEVALUE).asObject<CARespGetNewGroupSpaceInfo>();
    }

    // Adds members by account through the manager, as the signed-in user; the answer's code.
    std::int64_t addMembers(std::int64_t group, const std::vector<std::string>& accounts) {
        Notes notes{UPDATEGROUPMEMBERNOTIFICATION};
        GroupSpaceListManager::instance().updategroup(group, accounts, {});
        EXPECT_TRUE(notes.waitFor(UPDATEGROUPMEMBERNOTIFICATION));
        const auto all = notes.named(UPDATEGROUPMEMBERNOTIFICATION);
        return all.empty() ? -1 : errorCode(all.back().userInfo);
    }

    // The id of a file of the signed-in user's root folder (0 when there is none of that name).
    static std::int64_t personalFile(const std::string& name) {
        auto done = std::make_shared<std::promise<std::int64_t>>();
        CAReqListFile request;
        request.folderId = -11;
        CAListFilesBlock().listFilesApi(request, [done, name](std::shared_ptr<CARespListFiles> reply, const CloudAPIError&) {
            std::int64_t id = 0;
            if (reply && reply->fileList)
                for (const auto& file : *reply->fileList)
                    if (file->fileName == name) id = file->fileId;
            done->set_value(id);
        });
        auto future = done->get_future();
        if (future.wait_for(testsupport::kHangLimit) != std::future_status::ready) return 0;
        return future.get();
    }

    // The emulator's data folder (open a Store on it to read what the service keeps).
    static std::string serverData() { return suite()->dataDir(); }

private:
    static std::unique_ptr<testsupport::SuiteEmulator>& suite() {
        static std::unique_ptr<testsupport::SuiteEmulator> instance;
        return instance;
    }
    std::unique_ptr<TemporarySandbox> sandbox_;
};

}  // namespace grouptest
