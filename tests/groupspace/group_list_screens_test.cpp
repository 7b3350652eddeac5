// The group lists on screen: the phone's list-framework list in its tab root (empty tip, paging,
// failures, frozen groups, the network row, the panel) and the older table list of tablets and of
// the feed (summary row, rows offline, frozen groups, failed pages).
#include "group_screens_fixture.h"

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "platform/foundation/dispatch.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/NetWorkControllerItem.h"
#include "discovery/web/LocalWebViewController.h"
#include "discovery/web/WebPagesSetup.h"
#include "groupspace/screens/files/GroupSpaceFileManageController.h"
#include "groupspace/screens/list/GroupSpaceListWorkerViewController.h"
#include "groupspace/screens/list/GroupSpacesViewController.h"
#include "groupspace/screens/list/HotGroupSpacesListWorkerViewController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "storage/NetWorkManager.h"

namespace grouptest {
namespace {

using GroupList = std::vector<std::shared_ptr<CARespGetNewGroupSpaceInfo>>;

// While it lives, bundled pages open as the app's web pages.
struct PageMakerScope {
    // Installing and clearing belong to one object, so the maker is also removed when an ASSERT
    // leaves the test early. The destructor clears it and does not restore an earlier one, so two
    // scopes must not overlap.
    PageMakerScope() { installWebPages(); }
    ~PageMakerScope() { NetWorkManager::setLocalPageMaker({}); }
};

// Null when the top screen is of another kind, or when there is none, so callers assert the result
// before using it.
std::shared_ptr<LocalWebViewController> topWebPage(platform::ui::NavigationController& navigation) {
    return std::dynamic_pointer_cast<LocalWebViewController>(navigation.topViewController());
}

// A list answer as the manager posts it: the page's groups, all groups so far and the error code.
void postGroupAnswer(const GroupList& page, const GroupList& all, std::int64_t code) {
    // A failure carries the error code alone: neither a page nor a list is set, and the arguments
    // page and all are ignored. Posting straight to the notification centre lets a test choose an
    // answer that the emulator would not give.
    platform::Dictionary info;
    info.set(GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(code)));
    if (code == 0) {
        auto answer = std::make_shared<CARespNewListGroupSpace>();
        // The count is that of this page, not of all groups, so a test makes a full or a short
        // page just by the size of the list it passes.
        answer->count = static_cast<std::int32_t>(page.size());
        answer->groupSpaces = CAList<platform::Object>(page.begin(), page.end());
        info.set(GROUPSPACEVALUE, platform::Value(answer));
        platform::Array list;
        for (const auto& group : all) list.emplace_back(group);
        info.set(GROUPSPACELISTKEY, platform::Value(std::move(list)));
    }
    platform::NotificationCenter::defaultCenter().post(NEWLISTGROUPSPACENOTIFICATION, nullptr, std::move(info));
}

// Ids run from 1 to n and the names follow them, such as 群1 for id 1. With n at 0 the list is
// empty, as the failure cases need.
GroupList manyGroups(int n) {
    GroupList list;
    for (int i = 1; i <= n; ++i) list.push_back(GroupScreens::group(i, "群" + std::to_string(i)));
    return list;
}

class GroupListScreenTest : public GroupScreens {
protected:
    // The tab root pushed with its list loaded from the emulator.
    std::shared_ptr<GroupSpaceListWorkerViewController> openList() {
        // The root is kept in the fixture because the list is only its current child, and the
        // panel test also needs the root's own top-right view.
        root = push(std::make_shared<GroupSpacesRootViewController>());
        settle();
        ui.advance(0);
        auto list = std::dynamic_pointer_cast<GroupSpaceListWorkerViewController>(root->curController);
        EXPECT_TRUE(list);
        // The first load must be over here. A late answer from the emulator would otherwise
        // replace the groups a test posts.
        EXPECT_FALSE(list->reloading);
        return list;
    }
    static std::int64_t rowsIn(GroupSpaceListWorkerViewController& list, std::int64_t section) {
        return list.dataTableView()->numberOfRowsInSection(section);
    }
    std::shared_ptr<GroupSpacesRootViewController> root;
};

TEST_F(GroupListScreenTest, NoGroupsShowTheEmptyTipBesideTheHotGroupsEntrance) {
    signIn("loner");
    const auto list = openList();
    // Opening the screen asks for the list once, so the root and its child do not both load it.
    EXPECT_EQ(requestsTo("/v2group/listGroupSpace.action").size(), 1u);
    const auto tip = list->emptyTipView();
    ASSERT_TRUE(tip);
    EXPECT_FALSE(tip->isHidden());
    EXPECT_NE(ui.findByText("您还没有群空间~"), nullptr) << ui.outline();
    EXPECT_EQ(list->getEmptyTipsIcon(), "fileMg_unGroupSpace");
    // The entrance is the only section, one row of 60.
    ASSERT_EQ(list->dataTableView()->numberOfSections(), 1);
    EXPECT_EQ(rowsIn(*list, 0), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<HotGroupSpaceEntranceCell>(
        list->dataTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0))));
    EXPECT_EQ(list->listWorker()->heightForItem(platform::ui::IndexPath::forRow(0, 0)), 60);
    keepRender("group-list-empty.png");
    // Its tap opens the hot groups.
    list->listWorker()->didSelectItem(nullptr, platform::ui::IndexPath::forRow(0, 0));
    ui.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<HotGroupSpacesListWorkerViewController>(navigation->topViewController()));
}

TEST_F(GroupListScreenTest, PagesAndFailuresDecideFooterToastAndRows) {
    const auto list = openList();
    struct Case {
        const char* what;
        // Number of groups in the posted answer; the failures use 0, as their answer carries no
        // groups.
        int page;
        std::int64_t code;
        // Stands for two results at once: the table has a footer, and hasNoMore is the opposite of
        // it.
        bool footer;
        // Null means that the failure text must not be on screen.
        const char* toast;
        // Rows held after the answer, which for a failure is what the case before it left.
        std::size_t shown;
    };
    // The cases share one screen and depend on their order. 30 groups are a full page, so more may
    // follow; 29 are a short one and end the list. The four failures come after it and must leave
    // those 29 in place. Only code 3002 brings a toast: lost network, failed connection and
    // sign-out stay silent.
    const Case cases[] = {
        {"full page", 30, 0, true, nullptr, 30},
        {"short page", 29, 0, false, nullptr, 29},
        {"failure", 0, 3002, false, "加载群空间列表失败", 29},
        {"no network", 0, 3003, false, nullptr, 29},
        {"connection failure", 0, 3001, false, nullptr, 29},
        {"signed out", 0, 4001, false, nullptr, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No request was started for the posted answer, so the flag is set by hand. That makes its
        // return to false the work of the answer, on failure as well as on success.
        list->reloading = true;
        const auto groups = manyGroups(c.page);
        // The same groups serve as the page and as the whole list. The screen shows the whole
        // list, so the second case ends with 29 rows and not with 30 + 29.
        postGroupAnswer(groups, groups, c.code);
        ui.advance(0);
        EXPECT_FALSE(list->reloading);
        EXPECT_EQ(list->dataTableView()->tableFooterView() != nullptr, c.footer);
        EXPECT_EQ(list->hasNoMore, !c.footer);
        EXPECT_EQ(list->dataListSource.size(), c.shown);
        if (c.toast)
            EXPECT_NE(ui.findByText(c.toast), nullptr) << ui.outline();
        else
            EXPECT_EQ(ui.findByText("加载群空间列表失败"), nullptr);
        // Time for a toast to go away. Without it, the text from the 3002 case could still be
        // found in the next case, which expects none.
        ui.advance(3);
    }
    // The groups' section follows the entrance, a row for each group.
    ASSERT_EQ(list->dataTableView()->numberOfSections(), 2);
    EXPECT_EQ(rowsIn(*list, 1), 29);
}

TEST_F(GroupListScreenTest, AFrozenGroupShowsItsCoverWithoutTheRedDotAndStillOpens) {
    const auto list = openList();
    // The two groups differ, besides id and name, only in the last argument, 3 against 0. Both
    // have the same third argument, so it is the 3 that brings the cover and suppresses the red
    // dot.
    const GroupList groups{group(1, "冻结的群", 1, 3), group(2, "有动态的群", 1, 0)};
    postGroupAnswer(groups, groups, 0);
    ui.advance(0);
    ASSERT_EQ(list->dataTableView()->numberOfSections(), 2);
    // Section 1 holds the groups, after the entrance in section 0. A cell of another class gives
    // null, which the ASSERTs below catch.
    const auto cellAt = [&](std::int64_t row) {
        return std::dynamic_pointer_cast<GroupSpaceMainViewSubCell>(
            list->dataTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(row, 1)));
    };
    const auto frozen = cellAt(0);
    ASSERT_TRUE(frozen);
    EXPECT_FALSE(frozen->spaceImgMaskView.lock()->isHidden());
    EXPECT_TRUE(frozen->hasNewImgView->isHidden());
    EXPECT_EQ(frozen->spaceName->text(), "冻结的群");
    EXPECT_EQ(frozen->spaceCreator->text(), "创建者1");
    const auto news = cellAt(1);
    ASSERT_TRUE(news);
    EXPECT_TRUE(news->spaceImgMaskView.lock()->isHidden());
    EXPECT_FALSE(news->hasNewImgView->isHidden());
    keepRender("group-list-frozen.png");

    // The group with news is in the tips store; opening it clears its tip.
    ASSERT_TRUE(poll([] {
        std::vector<std::int64_t> flagged;
        GroupSpaceTips::instance().workingQueue()->sync([&] { flagged = GroupSpaceTips::instance().flaggedGroups(); });
        return flagged == std::vector<std::int64_t>{2};
    }));
    list->listWorker()->didSelectItem(nullptr, platform::ui::IndexPath::forRow(1, 1));
    ui.advance(1);
    const auto opened = std::dynamic_pointer_cast<GroupSpaceFileManageController>(navigation->topViewController());
    ASSERT_TRUE(opened);
    // Row 1 of the section is the second group posted, so the id shows that the tap is matched to
    // the right group.
    EXPECT_EQ(opened->groupSpaceId, 2);
    EXPECT_TRUE(poll([] {
        std::vector<std::int64_t> flagged;
        GroupSpaceTips::instance().workingQueue()->sync([&] { flagged = GroupSpaceTips::instance().flaggedGroups(); });
        return flagged.empty();
    }));
    navigation->popViewController(false);
    ui.advance(1);
    // Coming back reloads the list from the service, whose answer would replace the test's groups.
    settle();
    postGroupAnswer(groups, groups, 0);
    ui.advance(0);
    // The frozen group opens as well (its feed's answer then closes the container again, so the
    // containers shown are recorded as they show).
    struct ShownGroups : platform::ui::NavigationControllerDelegate {
        // Ids of the file containers in the order they are about to show.
        std::vector<std::int64_t> ids;
        void navigationControllerWillShowViewController(platform::ui::NavigationController&,
                                                        platform::ui::ViewController& controller, bool) override {
            // Other screens give null and are passed over, so the list coming back into view after
            // the container closes adds nothing to the record.
            if (const auto* container = dynamic_cast<GroupSpaceFileManageController*>(&controller))
                ids.push_back(container->groupSpaceId);
        }
    };
    const auto shown = std::make_shared<ShownGroups>();
    // The earlier delegate is put back straight after the tap, so the recorder stands in for it
    // only during this one opening.
    const auto earlier = navigation->delegate();
    navigation->setDelegate(shown);
    list->listWorker()->didSelectItem(nullptr, platform::ui::IndexPath::forRow(0, 1));
    ui.advance(1);
    navigation->setDelegate(earlier);
    // Exactly one entry: the frozen group's container was shown, and shown once.
    EXPECT_EQ(shown->ids, std::vector<std::int64_t>{1});
}

TEST_F(GroupListScreenTest, NetworkLostAndFoundKeepsExactlyOneNetworkRowOnTop) {
    const auto list = openList();
    const GroupList groups{group(1, "甲"), group(2, "乙")};
    postGroupAnswer(groups, groups, 0);
    ui.advance(0);
    // A row that was not taken away when the network returned would add up over the rounds.
    // Reporting the loss twice in a row checks that a repeated status does not insert a second row
    // either.
    for (int round = 0; round < 3; ++round) {
        setNetwork(platform::NetworkStatus::NotReachable);
        setNetwork(platform::NetworkStatus::NotReachable);
        ui.advance(0);
        // Three sections while offline: the network row, the entrance and the groups. With the
        // network back, two remain.
        ASSERT_EQ(list->dataTableView()->numberOfSections(), 3);
        EXPECT_EQ(rowsIn(*list, 0), 1);
        const auto top = platform::ui::IndexPath::forRow(0, 0);
        EXPECT_TRUE(std::dynamic_pointer_cast<NetWorkCellTableViewCell>(list->dataTableView()->cellForRowAtIndexPath(top)));
        EXPECT_EQ(list->listWorker()->heightForItem(top), 44);
        // Each row of each section is checked by the class of its item data, so a stray network
        // row is counted wherever it sits, not only on top.
        int networkRows = 0;
        for (std::int64_t s = 0; s < list->dataTableView()->numberOfSections(); ++s)
            for (std::int64_t r = 0; r < rowsIn(*list, s); ++r)
                networkRows += std::dynamic_pointer_cast<NetWorkControllerItemData>(
                                   list->listWorker()->itemDataForIndex(platform::ui::IndexPath::forRow(r, s)))
                                   ? 1
                                   : 0;
        EXPECT_EQ(networkRows, 1);
        if (round == 0) keepRender("group-list-offline.png");
        setNetwork(platform::NetworkStatus::ReachableViaWiFi);
        ui.advance(0);
        EXPECT_EQ(list->dataTableView()->numberOfSections(), 2);
    }
    // A tap on the network row opens the help page that the installed maker makes.
    const PageMakerScope pages;
    setNetwork(platform::NetworkStatus::NotReachable);
    ui.advance(0);
    list->listWorker()->didSelectItem(list->dataTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)),
                                      platform::ui::IndexPath::forRow(0, 0));
    ui.advance(1);
    const auto page = topWebPage(*navigation);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "网络无法连接");
    EXPECT_FALSE(page->htmlPath().empty());
}

TEST_F(GroupListScreenTest, TheMenuButtonTogglesThePanelWhoseEntriesOpenSearchAndCreate) {
    const auto list = openList();
    ASSERT_TRUE(list->menuButton);
    ASSERT_TRUE(root->curRightTop);
    // The root has to show the list's own tools, the same object and not a copy, or the button
    // tapped below would not be the one on screen.
    EXPECT_EQ(root->curRightTop, list->topRightTools);
    ui.tap(*list->menuButton);
    ui.advance(1);
    // Whether the panel is open is read from its view's superview. The controller outlives a
    // closing, so the later checks can still follow this pointer.
    ASSERT_TRUE(list->groupSpaceMenuCtrl);
    EXPECT_TRUE(list->groupSpaceMenuCtrl->view()->superview());
    keepRender("group-list-panel.png");
    // A second tap closes it.
    list->showRightMaskView();
    ui.advance(1);
    EXPECT_FALSE(list->groupSpaceMenuCtrl->view()->superview());
    // Each pair joins a panel entry, as a pointer to its handler, with the class name of the
    // screen it must open. Comparing names spares the test from knowing the screen types.
    for (const auto& [pick, screen] : std::vector<std::pair<void (GroupSpaceListRightMaskView::*)(), std::string>>{
             {&GroupSpaceListRightMaskView::click_search, "GroupSpacesSearchListWorkerViewController"},
             {&GroupSpaceListRightMaskView::click_create, "CreateGroupController"}}) {
        // The call toggles, so it opens the panel only if the round before left it closed. That is
        // checked after each pick, which has to close the panel by itself.
        list->showRightMaskView();
        ui.advance(1);
        ((*list->groupSpaceMenuCtrl).*pick)();
        ui.advance(1);
        EXPECT_FALSE(list->groupSpaceMenuCtrl->view()->superview());
        ASSERT_TRUE(navigation->topViewController());
        EXPECT_EQ(navigation->topViewController()->className(), screen);
        navigation->popViewController(false);
        ui.advance(1);
    }
}

// --- The older list

class OlderGroupListTest : public GroupScreens {
protected:
    // The second settle lets any requests started while the screen was advanced finish too, so
    // their answers do not arrive after the ones a test posts.
    std::shared_ptr<GroupSpacesViewController> openOlder() {
        auto screen = push(std::make_shared<GroupSpacesViewController>());
        settle();
        ui.advance(0);
        settle();
        return screen;
    }
};

TEST_F(OlderGroupListTest, OfflineWithThreeGroupsAPhoneShowsSixRows) {
    const auto screen = openOlder();
    const GroupList groups{group(1, "甲"), group(2, "乙"), group(3, "丙")};
    screen->reloading = true;
    postGroupAnswer(groups, groups, 0);
    ui.advance(0);
    setNetwork(platform::NetworkStatus::NotReachable);
    ui.advance(0);
    auto& table = *screen->tableview_listGroupSpace;
    // Three fixed rows and three groups: the network row at 0, a row of no height at 1, the
    // entrance at 2 and the groups from 3 to 5.
    ASSERT_EQ(table.numberOfRowsInSection(0), 6);
    EXPECT_TRUE(std::dynamic_pointer_cast<NetWorkCellTableViewCell>(table.cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0))));
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, platform::ui::IndexPath::forRow(0, 0)), 44);
    // On a phone this row takes up no space but still counts. Leaving it out would shift the index
    // of each row after it, and a tap would reach the wrong group.
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, platform::ui::IndexPath::forRow(1, 0)), 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<HotGroupSpaceEntranceCell>(table.cellForRowAtIndexPath(platform::ui::IndexPath::forRow(2, 0))));
    const auto first = std::dynamic_pointer_cast<GroupSpaceMainViewSubCell>(table.cellForRowAtIndexPath(platform::ui::IndexPath::forRow(3, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->spaceName->text(), "甲");
    keepRender("older-group-list-offline.png");
    const PageMakerScope pages;
    screen->tableViewDidSelectRowAtIndexPath(table, platform::ui::IndexPath::forRow(0, 0));
    ui.advance(1);
    const auto page = topWebPage(*navigation);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "网络无法连接");
}

TEST_F(OlderGroupListTest, AFailedPageKeepsTheGroupsShown) {
    const auto screen = openOlder();
    const GroupList groups{group(1, "甲"), group(2, "乙")};
    postGroupAnswer(groups, groups, 0);
    ui.advance(0);
    ASSERT_EQ(screen->groupSpaceListArr.size(), 2u);
    screen->reloading = true;
    // A failed answer has no list in it, so the screen must not take the missing list for an empty
    // one. It ends the loading state and keeps its two groups.
    postGroupAnswer({}, {}, 3002);
    ui.advance(0);
    EXPECT_FALSE(screen->reloading);
    EXPECT_EQ(screen->groupSpaceListArr.size(), 2u);
    // Reloading makes the table count again from the groups now held: 2 groups and 2 fixed rows
    // give 4, one fixed row fewer than offline.
    screen->tableview_listGroupSpace->reloadData();
    EXPECT_EQ(screen->tableview_listGroupSpace->numberOfRowsInSection(0), 4);
    // No failure message on this screen.
    EXPECT_EQ(ui.findByText("加载群空间列表失败"), nullptr);
}

class TabletGroupListTest : public TabletGroupScreens {};

TEST_F(TabletGroupListTest, TheSummaryRowAndAFrozenGroupThatDoesNotOpen) {
    const auto screen = push(std::make_shared<GroupSpacesViewController>());
    settle();
    ui.advance(0);
    // No cached activity: the newest-activity request carries the empty time stamp.
    const auto asked = requestsTo("/listGroupSpaceDynamic.action");
    ASSERT_FALSE(asked.empty());
    // A missing parameter and an empty one are both accepted here.
    EXPECT_EQ(asked.back().param("timeStamp").value_or(""), "");
    const GroupList groups{group(1, "冻结的群", 1, 3), group(2, "乙")};
    postGroupAnswer(groups, groups, 0);
    ui.advance(0);
    auto& table = *screen->tableview_listGroupSpace;
    // Two rows come before the groups, so the first group is at row 2 and the second at row 3. The
    // taps below use these indexes.
    ASSERT_EQ(table.numberOfRowsInSection(0), 4);
    const auto head = std::dynamic_pointer_cast<GroupSpaceMainViewHeadCell>(table.cellForRowAtIndexPath(platform::ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(head);
    // Without an activity record the summary row is still there, with a standing text and its time
    // hidden.
    EXPECT_EQ(head->titleLabel->text(), "没有新动态");
    EXPECT_TRUE(head->timeLabel->isHidden());
    EXPECT_FALSE(screen->createSpaceMaskView->isHidden());
    keepRender("tablet-group-list.png");

    // A summary from an activity record.
    auto record = std::make_shared<CAResGroupSpaceRecode>();
    record->dynamicType = 1;
    record->amount = 3;
    record->mediaType = 1;
    record->folderName = "相册";
    record->lastOpTime = "2026-12-14 09:05:00";
    auto page = std::make_shared<CAResGroupSpaceFiles>();
    page->files = std::vector<std::shared_ptr<platform::Object>>{record};
    platform::Dictionary info{{GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(0))},
                              {GROUPSPACEVALUE, platform::Value(page)}};
    platform::NotificationCenter::defaultCenter().post(GETONEGROUPSPACEINFONOTIFICATION, nullptr, info);
    ui.advance(0);
    // The cell is fetched anew because the one read earlier belongs to the state before the
    // answer, and the table may build another for the row.
    const auto filled = std::dynamic_pointer_cast<GroupSpaceMainViewHeadCell>(table.cellForRowAtIndexPath(platform::ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->titleLabel->text(), "上传3个图片至相册");
    EXPECT_EQ(filled->timeLabel->text(), "09:05");

    // The frozen group: the toast, nothing opened; the other opens the tablet file list.
    const auto before = navigation->viewControllers().size();
    screen->tableViewDidSelectRowAtIndexPath(table, platform::ui::IndexPath::forRow(2, 0));
    ui.advance(0);
    EXPECT_NE(ui.findByText("因本群被举报，已被冻结"), nullptr) << ui.outline();
    EXPECT_EQ(navigation->viewControllers().size(), before);
    ui.advance(3);
    screen->tableViewDidSelectRowAtIndexPath(table, platform::ui::IndexPath::forRow(3, 0));
    ui.advance(1);
    EXPECT_EQ(navigation->topViewController()->className(), "GroupSpaceFileManager_iPad");
}

}  // namespace
}  // namespace grouptest
