// The tablet's share section: the title-strip switcher and the older received and sent tables, and
// a received list of 31 sharers, seeded through the emulator's seed file, resolved in two batches.
#include <gtest/gtest.h>

#include <set>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/table_view.h"
#include "share/screens/ReceiveShareListWorkerViewController.h"
#include "share/screens/ShareListTables.h"
#include "share_test_support.h"
#include "storage/Util.h"

namespace sharetest {
namespace {

class ShareTabletTest : public ShareFixture {
protected:
    const char* device() const override { return "tablet"; }
};

TEST_F(ShareTabletTest, TheFirstShareScreenIsTheReceivedTableAndTheStripReplacesItByTheSentTable) {
    auto& control = ShareControl_iPad::instance();
    const auto first = control.getFirstViewController(navigation);
    const auto received = std::dynamic_pointer_cast<ReceiveShareListController_iPad>(first);
    ASSERT_TRUE(received);
    navigation->setViewControllers({first}, false);
    ui.advance(0.5);
    settle();
    ui.advance(0.5);
    ASSERT_EQ(received->getDataArrayCount(), 2u);
    EXPECT_TRUE(ui.findByText("来自friend"));
    // The first file row starts right under the strip: the blank spacer row lies under the bar and
    // the strip, not between the strip and the rows.
    {
        const auto table = received->myTableView;
        const auto strip = control.titleView;
        ASSERT_TRUE(table && strip);
        const platform::Rect row = table->convertRectToView(table->rectForRowAtIndexPath({0, 1}), nullptr);
        const platform::Rect under = strip->convertRectToView(strip->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(row.minY() - table->contentOffset().y, under.maxY());
    }
    const auto item = std::dynamic_pointer_cast<CARespBeSharedFile>(received->fileLists.front());
    ASSERT_TRUE(item);
    EXPECT_TRUE(ui.findByText(APIUtil::stringFromDateShort(item->shareDate).value_or("?")));
    EXPECT_EQ(control.curIndex, 0);
    EXPECT_EQ(control.currentControllerClass(), "ReceiveShareListController");
    keepRender("received_table_tablet.png");

    // Saving the rows sends one copy request each.
    server().addShare({"friend", "draft.txt", 1, 1, 1, std::time(nullptr), {"demo"}});
    received->refreshTableViewDataSource();
    settle();
    ASSERT_EQ(received->getDataArrayCount(), 3u);
    received->setFbState(1);
    received->selectAll();
    received->toolbarItemClicked(1, nullptr);
    settle();
    const auto copies = requests("/copyShareFile.action");
    EXPECT_EQ(copies.size(), 3u);
    for (const auto& copy : copies) EXPECT_EQ(copy.method, "POST");
    ui.advance(3);

    // The strip's second segment: a new sent table in place of the received one, at once.
    const auto strip = control.titleView;
    ASSERT_TRUE(strip && strip->window());
    ui.tapAt(*strip, {strip->bounds().width() * 3 / 4, strip->bounds().height() / 2});
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    const auto sent = std::dynamic_pointer_cast<SendShareListController_iPad>(navigation->topViewController());
    ASSERT_TRUE(sent);
    EXPECT_EQ(control.curIndex, 1);
    // The same segment again, a negative one or one past the end change nothing.
    for (const std::int64_t index : {1, -1, 2}) control.selectSegmentIndex(index);
    EXPECT_EQ(navigation->topViewController(), sent);
    control.selectSegmentIndex(0);
    const auto again = std::dynamic_pointer_cast<ReceiveShareListController_iPad>(navigation->topViewController());
    ASSERT_TRUE(again);
    EXPECT_NE(again, received);
}

constexpr int kSharers = 31;

class ManySharersTest : public ShareFixture {
public:
    static void SetUpTestSuite() {
        std::string users = R"({"loginName": "demo", "password": "velto-demo-2026", "capacity": 1073741824})";
        for (int i = 0; i < kSharers; ++i) {
            const std::string name = "sharer" + std::to_string(i);
            // Every third sharer has no nickname.
            const std::string nickname = i % 3 == 0 ? "" : "Nick" + std::to_string(i);
            users += R"(, {"loginName": ")" + name + R"(", "password": "p", "capacity": 1073741824, "profile": {"nickname": ")" +
                     nickname + R"("}, "files": [{"file": "f)" + std::to_string(i) + R"(.txt", "text": "x"}], "shares": [{"path": "f)" +
                     std::to_string(i) + R"(.txt", "shareType": 3, "with": ["demo"]}]})";
        }
        const auto path = std::filesystem::temp_directory_path() / ("cloudvelto-sharers-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << R"({"users": [)" << users << "]}";
        startEmulator(path.string());
        std::filesystem::remove(path);
    }
};

TEST_F(ManySharersTest, ThirtyOneSharersAreAskedForInTwoBatchesAndEveryItemIsListedOnce) {
    auto key = std::make_shared<CARespFile>();
    key->fileId = -10002;
    auto screen = ReceiveShareListWorkerViewController::initLoadFolder(key, -10002);
    show(screen);
    // Two batches: 30 accounts and the 31st alone (their answers may come in either order).
    ASSERT_EQ(server().requestCount("/getBatchUserInfo.action"), 2);
    const auto last = server().lastRequest("/getBatchUserInfo.action");
    EXPECT_EQ(last->method, "POST");
    const auto accounts = last->param("account").value_or("");
    const auto joins = std::count(accounts.begin(), accounts.end(), ';');
    EXPECT_TRUE(joins == 0 || joins == 29) << accounts;
    ASSERT_EQ(screen->dataListSource.size(), static_cast<std::size_t>(kSharers));
    // Each item carries its own sharer; the names are the nickname, or the account without one.
    std::set<std::string> owners;
    for (const auto& object : screen->dataListSource) {
        const auto item = std::dynamic_pointer_cast<CARespBeSharedFile>(object);
        ASSERT_TRUE(item);
        owners.insert(item->ownerAccount);
        const auto user = std::dynamic_pointer_cast<CARespGetBatchUserInfo_Item>(item->userInfo);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->userAccount, item->ownerAccount);
        // Every sharer with a nickname was named by one of the two answers.
        const auto number = item->ownerAccount.substr(6);
        if (std::stoi(number) % 3 != 0) EXPECT_EQ(user->nickname, "Nick" + number);
    }
    EXPECT_EQ(owners.size(), static_cast<std::size_t>(kSharers));
    // The header of the first section: 30 high, the sharer's name and the share date's text.
    const auto table = screen->dataTableView();
    ASSERT_EQ(table->numberOfSections(), kSharers);
    const auto top = std::dynamic_pointer_cast<CARespBeSharedFile>(screen->dataListSource.front());
    ASSERT_TRUE(top);
    const auto user = std::dynamic_pointer_cast<CARespGetBatchUserInfo_Item>(top->userInfo);
    ASSERT_TRUE(user);
    const std::string name = user->nickname.empty() ? user->userAccount : user->nickname;
    const auto header = std::dynamic_pointer_cast<ReceiveShareTableViewCell>(table->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().height(), 30);
    EXPECT_EQ(header->userName->text(), name);
    EXPECT_EQ(header->receiveTime->text(), Util::textForDate(top->shareDate).value_or("?"));
    // A sharer without a nickname is named by the account.
    ReceiveShareItemWorker worker;
    const auto view = std::dynamic_pointer_cast<ReceiveShareTableViewCell>(worker.newHeaderItemView(0));
    ASSERT_TRUE(view);
    for (const auto& object : screen->dataListSource) {
        const auto item = std::dynamic_pointer_cast<CARespBeSharedFile>(object);
        ASSERT_TRUE(item);
        auto data = std::make_shared<ReceiveShareListItemWorkerData>();
        data->UserInfo = std::dynamic_pointer_cast<CARespGetBatchUserInfo_Item>(item->userInfo);
        worker.updateHeaderItem(view, data);
        const bool plain = item->ownerAccount == "sharer0" || item->ownerAccount == "sharer3";
        if (plain) EXPECT_EQ(view->userName->text(), item->ownerAccount);
        if (item->ownerAccount == "sharer1") EXPECT_EQ(view->userName->text(), "Nick1");
    }
}

}  // namespace
}  // namespace sharetest
