#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "storage/MEUserDefaults.h"
#include "support/sandbox_fixture.h"

namespace fs = platform::fs;

namespace {

class MEUserDefaultsTest : public SandboxFixture {
protected:
    // The fixture starts every test with an empty store.
    void SetUp() override { MEUserDefaults::initUserDefaults(); }
    void TearDown() override { APIUtil::setUserInfo(nullptr); }

    static void signIn(std::string loginName) {
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = std::move(loginName);
        APIUtil::setUserInfo(std::move(user));
    }

    // The one property-list file the standard defaults keep in the preferences folder.
    static std::string defaultsFile() {
        std::string found;
        for (const std::string& name : fs::contentsOfDirectory(platform::Sandbox::preferences())) {
            if (!name.ends_with(".plist")) continue;
            EXPECT_TRUE(found.empty()) << "more than one defaults file";
            found = fs::join(platform::Sandbox::preferences(), name);
        }
        return found;
    }

    // Ends the process's use of the store as a normal exit does (the store is written out), then
    // forgets everything held in memory and starts again from what the file holds.
    static void restart() {
        ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
        ASSERT_TRUE(fs::exists(defaultsFile()));
        // Setting the home again makes the store forget what it holds, as a new process starts.
        ASSERT_TRUE(platform::Sandbox::setHome(platform::Sandbox::home()));
        MEUserDefaults::initUserDefaults();
    }
};

TEST_F(MEUserDefaultsTest, FreshStoreHasTheFirstRunDefaults) {
    EXPECT_EQ(MEUserDefaults::FileManagerSortType(), 2);
    EXPECT_TRUE(MEUserDefaults::allow2gOr3gTransfer());
    EXPECT_TRUE(MEUserDefaults::canShowFlowPrompt());
    EXPECT_FALSE(MEUserDefaults::notOpenAlert());
    EXPECT_EQ(MEUserDefaults::openAlertOriTime(), std::nullopt);
    EXPECT_TRUE(MEUserDefaults::isCanShowShareAlertActive());
    EXPECT_TRUE(MEUserDefaults::GetIsShowVeltoEmails());
    EXPECT_EQ(MEUserDefaults::getLoginTime(), 0);
    EXPECT_EQ(MEUserDefaults::GetVeltoOperTime(), "");
    EXPECT_EQ(MEUserDefaults::GetNewGroupSpaceCount(), -1);

    // Stored under the shared keys, the count as a 64-bit number.
    const auto& store = platform::UserDefaults::standard();
    EXPECT_EQ(store.stringForKey("MEUserDefaults"), "MEUserDefaults");
    EXPECT_EQ(store.objectForKey("sortType"), platform::Value(2));
    EXPECT_EQ(store.objectForKey("NEWGROUPSAPCECOUNT"), platform::Value(std::int64_t{-1}));
    EXPECT_EQ(store.objectForKey("openAlert"), platform::Value(false));
}

TEST_F(MEUserDefaultsTest, ChangedValuesSurviveARestart) {
    MEUserDefaults::saveFileManagerSortType(1);
    MEUserDefaults::saveAlloc2gOr3gTransfer(false);
    MEUserDefaults::saveNotOpenAlert(true);
    MEUserDefaults::saveOpenAlertOriTime(platform::Date{1718424000});
    MEUserDefaults::SaveVeltoOperTime("2024-06-15 12:00:00");
    MEUserDefaults::SaveNewGroupSpaceCount(3);

    restart();
    EXPECT_EQ(MEUserDefaults::FileManagerSortType(), 1);
    EXPECT_FALSE(MEUserDefaults::allow2gOr3gTransfer());
    EXPECT_TRUE(MEUserDefaults::notOpenAlert());
    EXPECT_EQ(MEUserDefaults::openAlertOriTime(), platform::Date{1718424000});
    EXPECT_EQ(MEUserDefaults::GetVeltoOperTime(), "2024-06-15 12:00:00");
    EXPECT_EQ(MEUserDefaults::GetNewGroupSpaceCount(), 3);
    EXPECT_TRUE(MEUserDefaults::canShowFlowPrompt());   // untouched defaults stay

    // The first-run step never resets what is there.
    MEUserDefaults::initUserDefaults();
    EXPECT_EQ(MEUserDefaults::FileManagerSortType(), 1);
}

TEST_F(MEUserDefaultsTest, NoneRemovesAnObjectEntry) {
    MEUserDefaults::saveOpenAlertOriTime(platform::Date{1718424000});
    MEUserDefaults::saveOpenAlertOriTime(std::nullopt);
    EXPECT_EQ(MEUserDefaults::openAlertOriTime(), std::nullopt);
    MEUserDefaults::SaveNewGroupSpaceCount(std::nullopt);
    EXPECT_EQ(MEUserDefaults::GetNewGroupSpaceCount(), std::nullopt);
    MEUserDefaults::SaveVeltoOperTime(std::nullopt);
    EXPECT_EQ(MEUserDefaults::GetVeltoOperTime(), std::nullopt);
}

TEST_F(MEUserDefaultsTest, ReceivedShareTimeIsKeptPerLoginName) {
    // Without a user there is nothing to read or keep.
    MEUserDefaults::SaveShareReceivedTime(platform::Date{100});
    EXPECT_EQ(MEUserDefaults::GetShareReceivedTime(), std::nullopt);

    signIn("alice@velto.com");
    EXPECT_EQ(MEUserDefaults::GetShareReceivedTime(), std::nullopt);
    MEUserDefaults::SaveShareReceivedTime(platform::Date{1000});

    signIn("alice@other.com");   // same tag, another login name
    EXPECT_EQ(MEUserDefaults::GetShareReceivedTime(), std::nullopt);
    MEUserDefaults::SaveShareReceivedTime(platform::Date{2000});

    signIn("alice@velto.com");
    EXPECT_EQ(MEUserDefaults::GetShareReceivedTime(), platform::Date{1000});
    EXPECT_EQ(platform::UserDefaults::standard().dateForKey("SHARERECEIVEDTIMEalice@velto.com"), platform::Date{1000});
    EXPECT_EQ(platform::UserDefaults::standard().dateForKey("SHARERECEIVEDTIMEalice@other.com"), platform::Date{2000});
}

}  // namespace
