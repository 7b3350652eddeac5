// The fixture of the share engine and the share screens: the share fixture on a seed whose demo
// account has a photo, a document and a folder, and whose other accounts hold the mobile numbers
// and addresses the tests share to; the share screens installed (toasts, the file lists' share and
// recipients screens); helpers that read the demo's files, make a group and count the rewards.
#pragma once

#include "contacts/CheckContanctsTel.h"

#include <chrono>
#include <optional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "discovery/FlowMarketingManager.h"
#include "files/browser/FileListWorkerViewController.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpaceNotifications.h"
#include "platform/device/address_book.h"
#include "server/cloud_groups.h"
#include "server/store.h"
#include "share/ShareManager.h"
#include "share/ShareToasts.h"
#include "share/screens/ShareMainViewController.h"
#include "share/screens/ShareScreens.h"
#include "share_test_support.h"
#include "support/hang_guard.h"

namespace sharetest {

inline constexpr const char* kFlowSeed = R"json({"users": [
  {"loginName": "demo", "password": "velto-demo-2026", "capacity": 1073741824,
   "profile": {"nickname": "Demo", "mobile": "13700000000"},
   "files": [{"file": "a.jpg", "text": "jpeg"}, {"file": "doc.txt", "text": "some words"},
             {"folder": "Trip", "files": [{"file": "b.txt", "text": "b"}]}]},
  {"loginName": "friend", "password": "velto-friend-2026", "capacity": 1073741824,
   "profile": {"nickname": "Friend", "mobile": "13800000000", "email": "friend@example.com"}},
  {"loginName": "other", "password": "velto-other-2026", "capacity": 1073741824,
   "profile": {"nickname": "Other", "mobile": "13900000000", "email": "other@example.com"}},
  {"loginName": "third", "password": "velto-third-2026", "capacity": 1073741824,
   "profile": {"nickname": "Third", "mobile": "13612345678", "email": "third@example.com"}}
]})json";

class ShareFlowFixture : public ShareFixture {
public:
    static void SetUpTestSuite() {
        const auto path = std::filesystem::temp_directory_path() / ("cloudvelto-flow-seed-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << kFlowSeed;
        startEmulator(path.string());
        std::filesystem::remove(path);
    }

protected:
    void SetUp() override {
        ShareFixture::SetUp();
        savedHandOffs_ = FileListHandOffs::installed();
        installShareScreens();
        FlowMarketingManager::resetGrantCoinCalls();
        ShareManager::instance().removeAllObjects();
        platform::AddressBook::shared().removeAll();
        platform::AddressBook::shared().setAuthorizationStatus(platform::AddressBook::Authorized);
        CheckContanctsTel::invalidateCaches();   // the book changed without the address-book thread
    }

    void TearDown() override {
        settle();
        ShareManager::instance().removeAllObjects();
        setShareToastPresenter({});
        ShareMainViewController::setGroupPickerMaker({});
        FileListHandOffs::install(savedHandOffs_);
        platform::AddressBook::shared().removeAll();
        platform::AddressBook::shared().resetAuthorization();
        FlowMarketingManager::resetGrantCoinCalls();
        ShareFixture::TearDown();
    }

    // The demo's entry of the root folder with that name (null when there is none).
    static std::shared_ptr<CARespFile> rootEntry(const std::string& name) {
        auto done = std::make_shared<std::promise<std::shared_ptr<CARespFile>>>();
        CAReqListFile request;
        request.folderId = -11;
        CAListFilesBlock().listFilesApi(request, [done, name](std::shared_ptr<CARespListFiles> reply, const CloudAPIError&) {
            std::shared_ptr<CARespFile> found;
            if (reply && reply->fileList)
                for (const auto& file : *reply->fileList)
                    if (file->fileName == name) found = file;
            done->set_value(found);
        });
        auto future = done->get_future();
        if (future.wait_for(testsupport::kHangLimit) != std::future_status::ready) return nullptr;
        return future.get();
    }

    // A new group of demo's; its id (0 when it could not be made).
    std::int64_t makeGroup(const std::string& name) {
        std::int64_t id = 0;
        auto token = platform::NotificationCenter::defaultCenter().observe(
            NEWCREATEGROUPSPACENOTIFICATION, nullptr, [&](const platform::Notification& note) {
                if (const auto* value = note.userInfo.find(GROUPSPACEVALUE))
                    if (const auto group = value->asObject<CARespGetNewGroupSpaceInfo>()) id = group->groupSpaceId;
            });
        GroupSpaceListManager::instance().newCreatGroupSpace(name, -1, "");
        runMainUntil([&] { return id != 0; });
        settle();
        return id;
    }

    // A person of the device's address book; its id.
    static std::int64_t addPerson(const std::string& last, const std::string& first, const std::string& phone,
                                  const std::string& email = {}) {
        platform::AddressBookPerson person;
        person.lastName = last;
        person.firstName = first;
        if (!phone.empty()) person.phones.push_back({platform::kAddressBookMobileLabel, phone});
        if (!email.empty()) person.emails.push_back({platform::kAddressBookHomeLabel, platform::Value(email)});
        return platform::AddressBook::shared().addPerson(std::move(person));
    }

    static std::size_t rewards() { return FlowMarketingManager::grantCoinCalls(); }

    // The parameters of the last request to the path, as the service read them (query and form).
    static std::optional<std::string> lastField(const std::string& path, const std::string& name) {
        const auto request = server().lastRequest(path);
        return request ? request->param(name) : std::nullopt;
    }

    // The names in the root folder of the group, as the service keeps them.
    static std::vector<std::string> groupFileNames(std::int64_t groupId) {
        emu::Store store(dataDir());
        std::vector<std::string> names;
        if (const auto group = emu::groupSpace(store, groupId))
            for (const auto& entry : store.children(group->ownerId, group->folderId)) names.push_back(entry.name);
        return names;
    }

private:
    FileListHandOffs savedHandOffs_;
};

}  // namespace sharetest
