// Finding groups (search and hot groups), creating a group by name or from a folder, the older
// settings panel with its delete mode, and the search in a group's files, through the UI driver
// against the emulator.
#include "group_screens_fixture.h"

#include "CloudAPI/Classes/CARespUserInfo.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "groupspace/GroupSpaceUIHooks.h"
#include "groupspace/screens/files/GroupSpaceFileListWorkerViewController.h"
#include "groupspace/screens/files/GroupSpaceFileSearchListWorkerViewController.h"
#include "groupspace/screens/info/CreateGroupSpaceViewController.h"
#include "groupspace/screens/info/GroupSpaceMemberPickers.h"
#include "groupspace/screens/info/NewSetGroupSpaceViewController.h"
#include "groupspace/screens/list/GroupSpaceSearchInfoController.h"
#include "groupspace/screens/list/GroupSpacesSearchListWorkerViewController.h"
#include "groupspace/screens/list/HotGroupSpacesListWorkerViewController.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "shell/base/AnimatedNavigationController.h"
#include "support/hang_guard.h"

namespace grouptest {
namespace {

using platform::ui::IndexPath;

std::string paramOf(const emu::RecordedRequest& request, const char* name) { return request.param(name).value_or("<none>"); }

// Counts the keyboard's will-show notifications while it lives.
struct KeyboardShows {
    // The observer keeps the address of this object, so a counter must stay where it was made: a
    // copy would share the token while the counting went on in the first one.
    KeyboardShows() {
        token = platform::NotificationCenter::defaultCenter().observe(
            platform::ui::kKeyboardWillShowNotification, nullptr, [this](const platform::Notification&) { ++count; });
    }
    int count = 0;
    std::shared_ptr<platform::NotificationCenter::Token> token;
};

class GroupFindScreensTest : public GroupScreens {
protected:
    // Runs the main loop until the list screen's load ended.
    void waitLoaded(CloudListWorkerViewController& screen) {
        // The three steps build on each other: the load ends, the remaining requests finish, then
        // the zero advance lets the screen take in the new rows. An assertion that fails in here
        // ends only this helper, not the test that called it.
        ASSERT_TRUE(poll([&] { return !screen.reloading; }));
        settle();
        ui.advance(0);
    }
    // Gives 0 both for an empty section and for a table with no section yet, so the section is
    // never asked for when it does not exist.
    static std::int64_t rows(CloudListWorkerViewController& screen) {
        const auto table = screen.dataTableView();
        return table && table->numberOfSections() > 0 ? table->numberOfRowsInSection(0) : 0;
    }
};

// One search screen is taken through its whole life, each step starting from the rows the one
// before left. Twelve groups at ten a page make a full page and a short one of two.
TEST_F(GroupFindScreensTest, SearchRaisesTheKeyboardOncePagesByTenAndKeepsRowsOnFailure) {
    for (int i = 1; i <= 12; ++i) ASSERT_TRUE(createGroup("findme-" + std::to_string(i)));
    server().clearRequests();
    KeyboardShows shows;
    const auto search = push(GroupSpacesSearchListWorkerViewController::initSearch());
    ui.advance(1);
    EXPECT_TRUE(search->groupSearchBar->textField()->isFirstResponder());
    EXPECT_EQ(shows.count, 1);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(search->groupSearchBar->placeholder(), "输入搜索群空间");
    // Coming back from another screen does not raise it again.
    search->groupSearchBar->resignFirstResponder();
    // An empty screen is put on top and removed again, so the search screen appears a second time.
    // The keyboard may come up by itself only on the first appearance, so the count must stay at
    // 1.
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui.advance(1);
    navigation->popViewController(false);
    ui.advance(1);
    EXPECT_EQ(shows.count, 1);
    EXPECT_FALSE(search->groupSearchBar->textField()->isFirstResponder());
    EXPECT_TRUE(requestsTo("/v2group/searchGroupSpace.action").empty());

    // A full page allows a second one; a short one ends paging.
    ui.typeText(*search->groupSearchBar->textField(), "findme");
    ui.pressReturn();
    waitLoaded(*search);
    auto sent = requestsTo("/v2group/searchGroupSpace.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(paramOf(sent[0], "searchKey"), "findme");
    EXPECT_EQ(paramOf(sent[0], "pageNum"), "1");
    EXPECT_EQ(paramOf(sent[0], "pageSize"), "10");
    EXPECT_EQ(rows(*search), 10);
    // A full page of ten does not tell whether more follow, so paging stays open. The next page
    // brings two, fewer than ten, and that closes it at twelve rows.
    EXPECT_FALSE(search->hasNoMore);
    EXPECT_FALSE(platform::ui::Keyboard::isVisible());
    const auto cell = std::dynamic_pointer_cast<GroupSpaceSearchCell>(search->dataTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->spaceCreator->text(), "群主:owner");   // no nickname: the account
    EXPECT_EQ(cell->memberCountLabel->text(), "群成员:1");
    // The conditional turns an absent adapter into a height of 0, which fails the comparison
    // instead of calling through an empty pointer.
    EXPECT_EQ(search->listWorkerAdapter() ? search->groupSpacesSearchListWorker->heightForItem(IndexPath::forRow(0, 0)) : 0, 65);
    keepRender("group-search-results.png");
    search->moreloadTableViewDataSource();
    waitLoaded(*search);
    sent = requestsTo("/v2group/searchGroupSpace.action");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(paramOf(sent[1], "pageNum"), "2");
    EXPECT_EQ(rows(*search), 12);
    EXPECT_TRUE(search->hasNoMore);
    // The table may have no cell for row 11 when it is out of view, so the separator is checked
    // only if there is one. The last row has its line hidden because nothing follows it.
    const auto last = std::dynamic_pointer_cast<GroupSpaceSearchCell>(search->dataTableView()->cellForRowAtIndexPath(IndexPath::forRow(11, 0)));
    if (last) EXPECT_TRUE(last->line->isHidden());

    // A failure says so and keeps what is shown.
    server().failNextRequests("/v2group/searchGroupSpace.action", 1, "InternalError");
    search->groupSearchBar->setText("findme-1");
    search->finishClick();
    waitLoaded(*search);
    EXPECT_TRUE(ui.findByText("网络异常")) << ui.outline();
    // The key was changed before the failure, yet the rows of the old key stay. The list is
    // replaced by a successful answer, not when a search begins.
    EXPECT_EQ(rows(*search), 12);

    // Nothing found: the empty tip.
    search->groupSearchBar->setText("nothing-like-this");
    search->finishClick();
    waitLoaded(*search);
    EXPECT_EQ(rows(*search), 0);
    EXPECT_FALSE(search->emptyTipView()->isHidden());
    EXPECT_TRUE(ui.findByText("没有搜索到相关结果哦~"));

    // A blank finish only closes the keyboard and the mask.
    const auto before = requestsTo("/v2group/searchGroupSpace.action").size();
    // Giving the field the focus brings up the mask over the list, which the next check needs in
    // place before the blank finish can be seen to remove it.
    search->groupSearchBar->textField()->becomeFirstResponder();
    ui.advance(1);
    ASSERT_TRUE(search->overlayButton && search->overlayButton->superview());
    search->groupSearchBar->setText("  \n");
    search->finishClick();
    ui.advance(1);
    EXPECT_FALSE(search->overlayButton->superview());
    EXPECT_FALSE(search->groupSearchBar->textField()->isFirstResponder());
    // Requests are left to finish before the count is compared, so one sent for the blank text
    // would be noticed. Spaces and a line break count as blank, not as a search key.
    settle();
    EXPECT_EQ(requestsTo("/v2group/searchGroupSpace.action").size(), before);

    // A row opens the found-group page.
    search->groupSearchBar->setText("findme-12");
    search->finishClick();
    waitLoaded(*search);
    // The longer name is chosen because it matches a single group, while "findme-1" would also
    // match 10, 11 and 12. With one row there is no doubt about which group is opened next.
    ASSERT_EQ(rows(*search), 1);
    search->groupSpacesSearchListWorker->didSelectItem(nullptr, IndexPath::forRow(0, 0));
    ui.advance(1);
    const auto page = std::dynamic_pointer_cast<GroupSpaceSearchInfoController>(navigation->topViewController());
    ASSERT_TRUE(page);
    // The page may have been given the whole group record or only its id, and either is enough to
    // know which group it shows.
    ASSERT_TRUE(page->spaceInf || page->groupSpaceId != 0);
    settle();
}

// A suite of its own: its emulator starts without groups.
class HotGroupsScreenTest : public GroupFindScreensTest {};

// The empty case has to run first, since the groups made afterwards stay in the emulator. A second
// screen is then pushed for paging, so nothing is carried over from the empty one.
TEST_F(HotGroupsScreenTest, HotGroupsShowTheEmptyTipThenPageAndDoNotReloadOnReturn) {
    // This suite's emulator starts without groups.
    const auto hot = push(std::make_shared<HotGroupSpacesListWorkerViewController>());
    waitLoaded(*hot);
    EXPECT_EQ(hot->title(), "热门推荐");
    EXPECT_FALSE(hot->emptyTipView()->isHidden());
    EXPECT_TRUE(ui.findByText("没有热门推荐群空间哦~"));
    navigation->popViewController(false);
    ui.advance(1);
    settle();

    for (int i = 1; i <= 25; ++i) ASSERT_TRUE(createGroup("hot-" + std::to_string(i)));
    server().clearRequests();
    const auto list = push(std::make_shared<HotGroupSpacesListWorkerViewController>());
    waitLoaded(*list);
    EXPECT_EQ(rows(*list), 10);
    EXPECT_FALSE(list->hasNoMore);
    // Twenty-five groups come as 10, 10 and 5. Two more loads after the first reach the end, and
    // the short third page sets hasNoMore.
    for (int page = 2; page <= 3; ++page) {
        list->moreloadTableViewDataSource();
        waitLoaded(*list);
    }
    const auto sent = requestsTo("/v2group/hotGroupSpace.action");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(paramOf(sent[2], "pageNum"), "3");
    EXPECT_EQ(rows(*list), 25);
    EXPECT_TRUE(list->hasNoMore);
    keepRender("group-hot-list.png");
    // A group's page and back: no new request.
    list->hotGroupsListWorker->didSelectItem(nullptr, IndexPath::forRow(0, 0));
    ui.advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<GroupSpaceSearchInfoController>(navigation->topViewController()));
    // The group page's own requests finish before it is popped, so the later count of three
    // hot-group requests is not taken while something is still under way.
    settle();
    navigation->popViewController(false);
    ui.advance(1);
    settle();
    EXPECT_EQ(requestsTo("/v2group/hotGroupSpace.action").size(), 3u);
    EXPECT_EQ(rows(*list), 25);
}

// --- Creation

class GroupCreationScreensTest : public GroupScreens {};

// Two creation screens are covered: the list's form, which is left without creating, and the
// two-step screen, whose single button first creates the group and then opens the number picker.
// The request count shows that the second tap does not create the group again.
TEST_F(GroupCreationScreensTest, ANamedGroupBecomesThePickerButtonAndCancelSendsNothing) {
    // The list's creation form: cancel sends nothing; a pasted long name is cut to 255.
    const auto form = push(CreateGroupController::initCreateGroupController());
    ui.advance(1);
    EXPECT_EQ(form->title(), "新建群");
    // Pasting goes to the field that has the focus, so the name field must take it first.
    form->groupName->becomeFirstResponder();
    ui.paste(std::string(300, 'n'));
    ui.advance(0);
    EXPECT_EQ(form->groupName->text().size(), 255u);
    form->cancelAction();
    ui.advance(1);
    EXPECT_NE(navigation->topViewController(), form);
    settle();
    EXPECT_TRUE(requestsTo("/v2group/createGroupSpace.action").empty());

    // The two-step screen; its user has no portrait.
    const auto screen = push(std::make_shared<CreateGroupSpaceViewController>());
    ui.advance(1);
    // The screen is given time to finish what it started on appearing before the picture is
    // checked. A user without a portrait gets the stock image, and the fetch counter stays at 0.
    settle();
    ui.advance(0);
    EXPECT_TRUE(screen->personImageView->image().isSame(platform::Image::named("man.png")));
    EXPECT_EQ(screen->portraitFetches, 0);
    keepRender("group-create-before.png");
    screen->contactClickMethod();   // blank
    settle();
    EXPECT_TRUE(ui.findByText("请输入群空间名字"));
    EXPECT_TRUE(requestsTo("/v2group/createGroupSpace.action").empty());
    ui.advance(3);   // the toast goes
    ui.typeText(*screen->txtField_Name, "两步群");
    ui.tap(*screen->selectContact);
    // A createBtnType of 1 marks the button as the picker's. It is reached only after the service
    // has accepted the group, so waiting for it also waits for the answer.
    ASSERT_TRUE(poll([&] { return screen->createBtnType == 1; }));
    ui.advance(0);
    EXPECT_EQ(requestsTo("/v2group/createGroupSpace.action").size(), 1u);
    const auto sent = server().lastRequest("/v2group/createGroupSpace.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(paramOf(*sent, "groupName"), "两步群");
    EXPECT_TRUE(ui.findByText("创建群空间成功"));
    EXPECT_EQ(screen->selectContact->title(), "选择联系人");
    // The group exists now, so its name can no longer be changed on this screen.
    EXPECT_FALSE(screen->txtField_Name->isEnabled());
    EXPECT_GT(screen->spaceId, 0);
    keepRender("group-create-after.png");
    // Coming back keeps the picker state; the button opens the number picker.
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui.advance(1);
    navigation->popViewController(false);
    ui.advance(1);
    EXPECT_EQ(screen->createBtnType, 1);
    ui.advance(3);   // the toast goes
    ui.tap(*screen->selectContact);
    ui.advance(1);
    const auto picker = std::dynamic_pointer_cast<SpaceSelectTelViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->groupSpaceId, screen->spaceId);
    EXPECT_EQ(picker->viewType, 1);
    settle();
    EXPECT_EQ(requestsTo("/v2group/createGroupSpace.action").size(), 1u);

    // The message centre's proposal for the older list opens the same screen.
    auto root = std::make_shared<platform::ui::ViewController>();
    auto animated = std::make_shared<AnimatedNavigationController>(root);
    const auto hooks = groupSpaceUIHooks();
    ASSERT_TRUE(hooks.pushCreateGroupSpace);
    // The hook receives only the root screen and has to find the navigation controller that holds
    // it. The controller is kept in a local variable so it is still there when its top screen is
    // read.
    hooks.pushCreateGroupSpace(root);
    EXPECT_TRUE(std::dynamic_pointer_cast<CreateGroupSpaceViewController>(animated->topViewController()));
}

// The list's creation form cuts a name in bytes, as the service stores it and its refusal counts:
// 100 Chinese characters (300 bytes) become the first 85 (255 bytes), which is created as it stands.
TEST_F(GroupCreationScreensTest, TheListsFormCutsANameInBytesAsItsRefusalCounts) {
    // One of these characters takes three bytes, so the 255 limit is reached after 85 of them. A
    // limit counted in characters would let all 100 through and the service would refuse the name.
    const auto form = push(CreateGroupController::initCreateGroupController());
    ui.advance(1);
    std::string typed, kept;
    for (int i = 0; i < 100; ++i) typed += "长";
    for (int i = 0; i < 85; ++i) kept += "长";
    form->groupName->becomeFirstResponder();
    ui.paste(typed);
    ui.advance(0);
    EXPECT_EQ(form->groupName->text(), kept);
    form->SubmitAction();
    settle();
    // Exactly 255 bytes is still allowed. The refusal text must not appear, and the request
    // carries the name just as the field shows it.
    EXPECT_FALSE(ui.findByText("群名称不能超过255字节(一个汉字占3字节)"));
    const auto sent = server().lastRequest("/v2group/createGroupSpace.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(paramOf(*sent, "groupName"), kept);
}

class TabletGroupCreationTest : public TabletGroupScreens {};

// The folder is made on the service first, because the creation sends a real folder id. The screen
// then takes its name from the folder, and the request names the folder only.
TEST_F(TabletGroupCreationTest, AFoldersGroupSendsTheFolderAndItsNameCannotBeEdited) {
    // A folder of the user's own.
    auto folders = std::make_shared<std::promise<std::int64_t>>();
    struct Made : CADelegateCreateFolder {
        std::shared_ptr<std::promise<std::int64_t>> done;
        void createFolderResponse(CloudAPITask&, const std::string&, std::shared_ptr<CARespFile> folder, std::int64_t,
                                  const CloudAPIError&) override {
            // A failed creation gives 0 instead of leaving the promise open, so the test stops at
            // the check of the id and not at the time limit.
            done->set_value(folder ? folder->fileId : 0);
        }
    };
    auto made = std::make_shared<Made>();
    made->done = folders;
    CloudAPI::instance().createFolder(-11, std::nullopt, "团队文件", made);
    auto future = folders->get_future();
    // This wait blocks the thread without running its main loop, so the delegate must be called
    // from elsewhere or within the call itself. An answer that arrived before get_future is not
    // lost, as the promise keeps it.
    ASSERT_EQ(future.wait_for(testsupport::kHangLimit), std::future_status::ready);
    auto folder = std::make_shared<CARespFile>();
    folder->fileId = future.get();
    folder->fileName = "团队文件";
    ASSERT_GT(folder->fileId, 0);

    auto create = std::make_shared<CreateGroupSpaceViewController_iPad>();
    // The folder and the edit flag are set before the screen is shown, so the name field has them
    // from its first appearance.
    create->setResFile(folder);
    create->txtCanEdit = false;
    auto holder = std::make_shared<platform::ui::NavigationController>(create);
    CustomModal::showCustomModal(holder, true, false);
    ui.advance(1);
    EXPECT_EQ(create->txtField_Name->text(), "团队文件");
    EXPECT_FALSE(create->txtField_Name->isEnabled());
    keepRender("group-create-tablet.png");
    create->contactClickMethod();
    ASSERT_TRUE(poll([&] { return create->createBtnType == 1; }));
    EXPECT_EQ(requestsTo("/v2group/createGroupSpace.action").size(), 1u);
    const auto sent = server().lastRequest("/v2group/createGroupSpace.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(paramOf(*sent, "folderId"), std::to_string(folder->fileId));
    EXPECT_EQ(paramOf(*sent, "groupName"), "<none>");
    // The modal is held by a shared manager and not by the fixture's navigation controller, so the
    // test closes it itself; otherwise it would still be up for the next one.
    UICustomModalManager::instance().dismissCustomModal();
    ui.advance(1);
}

// --- The settings panel

class GroupSettingsPanelTest : public GroupScreens {
protected:
    // The bottom button stays hidden until the panel knows the viewer's role, so its appearance is
    // the sign that the group's data has arrived. The group id has to be set before the push, as
    // the panel loads when it appears.
    std::shared_ptr<NewSetGroupSpaceViewController> openPanel(std::int64_t group) {
        auto panel = std::make_shared<NewSetGroupSpaceViewController>();
        panel->setGroupSpaceId(group);
        push(panel);
        EXPECT_TRUE(poll([&] { return !panel->logoutBtn->isHidden(); }));
        ui.advance(0);
        return panel;
    }
    // Visible entries of each grid row: member pictures and the add and remove buttons.
    static std::vector<int> entriesPerRow(NewSetGroupSpaceViewController& panel) {
        // Each row has four picture places, and the two buttons are found by tag: 1000 adds and
        // 1001 removes. A row whose cell the table does not give counts as 0, so it shows up in
        // the comparison and is not skipped.
        std::vector<int> counts;
        const auto table = panel.setGSTableView;
        for (std::int64_t row = 0; row < table->numberOfRowsInSection(0); ++row) {
            const auto cell = std::dynamic_pointer_cast<NewSetGroupSpaceCell>(table->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
            int n = 0;
            if (cell) {
                for (std::int64_t column = 0; column < 4; ++column)
                    if (!cell->imageAtIndex(column)->isHidden()) ++n;
                for (std::int64_t tag : {1000, 1001})
                    if (const auto view = cell->contentView()->viewWithTag(tag); view && !view->isHidden()) ++n;
            }
            counts.push_back(n);
        }
        return counts;
    }
    std::shared_ptr<NewSetGroupSpaceCell> gridCell(NewSetGroupSpaceViewController& panel, std::int64_t row) {
        return std::dynamic_pointer_cast<NewSetGroupSpaceCell>(panel.setGSTableView->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
    // The logout is posted and left to settle before the next sign-in, so work still running for
    // the old user ends under that user.
    void switchUser(const std::string& login) {
        platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
        settle();
        signIn(login);
    }
};

TEST_F(GroupSettingsPanelTest, GridRowsAndTheBottomButtonFollowTheViewersRole) {
    const auto alone = createGroup("独自群");
    ASSERT_TRUE(alone);
    const auto group = createGroup("六人群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member", "reader", "third", "loner", "pager"}), 0);
    // The expected rows follow from members plus buttons, four to a row. The owner of six members
    // sees 6 + 2 = 8, so 4 and 4; the owner alone sees 1 + 2 = 3; an ordinary member gets no
    // buttons and sees 6, so 4 and 2.
    struct Case {
        const char* who;
        std::int64_t group;
        std::vector<int> rows;
        const char* button;
    };
    const Case cases[] = {
        {"owner", group->groupSpaceId, {4, 4}, "取消群空间"},
        {"owner", alone->groupSpaceId, {3}, "取消群空间"},
        {"member", group->groupSpaceId, {4, 2}, "退出群空间"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + c.button);
        // The user is changed only when the case needs another one, so the two owner cases share
        // one sign-in. The cases are ordered to keep it that way.
        if (APIUtil::getUserInfo()->loginName != c.who) switchUser(c.who);
        const auto panel = openPanel(c.group);
        EXPECT_EQ(entriesPerRow(*panel), c.rows);
        EXPECT_EQ(panel->logoutBtn->title(), c.button);
        if (c.group == group->groupSpaceId && std::string(c.who) == "owner") keepRender("group-settings-creator.png");
        if (std::string(c.who) == "member") {
            keepRender("group-settings-member.png");
            EXPECT_FALSE(ui.findByLabel("添加"));
        }
        // Each case starts from the root, so the next panel is the only one on the stack and loads
        // its own group.
        navigation->popToRootViewController(false);
        ui.advance(1);
    }
}

// The group has four members, so the owner's grid is a full row of pictures and a second row with
// the two buttons. The test enters delete mode, fails and then succeeds in removing one member,
// and ends by dissolving the group from the same panel.
TEST_F(GroupSettingsPanelTest, DeleteModeRemovesTheTappedMemberOnlyAndDissolveNeedsConfirmation) {
    const auto group = createGroup("删人群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member", "reader", "third"}), 0);
    const auto panel = openPanel(group->groupSpaceId);
    ASSERT_EQ(entriesPerRow(*panel), (std::vector<int>{4, 2}));
    const auto removeEntry = gridCell(*panel, 1)->contentView()->viewWithTag(1001);
    ASSERT_TRUE(removeEntry);
    ui.tap(*removeEntry);
    ui.advance(1);
    ASSERT_EQ(panel->current_mode, NewSetGroupSpaceViewController::kDeleteMode);
    auto first = gridCell(*panel, 0);
    ASSERT_TRUE(first);
    // The creator cannot be removed, so the first entry gets no delete button while the one beside
    // it does.
    EXPECT_TRUE(first->buttonAtIndex(0)->isHidden());   // the creator's entry
    EXPECT_FALSE(first->buttonAtIndex(1)->isHidden());
    keepRender("group-settings-delete-mode.png");
    const auto rows = panel->gridRows();
    // The account is noted before the removal, because the row no longer has it afterwards. Column
    // 2 here is the same entry that is tapped below through buttonAtIndex(2).
    const std::string removed = rows[0][2]->reced_userAccount.value_or("");
    const auto quotaBefore = panel->setGSManager->gSpaceInfo()->quota;
    server().clearRequests();
    // Taps that name no member send nothing: the creator, and a column past the row's end.
    panel->deleteMemberaction(*first, 0);
    // The second row has no member in its last column, so the action has to check the column
    // against the row's entries before reading one.
    if (const auto second = gridCell(*panel, 1)) panel->deleteMemberaction(*second, 3);
    settle();
    EXPECT_TRUE(requestsTo("/updateGroupSpaceInfo.action").empty());
    // A failed removal says so and keeps the mode.
    server().failNextRequests("/updateGroupSpaceInfo.action", 1, "InternalError");
    ui.tap(*first->buttonAtIndex(2));
    ASSERT_TRUE(poll([&] { return ui.findByText("更新失败") != nullptr; }));
    EXPECT_EQ(panel->current_mode, NewSetGroupSpaceViewController::kDeleteMode);
    // The cell is fetched again after the failure, because the table may have put another one in
    // its place; the second tap must land on the button that is now shown.
    first = gridCell(*panel, 0);
    ui.tap(*first->buttonAtIndex(2));
    // Both conditions are needed: the mode returns to normal and the progress view is gone. Only
    // then can the grid be counted and the next button be tapped.
    ASSERT_TRUE(poll([&] { return panel->current_mode == NewSetGroupSpaceViewController::kNormalMode && !panel->progressHud->superview(); }));
    settle();
    ui.advance(0);
    EXPECT_EQ(requestsTo("/updateGroupSpaceInfo.action").size(), 2u);
    const auto sent = server().lastRequest("/updateGroupSpaceInfo.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    // The service took the bare account of the tapped entry (its form fields are not recorded), and
    // the quota stayed.
    EXPECT_EQ(panel->setGSManager->gSpaceInfo()->quota, quotaBefore);
    // Three members and two buttons make five entries, so the second row is left with one.
    EXPECT_EQ(entriesPerRow(*panel), (std::vector<int>{4, 1}));
    for (const auto& row : panel->gridRows())
        for (const auto& entry : row) EXPECT_NE(entry->reced_userAccount.value_or(""), removed);

    // Dissolving: "取消" sends nothing, a failure keeps the panel, success returns to the root.
    const auto dissolve = [&](std::int64_t button) {
        // Toasts from the step before are given time to go, because the next step looks for its
        // own text and must not find an old one. Argument 1 confirms and any other value cancels.
        ui.advance(3);   // earlier toasts gone
        ui.tap(*panel->logoutBtn);
        ui.advance(1);
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.front()->message(), "确定取消群吗?");
        ui.tap(button == 1 ? "确定" : "取消");
        ui.advance(1);
    };
    dissolve(0);
    settle();
    EXPECT_TRUE(requestsTo("/v2group/cancelGroupSpace.action").empty());
    server().failNextRequests("/v2group/cancelGroupSpace.action", 1, "InternalError");
    dissolve(1);
    ASSERT_TRUE(poll([&] { return ui.findByText("取消群空间失败") != nullptr; }));
    EXPECT_EQ(navigation->topViewController(), panel);
    dissolve(1);
    ASSERT_TRUE(poll([&] { return ui.findByText("取消群空间成功") != nullptr; }));
    ui.advance(1);
    // The failed and the successful attempt make two requests; the cancelled dialog adds none.
    EXPECT_EQ(requestsTo("/v2group/cancelGroupSpace.action").size(), 2u);
    EXPECT_EQ(requestsTo("/v2group/cancelGroupSpace.action").back().method, "POST");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

class TabletGroupSettingsPanelTest : public TabletGroupScreens {};

// The tablet panel lives in a modal, so leaving it means closing the modal and not popping a
// screen. The back action is called while delete mode is still on and must close the panel all the
// same.
TEST_F(TabletGroupSettingsPanelTest, TheTabletPanelShowsInAModalWithItsDeleteMode) {
    const auto group = createGroup("平板群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member", "reader"}), 0);
    auto panel = std::make_shared<NewSetGroupSpaceViewController_iPad>();
    panel->setGroupSpaceId(group->groupSpaceId);
    CustomModal::showCustomModal(std::make_shared<platform::ui::NavigationController>(panel), true, false);
    ASSERT_TRUE(poll([&] { return !panel->logoutBtn->isHidden(); }));
    ui.advance(1);
    EXPECT_EQ(panel->preferredContentSize().width, 450);
    keepRender("group-settings-tablet.png");
    // This is the tag of the remove entry that the phone test taps, passed straight to the action.
    panel->operBtnAction(1001);
    ui.advance(1);
    EXPECT_EQ(panel->current_mode, NewSetGroupSpaceViewController::kDeleteMode);
    keepRender("group-settings-tablet-delete.png");
    panel->navBackPoppverViewController();
    ui.advance(1);
    EXPECT_TRUE(UICustomModalManager::instance().modalVCArr().empty());
}

// --- The search in a group's files

class GroupFileSearchTest : public GroupScreens {};

// A folder is the only thing to find in the group. It serves in turn as search result, as filler
// for the paging sum, as the sub-folder to open and as the late answer that must not arrive.
TEST_F(GroupFileSearchTest, ResultsCodesSubFoldersAndLeavingCancel) {
    const auto group = createGroup("文件搜索群");
    ASSERT_TRUE(group);
    struct Made : CADelegateCreateFolder {
        // The id starts at -1 for no answer yet, becomes 0 for a failed creation and is positive
        // for a folder. It is atomic because the delegate may run on another thread than the poll
        // that reads it.
        std::atomic<std::int64_t> id{-1};
        void createFolderResponse(CloudAPITask&, const std::string&, std::shared_ptr<CARespFile> folder, std::int64_t,
                                  const CloudAPIError&) override {
            id = folder ? folder->fileId : 0;
        }
    };
    auto made = std::make_shared<Made>();
    CloudAPI::instance().createFolder(group->folderId, std::nullopt, "报告材料", made);
    ASSERT_TRUE(poll([&] { return made->id.load() >= 0; }));
    ASSERT_GT(made->id.load(), 0);
    server().clearRequests();

    const auto search = push(GroupSpaceFileSearchListWorkerViewController::initWithGroupSpaceId(group->groupSpaceId, group->folderId));
    ui.advance(1);
    EXPECT_EQ(search->groupSearchBar->placeholder(), "搜索群文件");
    const auto run = [&](const std::string& text) {
        search->groupSearchBar->setText(text);
        search->finishClick();
        ASSERT_TRUE(poll([&] { return !search->reloading; }));
        ui.advance(0);
    };
    struct Case {
        const char* what;
        const char* text;
        bool fail;
        const char* toast;
        bool emptyTip;
    };
    const Case cases[] = {
        {"code 2000", "报告", true, "没有搜索到相关内容", false},
        {"nothing found", "不存在的名字", false, nullptr, true},
        {"found", "报告", false, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the first case has its request failed. This screen then shows the text for no
        // result and leaves the empty tip hidden, whereas the group search reports a network error
        // for the same kind of failure.
        if (c.fail) server().failNextRequests("/v2group/searchGroupFile.action", 1, "InternalError");
        run(c.text);
        if (c.toast) EXPECT_TRUE(ui.findByText(c.toast)) << ui.outline();
        EXPECT_FALSE(ui.findByText("网络异常"));
        EXPECT_EQ(!search->emptyTipView()->isHidden(), c.emptyTip);
        ui.advance(3);   // the toast goes
    }
    const auto sent = requestsTo("/v2group/searchGroupFile.action");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().method, "GET");
    EXPECT_EQ(paramOf(sent.back(), "pageSize"), "30");
    ASSERT_EQ(search->dataListSource.size(), 1u);
    // Paging from 45 results asks page 3.
    search->dataListSource.resize(45, search->dataListSource.front());
    search->resetCurrentPage();
    // Forty-five results at 30 a page are one and a half pages. The started page counts as a whole
    // one, so the current page is 2 and the next request asks for 3.
    EXPECT_EQ(search->currentPageNum + 1, 3);
    // The copies are dropped before the table is reloaded, so row 0 is again the one real result
    // that is opened next.
    search->dataListSource.resize(1);
    search->reloadData();

    // The found folder opens as a sub-folder without the pinned section.
    server().clearRequests();
    search->didSelectSearchItemData(search->searchListWorker->getItem(IndexPath::forRow(0, 0)), IndexPath::forRow(0, 0));
    ui.advance(1);
    const auto folder = std::dynamic_pointer_cast<GroupSpaceSubFileListWorkerViewController>(navigation->topViewController());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->groupSpaceId, group->groupSpaceId);
    settle();
    ui.advance(0);
    // No request for the pinned files may be sent, whichever call it belongs to, so the paths are
    // searched for the common part of the name.
    for (const auto& request : server().requestLog()) EXPECT_EQ(request.path.find("TopFile"), std::string::npos) << request.path;
    EXPECT_TRUE(folder->topFilesList.empty());
    navigation->popViewController(false);
    ui.advance(1);

    // Leaving while a search runs cancels it: the late answer fills nothing.
    search->dataListSource.clear();
    search->groupSearchBar->setText("报告");
    search->finishClick();
    // The screen is left in the same turn that started the search, before the main loop could
    // deliver an answer. The test still holds the screen, so its list can be read after the pop
    // and must stay empty.
    navigation->popViewController(false);
    ui.advance(1);
    settle();
    ui.advance(1);
    EXPECT_TRUE(search->dataListSource.empty());
}

}  // namespace
}  // namespace grouptest
