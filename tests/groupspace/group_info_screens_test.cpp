// The group information page, its member grid and list, creation, the found-group page and the
// join request, against the emulator.
#include "group_screens_fixture.h"

#include "groupspace/screens/files/GroupSpaceContainerVariants.h"
#include "groupspace/screens/info/GroupSpaceCardViewController.h"
#include "groupspace/screens/info/GroupSpaceInfoController.h"
#include "groupspace/screens/info/GroupSpaceInfoRows.h"
#include "groupspace/screens/info/GroupSpaceMemberPickers.h"
#include "groupspace/screens/info/NewCreateGroupViewController.h"
#include "groupspace/screens/info/NewSetGroupSpaceViewController.h"
#include "groupspace/screens/list/GroupSpaceSearchInfoController.h"
#include "groupspace/screens/list/GroupSpacesViewController.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/device/social_sdks.h"
#include "platform/device/url_schemes.h"
#include "share/SocialSenders.h"
#include "platform/device/pasteboard.h"
#include "platform/ui/button.h"
#include "platform/ui/page_control.h"
#include "platform/foundation/text.h"
#include "platform/ui/switch.h"
#include "platform/ui/table_view_cell.h"
#include "groupspace/GroupSpacePosting.h"
#include "platform/ui/text_view.h"
#include "shell/base/IconTitleConfirmViewController.h"

namespace grouptest {
namespace {

std::shared_ptr<CARespGetGroupSpaceMember_Group> gridMember(const std::string& account, std::int64_t role) {
    auto member = std::make_shared<CARespGetGroupSpaceMember_Group>();
    member->userAccount = account;
    member->role = role;
    return member;
}

// The items of a grid, row by row: "m" a member, "+" add, "-" remove, "…" more, "." empty.
std::vector<std::string> gridShape(const GroupSpaceMemberGrid& grid, std::size_t k) {
    // Each row is read through place for exactly k slots, so empty slots show up too and every
    // line has k characters. A missing item or a stray one in a trailing slot therefore changes
    // the string.
    std::vector<std::string> rows;
    for (const auto& row : grid.rows) {
        std::string line;
        for (std::size_t i = 0; i < k; ++i) {
            const auto& item = row->place(i);
            // A null item is an empty slot. Any memType other than 0, 1 and 2 is written "*", and
            // that is the mark the expected shapes below use for the more item.
            line += !item ? "." : item->memType == 0 ? "m" : item->memType == 1 ? "+" : item->memType == 2 ? "-" : "*";
        }
        rows.push_back(line);
    }
    return rows;
}

// Runs the grid builder alone, without a screen or a server, over the combinations of member
// count, row length, row limit and viewer's role that decide what stands after the last member.
TEST(GroupSpaceMemberGridTest, TrailingItemsFollowRoleCountAndGridKind) {
    struct Case {
        const char* what;
        // n is the number of members, k the slots in a row and maxRows the row limit. A limit of 0
        // stands for the full list, which grows as needed: 14 members at k 4 fill four rows.
        std::size_t n, k, maxRows;
        std::int64_t role;
        // With managerAt equal to n the loop below never meets the index, so no member named "me"
        // is put in the list.
        std::size_t managerAt;   // index of the viewer as administrator, or n for none
        std::vector<std::string> shape;
    };
    // Worked example: 3 rows of 4 give 12 slots. A creator with 12 members sees 11 and the add
    // item in the last slot, whereas an ordinary member with 12 sees all of them and needs no
    // trailing item. With 13 that member sees 11 and the more item. A creator with 8 members has
    // two full rows, so the add item opens a third. In the list the remove item follows the add
    // item and wraps to a new row when three members and the add item have filled the first.
    const Case cases[] = {
        {"creator, 3k members, k 4", 12, 4, 3, 1, 12, {"mmmm", "mmmm", "mmm+"}},
        {"creator, 3k members, k 5", 15, 5, 3, 1, 15, {"mmmmm", "mmmmm", "mmmm+"}},
        {"member, 3k + 1 members", 13, 4, 3, 3, 13, {"mmmm", "mmmm", "mmm*"}},
        {"member, exactly 3k", 12, 4, 3, 3, 12, {"mmmm", "mmmm", "mmmm"}},
        {"creator, 2k members", 8, 4, 3, 1, 8, {"mmmm", "mmmm", "+..."}},
        {"member, 2k members", 8, 4, 3, 3, 8, {"mmmm", "mmmm"}},
        {"administrator placed", 6, 4, 3, 2, 3, {"mmmm", "mm+."}},
        {"administrator beyond 3k + 1", 20, 4, 3, 2, 15, {"mmmm", "mmmm", "mmm*"}},
        {"list: manager, multiple of k", 8, 4, 0, 1, 8, {"mmmm", "mmmm", "+-.."}},
        {"list: add fills the row", 3, 4, 0, 1, 3, {"mmm+", "-..."}},
        {"list: one member", 1, 4, 0, 1, 1, {"m+.."}},
        {"list: ordinary member sees all", 14, 4, 0, 3, 14, {"mmmm", "mmmm", "mmmm", "mm.."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAList<CARespGetGroupSpaceMember_Group> members;
        for (std::size_t i = 0; i < c.n; ++i)
            members.push_back(gridMember(i == c.managerAt ? "me" : "u" + std::to_string(i), i == c.managerAt ? 2 : 3));
        GroupSpaceMemberGridInput input;
        input.members = &members;
        input.role = c.role;
        // The creator cases hold no entry named "me" in the list, so the viewer is known as
        // creator from role 1 and this account alone. In the administrator cases the viewer is
        // also an entry, and its place matters: at index 3 of 6 the grid ends with the add item,
        // at index 15 of 20 with the more item.
        input.creatorAccount = c.role == 1 ? "me" : "boss";
        input.loginName = "me";
        input.perRow = c.k;
        input.maxRows = c.maxRows;
        const auto grid = buildGroupSpaceMemberGrid(input);
        EXPECT_EQ(gridShape(grid, c.k), c.shape);
        // Stops before back() is called, which is undefined on an empty vector. The closing
        // separator belongs to the last row whatever its items are.
        ASSERT_FALSE(grid.rows.empty());
        EXPECT_TRUE(grid.rows.back()->showBottomLine);
    }
}

TEST(GroupSpaceMemberNumberTest, OnlyMobileNumbersInDigitsEnterMemberLists) {
    // Hyphens, spaces and a leading +86 are dropped, and what remains must be eleven digits
    // starting with 1. Ten digits, a leading 2, letters or an empty text give no number. A colon
    // or semicolon is refused and not stripped, because member lists are sent as text such as
    // "13800000000:read;", where these characters separate the fields.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"13800000000", "13800000000"},  {"138-0000-0000", "13800000000"}, {"+86 138 0000 0000", "13800000000"},
        {"1380000000", std::nullopt},    {"23800000000", std::nullopt},   {"13800000000:write", std::nullopt},
        {"138;00000000", std::nullopt},  {"", std::nullopt},              {"abc13800000000", std::nullopt},
    };
    for (const auto& [number, expected] : cases) EXPECT_EQ(groupSpaceMemberNumber(number), expected) << number;
}

// The notification switch row of the page's table, and whether an information row follows it.
std::pair<std::shared_ptr<GroupSpaceOptionCellData>, bool> noticeRow(const GroupSpaceInfoController& page) {
    // Walks the sections in order and stops at the first option row with infType 10. The dynamic
    // cast passes over rows of other kinds.
    for (const auto& section : page.tableViewData->sectionDataList)
        for (std::size_t i = 0; i < section->cellDataList.size(); ++i)
            if (const auto row = std::dynamic_pointer_cast<GroupSpaceOptionCellData>(section->cellDataList[i]);
                row && row->infType == 10) {
                // The bound is tested before the next row is read, so a switch that is the last
                // row of its section counts as not followed, even when another section comes after
                // it.
                const bool followed = i + 1 < section->cellDataList.size() &&
                                      std::dynamic_pointer_cast<GroupSpaceInfoCellData>(section->cellDataList[i + 1]);
                return {row, followed};
            }
    // A null row means the table has no such switch. Callers must assert on it before reading its
    // fields.
    return {nullptr, false};
}

// Shared steps for the tests that work on an open information page. The page stays on top of the
// navigation stack, so a test can pop it to set off what the page does on closing.
class GroupInfoPageTest : public GroupScreens {
protected:
    // Settles on both sides of a UI step, so that work started while the page is laid out is
    // finished as well before the test looks at it. Server requests made here stay in the log, so
    // tests clear the log afterwards or beforehand, depending on what they count.
    std::shared_ptr<GroupSpaceInfoController> openInfo(std::int64_t id) {
        auto page = push(GroupSpaceInfoController::initWithSpaceId(id));
        settle();
        ui.advance(0);
        settle();
        return page;
    }
    // Another user signs in after the current one signed out (the engines empty their caches).
    void switchUser(const std::string& login) {
        // The sign-out notice has to come before the new sign-in. Otherwise the next user could be
        // shown records and roles cached for the one before.
        platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
        settle();
        signIn(login);
    }
    // Brings the page's last row (the role's button) into view.
    void scrollToButton(GroupSpaceInfoController& page) {
        const auto sections = page.dataTableView->numberOfSections();
        // Without a section the index below would be -1. A fatal assertion leaves only this helper
        // and not the calling test, and it needs a function that returns void.
        ASSERT_GT(sections, 0);
        const auto rows = page.dataTableView->numberOfRowsInSection(sections - 1);
        ui.scrollToRow(*page.dataTableView, platform::ui::IndexPath::forRow(rows - 1, sections - 1));
        ui.advance(0);
    }
};

// Follows one setting from the switch to the request: the switch changes only the page's isPublic,
// and the request goes out when the page is popped.
TEST_F(GroupInfoPageTest, TheCreatorSeesDissolveAndAPublicSwitchWhoseChangeIsSentOnceWhenThePageCloses) {
    const auto group = createGroup("资料群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member"}), 0);
    const auto page = openInfo(group->groupSpaceId);
    EXPECT_EQ(page->title(), "群资料");
    keepRender("group-info-creator.png");
    // A one-line name sits right, one that wraps sits left.
    const auto nameCells = ui.findAll([](const platform::ui::View& view) { return dynamic_cast<const GroupSpaceNameCell*>(&view); });
    // front() below needs at least one match, and a second match would make it unclear which cell
    // is measured. The static_cast is sound because the predicate has already tested the type.
    ASSERT_EQ(nameCells.size(), 1u);
    const auto& nameCell = static_cast<const GroupSpaceNameCell&>(*nameCells.front());
    EXPECT_EQ(nameCell.nameLabel->text(), "资料群");
    EXPECT_EQ(nameCell.nameLabel->textAlignment(), platform::TextAlignment::Right);
    // Sixty wide letters do not fit on one line, so the measured height must exceed 20.
    EXPECT_GT(page->sizeForGroupName(std::string(60, 'w')).height, 20);
    scrollToButton(*page);
    EXPECT_TRUE(ui.view("解散该群"));
    EXPECT_TRUE(ui.view("身份验证"));
    const auto [notice, followed] = noticeRow(*page);
    ASSERT_TRUE(notice);
    // Further rows come after the switch for the creator, so its separator stays. The ordinary
    // member's test expects the reverse of both values.
    EXPECT_FALSE(notice->hideBtmLine);
    EXPECT_TRUE(followed);
    // Matches the type as well as the label, so another view carrying the same accessibility text
    // is not taken for the switch.
    const auto switches = ui.findAll([](const platform::ui::View& view) {
        return view.accessibilityLabel() == "公开群开关" && dynamic_cast<const platform::ui::Switch*>(&view);
    });
    ASSERT_EQ(switches.size(), 1u);
    const auto publicSwitch = std::dynamic_pointer_cast<platform::ui::Switch>(switches.front());
    ASSERT_TRUE(publicSwitch);
    // Brings the switch to on whatever the group started with, so that the next tap surely turns
    // it off and isPublic becomes 2.
    if (!publicSwitch->isOn()) {   // a public group to start from
        ui.tap(*publicSwitch);
        ui.advance(0);
    }
    ui.tap(*publicSwitch);
    ui.advance(0);
    EXPECT_EQ(page->isPublic, 2);
    // Another screen opened from the page keeps the pending change.
    ui.tap("群二维码");
    ui.advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<GroupSpaceQrCodeViewController>(navigation->topViewController()));
    navigation->popViewController(false);
    settle();
    ui.advance(0);
    settle();
    EXPECT_EQ(page->isPublic, 2);
    // Cleared just before the page is popped, so the count of one below covers the closing alone
    // and not the requests made while the page was opened or shown again.
    server().clearRequests();
    navigation->popViewController(false);
    settle();
    ui.advance(0);
    ASSERT_EQ(server().requestCount("/v2group/updateGroupSpaceInfo.action"), 1);
    const auto sent = server().lastRequest("/v2group/updateGroupSpaceInfo.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->param("publicLevel"), "2");
    EXPECT_EQ(sent->param("groupSpaceId"), std::to_string(group->groupSpaceId));
    // param gives an optional, so these checks say that the parameter is absent and not merely
    // empty. Only the changed setting travels, and the untouched ones cannot be overwritten on the
    // server.
    EXPECT_FALSE(sent->param("enterLevel"));
    EXPECT_FALSE(sent->param("rejectGroupNotice"));
    EXPECT_FALSE(sent->param("groupName"));
    EXPECT_TRUE(ui.view("设置群空间属性成功"));
    // Unchanged settings send nothing.
    openInfo(group->groupSpaceId);
    server().clearRequests();
    navigation->popViewController(false);
    settle();
    // The page was opened again and read the stored setting afresh, so nothing differs when it
    // closes.
    EXPECT_EQ(server().requestCount("/v2group/updateGroupSpaceInfo.action"), 0);
}

// The group is made by the first user and then viewed by a member, so the page must work out the
// viewer's rights from the new sign-in.
TEST_F(GroupInfoPageTest, AnOrdinaryMemberCopiesTheLinkAndLeavesTheGroup) {
    const auto group = createGroup("离开群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member"}), 0);
    switchUser("member");
    // Puts a single known root under the page, so the stack size can show at the end that leaving
    // the group closed everything above it.
    navigation->setViewControllers({std::make_shared<GroupSpacesViewController>()});
    ui.advance(0);
    const auto page = openInfo(group->groupSpaceId);
    keepRender("group-info-member.png");
    scrollToButton(*page);
    EXPECT_TRUE(ui.view("退出该群"));
    // The notification switch ends its section without a bottom separator: no public switch, no
    // join mode.
    const auto [notice, followed] = noticeRow(*page);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->hideBtmLine);
    EXPECT_FALSE(followed);
    EXPECT_TRUE(ui.findByLabel("群动态通知开关"));
    EXPECT_FALSE(ui.findByLabel("公开群开关"));
    EXPECT_FALSE(ui.findByText("身份验证"));
    // Emptied first, so the text read later can only have come from the tap.
    platform::Pasteboard::general().clear();
    ui.tap("复制群链接");
    ui.advance(0);
    const auto record = GroupSpaceListManager::instance().getSpaceInfosWithGroupId(group->groupSpaceId);
    ASSERT_TRUE(record);
    EXPECT_EQ(platform::Pasteboard::general().stringForType("public.utf8-plain-text"), record->groupLink);
    EXPECT_TRUE(ui.view("复制群链接成功"));
    // Lets the first message run out before the next copy, so that the two messages are not on the
    // screen together.
    ui.advance(5);
    // A group without a link copies nothing and says so.
    page->copyGroupLink("");
    ui.advance(0);
    EXPECT_TRUE(ui.view("复制群链接失败"));
    // The pasteboard still holds the link from the earlier tap: a failed copy leaves the user's
    // content as it was.
    EXPECT_EQ(platform::Pasteboard::general().stringForType("public.utf8-plain-text"), record->groupLink);
    ui.advance(5);
    server().clearRequests();
    ui.tap("退出该群");
    ui.advance(1);
    // The tap on the button only opens the confirmation, and the exit request follows from
    // confirm_Click. The log was cleared before the tap, so the count of one covers both steps.
    ASSERT_TRUE(page->exitTitleMenuView);
    EXPECT_EQ(page->exitTitleMenuView->currentTitle(), "确认退出该群?");
    page->exitTitleMenuView->confirm_Click();
    settle();
    ui.advance(1);
    ASSERT_EQ(server().requestCount("/exitGroupSpace.action"), 1);
    EXPECT_EQ(server().lastRequest("/exitGroupSpace.action")->method, "POST");
    EXPECT_TRUE(ui.view("退出群空间成功"));
    // Both the page and anything it had opened are gone, and the root set at the start is left.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// Takes a removal through its states: memberListMode goes from 0 to 1 on the remove item, stays 1
// while the question is open, and returns to 0 once it is confirmed.
TEST_F(GroupInfoPageTest, TheMemberListRemovesAMemberAfterConfirmation) {
    const auto group = createGroup("成员群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member", "reader"}), 0);
    // Places the information page under the list, as in normal use, where the list is opened from
    // that page.
    openInfo(group->groupSpaceId);
    const auto list = push(GroupSpaceMemberListViewController::initWithListSpaceInfo(
        GroupSpaceListManager::instance().getSpaceInfosWithGroupId(group->groupSpaceId)));
    settle();
    ui.advance(0);
    settle();
    const auto record = list->listSpaceInfo;
    ASSERT_TRUE(record);
    // Three is the creator plus the two added members. The upper figure is read from the record,
    // so the test does not depend on the server's limit.
    EXPECT_EQ(list->title(), "群成员(3/" + std::to_string(record->maxMemberCount) + ")");
    EXPECT_TRUE(ui.view("添加成员"));
    ASSERT_TRUE(ui.view("移除成员"));
    keepRender("group-member-list.png");
    ui.tap("移除成员");
    ui.advance(0);
    EXPECT_EQ(list->memberListMode, 1);
    const auto marks = ui.views("移除");
    ASSERT_EQ(marks.size(), 2u);   // the two ordinary members, not the creator
    // Each mark is drawn whole inside its button, which lies inside its row.
    for (const auto& mark : marks) {
        const auto button = std::dynamic_pointer_cast<platform::ui::Button>(mark);
        ASSERT_TRUE(button);
        const auto image = button->imageView();
        ASSERT_TRUE(image);
        // An image view's frame is given in the coordinates of its button, so it can be compared
        // with the button's bounds directly.
        EXPECT_TRUE(button->bounds().contains(image->frame()));
        // Climbs the view tree until it reaches the table cell. If there is none the loop ends on
        // null, which the assertion catches.
        std::shared_ptr<platform::ui::View> row = button;
        while (row && !std::dynamic_pointer_cast<platform::ui::TableViewCell>(row)) row = row->superview();
        ASSERT_TRUE(row);
        // The button may be nested several views deep, so its bounds are converted to the row's
        // coordinates before they are compared.
        EXPECT_TRUE(row->bounds().contains(button->convertRectToView(button->bounds(), row.get())));
    }
    server().clearRequests();
    ui.tap(*marks.front());
    ui.advance(0);
    EXPECT_EQ(list->memberListMode, 1);   // the sheet is open; removal mode stays
    ui.advance(1);
    EXPECT_TRUE(ui.view("确定移除该成员?"));
    ui.tap("确定");
    ui.advance(1);
    // Checked before settle: removal mode ends with the confirmation and is not tied to the
    // title's new count, which is checked further down.
    EXPECT_EQ(list->memberListMode, 0);
    settle();
    ui.advance(0);
    ASSERT_EQ(server().requestCount("/v2group/updateGroupMember.action"), 1);
    const auto removed = server().lastRequest("/v2group/updateGroupMember.action")->param("delMemberList");
    // The order of the two ordinary members in the list is not fixed by the test, so the first
    // mark may belong to either. One account, and not both, must be sent.
    EXPECT_TRUE(removed == "member" || removed == "reader") << removed.value_or("none");
    EXPECT_TRUE(ui.view("成功更新群成员列表"));
    EXPECT_EQ(list->title(), "群成员(2/" + std::to_string(record->maxMemberCount) + ")");
}

// Two users take part: the creator prepares the group and reads its number, then a user outside
// the group looks it up by that number.
TEST_F(GroupInfoPageTest, AFoundGroupByNumberAsksByNumberAndANonMemberAppliesThroughTheVerificationScreen) {
    const auto group = createGroup("找到的群");
    ASSERT_TRUE(group);
    {
        // The listener is created before the request goes out, because an answer posted before
        // anyone listens would be missed. The block ends its life before the next step.
        Notes notes{GETNEWGROUPSPACEINFONOTIFICATION};
        GroupSpaceListManager::instance().NewGroupSpaceInfo(group->groupSpaceId);
        ASSERT_TRUE(notes.waitFor(GETNEWGROUPSPACEINFONOTIFICATION));
    }
    const auto known = GroupSpaceListManager::instance().getSpaceInfosWithGroupId(group->groupSpaceId);
    ASSERT_TRUE(known);
    // A missing number becomes an empty text, so a single check stops the test in both cases.
    const std::string number = known->groupNumber.value_or("");
    ASSERT_FALSE(number.empty());
    {   // joining needs verification
        Notes notes{SETGROUPSPACEINFONOTIFICATION};
        CAReqSetGroupSpaceInfo request;
        request.groupSpaceId = group->groupSpaceId;
        // The value set here as joinWay comes back as joinType in the record the page shows, where
        // 2 leads to the verification screen.
        request.joinWay = 2;
        GroupSpaceListManager::instance().setGroupSpaceInfo(request, false);
        ASSERT_TRUE(notes.waitFor(SETGROUPSPACEINFONOTIFICATION));
    }
    switchUser("joiner");
    server().clearRequests();
    const auto page = push(GroupSpaceSearchInfoController::initWithGroupNumber(number));
    settle();
    ui.advance(0);
    settle();
    // The page knows only the number, so the group's id must be absent from the request. The
    // latest request is looked at, after checking that there is one.
    const auto asked = requestsTo("/v2group/getGroupSpaceInfo.action");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().param("groupNumber"), number);
    EXPECT_FALSE(asked.back().param("groupSpaceId"));
    // The viewer is outside the group, so the page does not ask for its members.
    EXPECT_TRUE(requestsTo("/v2group/getGroupSpaceMember.action").empty());
    ASSERT_TRUE(page->listSpaceInfo);
    EXPECT_TRUE(ui.view("申请加入群"));
    EXPECT_EQ(page->listSpaceInfo->joinType, 2);
    ui.tap("申请加入群");
    ui.advance(1);
    const auto verify = std::dynamic_pointer_cast<GroupSpaceAuthenticationView>(navigation->topViewController());
    ASSERT_TRUE(verify);
    EXPECT_EQ(verify->valueLable->text(), "0/18");
    EXPECT_TRUE(verify->textView->isFirstResponder());
    keepRender("group-verification.png");
    // The text has 19 characters, ten and then nine, one more than the limit of 18. Each is a
    // single UTF-16 unit, the measure used for the limit, so exactly one is cut off. Reaching the
    // limit also closes the keyboard.
    verify->textView->insertText("一二三四五六七八九十一二三四五六七八九");
    ui.advance(0);
    EXPECT_EQ(platform::text::utf16Length(verify->textView->text()), 18u);
    EXPECT_FALSE(verify->textView->isFirstResponder());
}

TEST_F(GroupInfoPageTest, CreationRefusesABlankNameCutsAPasteAndEndsOnTheMemberPicker) {
    navigation->setViewControllers({std::make_shared<GroupSpacesViewController>()});
    const auto create = push(std::make_shared<NewCreateGroupViewController>());
    ui.advance(0);
    // A name made only of blanks counts as empty, and no request may leave the device.
    create->groupName->setText("   ");
    server().clearRequests();
    create->SubmitAction();
    settle();
    EXPECT_TRUE(requestsTo("/v2group/createGroupSpace.action").empty());
    // The field is given the focus first, since the later check that the cut takes the focus away
    // would otherwise prove nothing.
    create->groupName->becomeFirstResponder();
    create->groupName->setText(std::string(300, 'a'));
    // Calls the change handler by hand after the text is set. It shortens the 300 letters to 255.
    create->textViewDidChange(*create->groupName);
    EXPECT_EQ(create->groupName->text(), std::string(255, 'a'));
    EXPECT_FALSE(create->groupName->isFirstResponder());
    create->groupName->setText("新的群");
    create->SubmitAction();
    settle();
    ui.advance(1);
    settle();
    const auto stack = navigation->viewControllers();
    // The stack held the list and the creation screen. Afterwards it holds three screens, with the
    // new group's file screen in second place and the picker on top, so going back from the picker
    // leads to the group and not to the creation form.
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<NewSpaceFileManageController>(stack[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<CreateSpaceSelectMemberViewController>(stack[2]));
}


// The group's record after an information request.
std::shared_ptr<CARespGetNewGroupSpaceInfo> fetchRecord(std::int64_t id) {
    // Listens first and asks second, as an answer that came early would be lost. The check is a
    // non-fatal one because fatal assertions cannot be used in a function that returns a value.
    // After a failed wait the cached record, if any, is returned, so callers test the result for
    // null.
    Notes notes{GETNEWGROUPSPACEINFONOTIFICATION};
    GroupSpaceListManager::instance().NewGroupSpaceInfo(id);
    EXPECT_TRUE(notes.waitFor(GETNEWGROUPSPACEINFONOTIFICATION));
    return GroupSpaceListManager::instance().getSpaceInfosWithGroupId(id);
}

// Sets the join mode and nothing else, and waits for the answer. Both callers use it before they
// switch users, while the group's creator is still signed in. It does not read the record again,
// so a caller that needs the new mode in a record calls fetchRecord afterwards.
void setJoinWay(std::int64_t id, std::int64_t way) {
    Notes notes{SETGROUPSPACEINFONOTIFICATION};
    CAReqSetGroupSpaceInfo request;
    request.groupSpaceId = id;
    request.joinWay = way;
    GroupSpaceListManager::instance().setGroupSpaceInfo(request, false);
    EXPECT_TRUE(notes.waitFor(SETGROUPSPACEINFONOTIFICATION));
}

TEST_F(GroupInfoPageTest, ANonMemberSeesTheSettingsRowsAndApplyWithoutAMemberListRequest) {
    const auto group = createGroup("外人看的群");
    ASSERT_TRUE(group);
    switchUser("loner");
    // Cleared before the page opens, so that the zero below covers all the loading the page does.
    server().clearRequests();
    const auto page = openInfo(group->groupSpaceId);
    EXPECT_EQ(server().requestCount("/v2group/listGroupMember.action"), 0);
    ASSERT_TRUE(page->listSpaceInfo);
    // Role 0 is how the record describes a viewer who does not belong to the group. The page still
    // shows the join mode row and offers to apply.
    EXPECT_EQ(page->listSpaceInfo->role, 0);
    EXPECT_TRUE(ui.view("身份验证"));
    keepRender("group-info-outsider.png");
    scrollToButton(*page);
    EXPECT_TRUE(ui.view("申请加入群"));
    ui.tap("申请加入群");
    ui.advance(1);
    // The test sets no join mode, so it is the mode a group has from its creation that leads to
    // the verification screen.
    EXPECT_TRUE(std::dynamic_pointer_cast<GroupSpaceAuthenticationView>(navigation->topViewController()));
}

TEST_F(GroupInfoPageTest, JoinTypeOneJoinsAtOnceAndOpensTheContainer) {
    const auto group = createGroup("直接加入的群");
    ASSERT_TRUE(group);
    setJoinWay(group->groupSpaceId, 1);
    // Read after the mode was changed and before the user changes, so the page of the next user
    // starts from a record that already carries join type 1.
    const auto record = fetchRecord(group->groupSpaceId);
    ASSERT_TRUE(record);
    switchUser("third");
    const auto page = push(GroupSpaceSearchInfoController::initWithListSpaceInfo(record));
    settle();
    ui.advance(0);
    settle();
    ASSERT_TRUE(page->listSpaceInfo);
    EXPECT_EQ(page->listSpaceInfo->joinType, 1);
    server().clearRequests();
    scrollToButton(*page);
    ui.tap("申请加入群");
    settle();
    ui.advance(0);
    settle();
    const auto sent = server().lastRequest("/v2group/joinGroupSpace.action");
    ASSERT_TRUE(sent);
    // Joining at once needs no message, so the request has no joinMsg. The verification screen's
    // request is the one that carries it.
    EXPECT_EQ(sent->method, "GET");
    EXPECT_FALSE(sent->param("joinMsg"));
    EXPECT_TRUE(ui.view("加入成功"));
    EXPECT_TRUE(std::dynamic_pointer_cast<GroupSpaceFileManageController>(navigation->topViewController()));
}

TEST_F(GroupInfoPageTest, TheVerificationScreenRefusesABlankMessageAndAnswersEachJoinOutcome) {
    const auto group = createGroup("要验证的群");
    ASSERT_TRUE(group);
    setJoinWay(group->groupSpaceId, 2);
    switchUser("pager");
    // Gives the verification screen a known page beneath it, so the test can tell a screen that
    // closed itself from one that stayed.
    const auto list = push(GroupSpaceSearchInfoController::initWithListSpaceInfo(group));
    const auto verify = push(GroupSpaceAuthenticationView::initSpaceAuthenticationView(group->groupSpaceId));
    ui.advance(0);
    // The return key adds nothing; a blank message is refused.
    verify->textView->insertText("\n");
    EXPECT_EQ(verify->textView->text(), "");
    verify->textView->insertText("  ");
    server().clearRequests();
    verify->SubmitAction();
    settle();
    EXPECT_TRUE(ui.view("请输入验证消息"));
    // Two blanks are in the field here. They count as no message, and the refusal happens on the
    // device without a request.
    EXPECT_EQ(server().requestCount("/v2group/joinGroupSpace.action"), 0);
    ui.advance(3);
    // A sent request waits; the same request again is answered 6021 and the screen stays.
    verify->textView->setText("我是老同学");
    verify->SubmitAction();
    settle();
    ui.advance(0);
    EXPECT_EQ(server().lastRequest("/v2group/joinGroupSpace.action")->param("joinMsg"), "我是老同学");
    EXPECT_TRUE(ui.view("发送成功,待验证"));
    // A request accepted for waiting closes the verification screen, so the page below is on top
    // again.
    EXPECT_EQ(navigation->topViewController(), list);
    ui.advance(3);
    // The same screen object is pushed a second time, which lets the test repeat the request
    // within the same session. Its text is set again to make the message equal to the first.
    push(verify);
    verify->textView->setText("我是老同学");
    verify->SubmitAction();
    settle();
    ui.advance(0);
    EXPECT_TRUE(ui.view("已发送验证，请耐心等待"));
    EXPECT_EQ(navigation->topViewController(), verify);
    ui.advance(3);
    // The other outcomes, as the manager posts them.
    const std::pair<std::int64_t, const char*> outcomes[] = {{6013, "群空间成员数量超出限制"}, {5000, "申请发送失败"}};
    for (const auto& [code, toast] : outcomes) {
        SCOPED_TRACE(code);
        // Posts the notification straight to the screen with a chosen error code, so that outcomes
        // the server is not set up to give can be tested. Each one shows its own message and
        // leaves the screen open for another try.
        groupspace::post(JOINGROUPSPACENOTIFICATION, {{GROUPSPACEERROR, groupspace::errorValue(CloudAPIError::errorWithCode(code))}});
        ui.advance(0);
        EXPECT_TRUE(ui.view(toast));
        EXPECT_EQ(navigation->topViewController(), verify);
        ui.advance(3);
    }
}

// Two settings edits that end differently: one is accepted and reported, the other is refused by
// the server's limit and keeps the user on the form.
TEST_F(GroupInfoPageTest, ClearingTheIntroductionSendsOneBlankAndACreationOverTheLimitIsRefused) {
    const auto group = createGroup("有介绍的群");
    ASSERT_TRUE(group);
    {
        Notes notes{SETGROUPSPACEINFONOTIFICATION};
        CAReqSetGroupSpaceInfo request;
        request.groupSpaceId = group->groupSpaceId;
        request.memo = "旧的介绍";
        GroupSpaceListManager::instance().setGroupSpaceInfo(request, false);
        ASSERT_TRUE(notes.waitFor(SETGROUPSPACEINFONOTIFICATION));
    }
    const auto record = fetchRecord(group->groupSpaceId);
    ASSERT_TRUE(record);
    push(GroupSpaceInfoController::initWithSpaceId(group->groupSpaceId));
    auto editor = SetGroupInfoViewController::make(false);
    // The editor's id and record are set before it is pushed, since it fills its field from the
    // record when its view is loaded.
    editor->groupSpaceId = group->groupSpaceId;
    editor->groupSpaceInfo = record;
    push(editor);
    EXPECT_EQ(editor->title(), "群介绍");
    EXPECT_EQ(editor->groupIntroduce->text(), "旧的介绍");
    editor->groupIntroduce->setText("");
    server().clearRequests();
    editor->changeGroupInfo();
    settle();
    ui.advance(0);
    const auto sent = server().lastRequest("/v2group/updateGroupSpaceInfo.action");
    ASSERT_TRUE(sent);
    // The cleared text is sent as a single blank and not as an empty value, so the parameter is
    // present in the request. The unchanged name is left out.
    EXPECT_EQ(sent->param("memo"), " ");
    EXPECT_FALSE(sent->param("groupName"));
    EXPECT_TRUE(ui.view("设置群空间属性成功"));
    ui.advance(3);
    // Too many groups.
    server().setGroupLimit(0);
    // With the limit at 0 even one more group is too many. The creation screen stays on top, so
    // the name typed is not lost.
    const auto create = push(std::make_shared<NewCreateGroupViewController>());
    create->groupName->setText("再来一个");
    create->SubmitAction();
    settle();
    ui.advance(0);
    EXPECT_TRUE(ui.view("创建群空间数目超出限制"));
    EXPECT_EQ(navigation->topViewController(), create);
}

// Drives the picker through its own methods, from the typed number to the request, and then checks
// that a text which is no number yields nothing to choose.
TEST_F(GroupInfoPageTest, TheNumberPickerSendsATypedMemberNumberWithTheChosenRight) {
    const auto group = createGroup("号码群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"reader"}), 0);
    auto settings = std::make_shared<NewSetGroupSpaceViewController>();
    settings->setGroupSpaceId(group->groupSpaceId);
    push(settings);
    const auto picker = push(SpaceSelectTelViewController::initWithParamSpaceIdViewType(group->groupSpaceId, 0));
    auto member = std::make_shared<CARespGroupSpaceMember>();
    member->reced_userAccount = "13800000000";
    // The typed number is already in the picker's list of members, so it is sent as a change of
    // right in modifyList and not as an addition.
    picker->listArr = {member};
    // Must come before the confirmation: operation type 2 is what becomes "read" after the colon
    // in the list that is sent.
    picker->selectOpType(2);
    picker->handleSearchForTerm("13800000000");
    ASSERT_EQ(picker->customArr.size(), 1u);
    // The number was typed and matches no contact name, so the entry shows the text used for a
    // person without a name.
    EXPECT_EQ(picker->customArr.front()->personName, "无名字");
    server().clearRequests();
    picker->confirmAction();
    settle();
    ui.advance(0);
    const auto sent = server().lastRequest("/updateGroupSpaceInfo.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("modifyList"), "13800000000:read;");
    // Empty lists are sent empty or left out by the API client.
    EXPECT_EQ(sent->param("memberAddList").value_or(""), "");
    EXPECT_EQ(sent->param("memberDelList").value_or(""), "");
    EXPECT_EQ(sent->param("reminder"), "欢迎加入群空间");
    EXPECT_TRUE(ui.view("设置成功"));
    // A typed text that is no mobile number gives no entry.
    const auto again = push(SpaceSelectTelViewController::initWithParamSpaceIdViewType(group->groupSpaceId, 0));
    // Ten digits followed by a colon fail twice over: the number is too short and holds a
    // separator. Had it been let through, the text after the colon could have been read as a
    // right.
    again->handleSearchForTerm("1380000000:w");
    EXPECT_TRUE(again->customArr.empty());
}

TEST_F(GroupInfoPageTest, TheContactPickerAddsAMemberByMobileNumber) {
    const auto group = createGroup("手机号加人");
    ASSERT_TRUE(group);
    push(std::make_shared<NewCreateGroupViewController>());
    const auto picker = push(CreateSpaceSelectMemberViewController::initCreateSpaceSelectView(group));
    EXPECT_EQ(picker->title(), "添加群成员");
    auto contact = std::make_shared<PersonContact>();
    contact->personName = "读者";
    // The hyphens must be gone in the request. The second contact has no number at all and has to
    // drop out without leaving an empty entry or a separator behind.
    contact->contactNumber = "138-0000-0000";
    auto blank = std::make_shared<PersonContact>();
    picker->addMemberList({contact, blank});
    settle();
    ui.advance(1);
    const auto sent = server().lastRequest("/v2group/updateGroupMember.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("addMemberList"), "13800000000");
    // Asks the server for the list afresh, so the result is what the server stored and not what
    // the picker assumed.
    Notes notes{GETGROUPSPACEMEMBERLISTNOTIFICATION};
    GroupSpaceListManager::instance().listGroupMember(group->groupSpaceId);
    ASSERT_TRUE(notes.waitFor(GETGROUPSPACEMEMBERLISTNOTIFICATION));
    const auto members = GroupSpaceListManager::instance().getSpaceMembersWithGroupId(group->groupSpaceId);
    ASSERT_TRUE(members && members->allGroupMember);
    bool joined = false;
    // The server resolves the mobile number to the account "reader", so the member is looked up
    // under that name and not under the number sent.
    for (const auto& m : *members->allGroupMember) joined = joined || m->userAccount == "reader";
    EXPECT_TRUE(joined);
    EXPECT_NE(navigation->topViewController(), picker);   // the picker closed
}

TEST_F(GroupInfoPageTest, TheMemberListReusesACachedListWhoseCountAgrees) {
    const auto group = createGroup("缓存群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member"}), 0);
    const auto page = openInfo(group->groupSpaceId);
    EXPECT_FALSE(page->getMyGroupNickName().empty());
    // The page has already loaded the members by now, so a request counted after this point would
    // be the list's own.
    server().clearRequests();
    const auto list = push(GroupSpaceMemberListViewController::initWithListSpaceInfo(page->listSpaceInfo));
    settle();
    ui.advance(0);
    // The cached list is used as it stands because its two members agree with the count in the
    // record. Had they differed, a cached list would be out of date.
    EXPECT_EQ(server().requestCount("/v2group/listGroupMember.action"), 0);
    EXPECT_EQ(list->title(), "群成员(2/" + std::to_string(page->listSpaceInfo->maxMemberCount) + ")");
    // Closing the list keeps the cache; closing the page drops it.
    navigation->popViewController(false);
    settle();
    EXPECT_TRUE(GroupSpaceListManager::instance().getSpaceMembersWithGroupId(group->groupSpaceId));
    navigation->popViewController(false);
    settle();
    // The cached members live as long as the information page, not as long as the list opened from
    // it. A screen that outlasts the page cannot rely on them.
    EXPECT_FALSE(GroupSpaceListManager::instance().getSpaceMembersWithGroupId(group->groupSpaceId));
}

TEST_F(GroupInfoPageTest, TheQrScreenShowsTheLinkAndNothingForAGroupWithoutOne) {
    for (const std::string link : {"https://cloud.example/group/123456", ""}) {
        SCOPED_TRACE(link);
        auto screen = std::make_shared<GroupSpaceQrCodeViewController>();
        // Set before the push, since the code image is made when the screen loads its view.
        screen->qrString = link;
        push(screen);
        EXPECT_EQ(screen->title(), "群二维码");
        // One check serves both rounds: the image is null exactly when the link is empty.
        EXPECT_EQ(screen->qrImageView->image().isNull(), link.empty());
        if (!link.empty()) keepRender("group-qr.png");
        navigation->popViewController(false);
        ui.advance(0);
    }
}

// Runs on another emulated phone by overriding device, and takes the helpers from its base. The
// base's own tests are not repeated for this class, because each is bound to the fixture it names.
class GroupInfoPage667Test : public GroupInfoPageTest {
protected:
    const char* device() const override { return "phone-4.7"; }
};

TEST_F(GroupInfoPage667Test, FiveMembersARowOnA667PointPhone) {
    const auto group = createGroup("五人一行");
    ASSERT_TRUE(group);
    // With the creator the group has six members, one more than a row of five holds, so a second
    // row is needed.
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member", "reader", "third", "loner", "pager"}), 0);
    EXPECT_EQ(groupSpaceMembersPerRow(), 5u);
    openInfo(group->groupSpaceId);
    const auto rows = ui.findAll([](const platform::ui::View& view) { return dynamic_cast<const MoreGroupSpaceMemberCell*>(&view); });
    ASSERT_EQ(rows.size(), 2u);   // five members, then the add item in a row of its own
    keepRender("group-info-667.png");
}

class GroupInfoPageTabletTest : public GroupInfoPageTest {
protected:
    const char* device() const override { return "tablet"; }
};

// On a tablet the grid uses another cell class and four slots a row. The creator and four others
// make five members, hence two rows.
TEST_F(GroupInfoPageTabletTest, FourMembersARowAndNoLeaveConfirmationOnATablet) {
    const auto group = createGroup("平板群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member", "reader", "third", "loner"}), 0);
    EXPECT_EQ(groupSpaceMembersPerRow(), 4u);
    const auto page = openInfo(group->groupSpaceId);
    const auto rows = ui.findAll([](const platform::ui::View& view) { return dynamic_cast<const GroupSpaceMemberCell*>(&view); });
    EXPECT_EQ(rows.size(), 2u);
    keepRender("group-info-tablet.png");
    // Calls the two handlers directly. On a phone they bring up the exit confirmation and the
    // share menu, while on a tablet neither panel may be created.
    page->removeButtonClick();
    page->showShareMenuOtherView();
    EXPECT_FALSE(page->exitTitleMenuView);
    EXPECT_FALSE(page->shareMenuOtherView);
}

// The information notification is shared by all groups, so the page has to compare ids before it
// takes an answer. The test posts one answer for another group and one for its own.
TEST_F(GroupInfoPageTest, AnotherGroupsAnswerLeavesThePagesRecordAndPendingSettings) {
    const auto group = createGroup("自己的群");
    ASSERT_TRUE(group);
    const auto page = openInfo(group->groupSpaceId);
    ASSERT_TRUE(page->listSpaceInfo);
    // Creates the pending change without touching the switch: false gives isPublic the value 2.
    page->optionPublicSwitchAction(false);
    auto other = std::make_shared<CARespGetNewGroupSpaceInfo>();
    other->groupSpaceId = group->groupSpaceId + 1000;
    other->groupName = "别的群";
    // The opposite of the pending value, so a page that took this record would show 1 in place of
    // 2 and the check would catch it.
    other->pubType = 1;
    other->role = 3;
    groupspace::post(GETNEWGROUPSPACEINFONOTIFICATION,
                     {{GROUPSPACEVALUE, platform::Value(std::static_pointer_cast<platform::Object>(other))},
                      {GROUPSPACEERROR, groupspace::errorValue(CloudAPIError())}});
    ui.advance(0);
    EXPECT_EQ(page->listSpaceInfo->groupSpaceId, group->groupSpaceId);
    EXPECT_EQ(page->isPublic, 2);
    // Its own record keeps a change the user made.
    const auto own = std::make_shared<CARespGetNewGroupSpaceInfo>(*page->listSpaceInfo);
    // The record is a copy, so changing it leaves the page's own object alone until the
    // notification arrives. The answer is for the right group and is accepted, yet the user's
    // pending 2 must outlive the 1 it carries.
    own->pubType = 1;
    groupspace::post(GETNEWGROUPSPACEINFONOTIFICATION,
                     {{GROUPSPACEVALUE, platform::Value(std::static_pointer_cast<platform::Object>(own))},
                      {GROUPSPACEERROR, groupspace::errorValue(CloudAPIError())}});
    ui.advance(0);
    settle();
    EXPECT_EQ(page->isPublic, 2);
}

// What the card offers depends on two things: the viewer's role from the cached group record and
// the role of the member shown.
TEST_F(GroupInfoPageTest, TheCardOffersActionsByTheViewersRoleAndNoneBeforeItIsKnown) {
    const auto group = createGroup("名片群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member"}), 0);
    auto member = std::make_shared<CARespGetGroupSpaceMember_Group>();
    member->userAccount = "member";
    member->role = 3;
    auto creator = std::make_shared<CARespGetGroupSpaceMember_Group>();
    creator->userAccount = "owner";
    creator->role = 1;
    // No cached record yet: no role, so no role or remove action.
    GroupSpaceListManager::instance().clearInfosWithGroupId(group->groupSpaceId);
    auto card = push(GroupSpaceCardViewController::initGroupCardController(member, group->groupSpaceId));
    EXPECT_EQ(card->title(), "群名片");
    EXPECT_TRUE(card->setAdministratorBut->isHidden());
    EXPECT_TRUE(card->removeMemberBut->isHidden());
    EXPECT_TRUE(card->editUserNameButton->isHidden());
    navigation->popViewController(false);
    // The cards opened from here on find the record in the cache, so this must come before the
    // table is run.
    ASSERT_TRUE(fetchRecord(group->groupSpaceId));
    struct Case {
        const char* what;
        std::shared_ptr<CARespGetGroupSpaceMember_Group> shown;
        // What the creator may do on a member's card and on the own one. Editing the name is open
        // on both, but the creator can neither change the own role nor remove themselves.
        bool roleShown, removeShown, editShown;
        const char* roleTitle;
    };
    const Case cases[] = {{"creator on a member", member, true, true, true, "设为管理员"},
                          {"creator on the own card", creator, false, false, true, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new card is made for each case, because the first one was set up while the role was
        // unknown.
        card = push(GroupSpaceCardViewController::initGroupCardController(c.shown, group->groupSpaceId));
        EXPECT_EQ(!card->setAdministratorBut->isHidden(), c.roleShown);
        EXPECT_EQ(!card->removeMemberBut->isHidden(), c.removeShown);
        EXPECT_EQ(!card->editUserNameButton->isHidden(), c.editShown);
        if (c.roleTitle) EXPECT_EQ(card->setAdministratorBut->title(), c.roleTitle);
        navigation->popViewController(false);
    }
    // Making the member an administrator.
    card = push(GroupSpaceCardViewController::initGroupCardController(member, group->groupSpaceId));
    server().clearRequests();
    ui.tap(*card->setAdministratorBut);
    ui.advance(1);
    EXPECT_TRUE(ui.view("确认设为管理员?"));
    ui.tap("确定");
    settle();
    ui.advance(0);
    const auto sent = server().lastRequest("/v2group/updateMemberRole.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("userAccount"), "member");
    // Role 2 is the administrator, the step up from the ordinary member's 3. The card then closes.
    EXPECT_EQ(sent->param("role"), "2");
    EXPECT_NE(navigation->topViewController(), card);
}

// Records what the join-mode panel tells a delegate that implements only the choice.
class ChoiceOnly : public GroupSpaceAuthenticationMenuDelegate {
public:
    // Calls are written down as texts in the order they come, so a single comparison checks which
    // calls were made, in which order and with what value. The two optional answers are recorded
    // here as well, so that an unwanted call would show.
    void groupAuthenticationType(std::int64_t type) override { heard.push_back("type " + std::to_string(type)); }
    void dismissWithAnimateResponse() override { heard.push_back("dismiss"); }
    void menuViewDidClickCancel() override { heard.push_back("cancel"); }
    std::vector<std::string> heard;
};

// Declares both optional answers as implemented. The panel asks these questions before it calls
// the matching method, so this class hears what its base does not.
class EveryAnswer : public ChoiceOnly {
public:
    bool implementsDismissResponse() const override { return true; }
    bool implementsMenuCancel() const override { return true; }
};

TEST_F(GroupInfoPageTest, TheJoinModePanelReportsTheChoiceOrTheCancelAndThePageSendsTheNewMode) {
    const auto group = createGroup("验证方式群");
    ASSERT_TRUE(group);
    const auto page = openInfo(group->groupSpaceId);
    ASSERT_TRUE(page->listSpaceInfo);
    const std::int64_t before = page->listSpaceInfo->joinType;
    // Picks the mode the group does not have at present. Choosing the current one would leave
    // nothing to send when the page closes.
    const std::int64_t chosen = before == 1 ? 2 : 1;
    const char* label = chosen == 1 ? "允许任何人加入" : "需要身份验证";
    scrollToButton(*page);
    ui.tap("身份验证");
    ui.advance(1);
    ASSERT_TRUE(page->groupAuthentication);
    ASSERT_TRUE(page->groupAuthentication->view()->superview());
    keepRender("group-join-mode.png");
    ui.tap(chosen == 1 ? *page->groupAuthentication->noAuthButton : *page->groupAuthentication->authButton);
    ui.advance(1);
    // The panel is taken off the screen but the page keeps the object, so it is the missing
    // superview that tells it is closed.
    EXPECT_FALSE(page->groupAuthentication->view()->superview());
    EXPECT_EQ(page->joinWay, chosen);
    EXPECT_TRUE(ui.view(label));
    server().clearRequests();
    navigation->popViewController(false);
    settle();
    const auto sent = server().lastRequest("/v2group/updateGroupSpaceInfo.action");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("enterLevel"), std::to_string(chosen));
    // The public setting was not touched, so only the join mode is sent.
    EXPECT_FALSE(sent->param("publicLevel"));

    // What a delegate hears: the choice then the dismissal; a cancel after the dismissal; a
    // delegate with the choice alone hears nothing else.
    struct Case {
        const char* what;
        // Each case owns a fresh delegate, so its record starts empty and the object stays alive
        // while the panel uses it.
        std::shared_ptr<ChoiceOnly> delegate;
        bool cancel;
        std::vector<std::string> heard;
    };
    const Case cases[] = {{"choice", std::make_shared<EveryAnswer>(), false, {"type 2", "dismiss"}},
                          {"cancel", std::make_shared<EveryAnswer>(), true, {"dismiss", "cancel"}},
                          {"choice only", std::make_shared<ChoiceOnly>(), false, {"type 2"}},
                          {"cancel, choice only", std::make_shared<ChoiceOnly>(), true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto menu = std::make_shared<GroupSpaceAuthenticationMenuView>();
        menu->delegate = c.delegate;
        const auto window = Util::mainWindow();
        menu->pushInViewTransition(window, window->bounds(), window->bounds(), 4);
        ui.advance(1);
        // A cancel ends with the dismissal first and the cancel call second, the reverse of what
        // might be expected, while a choice is reported before the dismissal. Code in a delegate
        // that clears its state on dismissal must allow for both orders.
        if (c.cancel) menu->cance_Click();
        else ui.tap(*menu->authButton);
        ui.advance(1);
        EXPECT_EQ(c.delegate->heard, c.heard);
    }
}

TEST_F(GroupInfoPageTest, TheShareMenuShowsOnePageAndSendsTheGroupLinkOnTheChosenChannel) {
    const auto group = createGroup("分享群");
    ASSERT_TRUE(group);
    const auto page = openInfo(group->groupSpaceId);
    ASSERT_TRUE(page->listSpaceInfo);
    // The marketing manager, the installed schemes and the social app are shared by the whole
    // process, so leftovers of an earlier test are cleared before anything is counted.
    FlowMarketingManager::instance().reset();
    installMarketingLinkSender();
    // Makes the messaging app appear installed, so that the chosen channel can send.
    platform::UrlSchemes::setInstalled("weixin", true);
    platform::SocialApp::weChat().reset();
    ui.tap("分享该群");
    ui.advance(1);
    ASSERT_TRUE(page->shareMenuOtherView);
    ASSERT_TRUE(page->shareMenuOtherView->otherView);
    // All the channels fit on one page, so there is nothing to page through and the page control
    // is hidden.
    EXPECT_EQ(page->shareMenuOtherView->otherView->viewControllers.size(), 1u);
    EXPECT_TRUE(page->shareMenuOtherView->otherView->pageControl->isHidden());
    keepRender("group-share-menu.png");
    page->ShareSelOtherType(5);
    ui.advance(1);
    EXPECT_FALSE(page->shareMenuOtherView->view()->superview());
    const auto record = GroupSpaceListManager::instance().getSpaceInfosWithGroupId(group->groupSpaceId);
    ASSERT_TRUE(record && record->groupLink);
    // The message is not sent within the call itself, so the main loop is run until a request
    // turns up. Only then may back() be used.
    ASSERT_TRUE(runMainUntil([] { return !platform::SocialApp::weChat().requests().empty(); }));
    const auto sent = platform::SocialApp::weChat().requests().back();
    EXPECT_EQ(sent.webpageUrl, *record->groupLink);
    EXPECT_EQ(sent.description, "分享群");
    EXPECT_EQ(sent.scene, 0);   // a chat message
    // Another channel than the four sends nothing.
    page->shareManage(11);
    // The count stays at the one request from before, which shows that a channel the page does not
    // handle ends without a message.
    ui.advance(1);
    EXPECT_EQ(platform::SocialApp::weChat().requests().size(), 1u);
    // Puts the shared state back so that later tests do not find the app installed or an old
    // request in its list.
    platform::UrlSchemes::setInstalled("weixin", false);
    platform::SocialApp::weChat().reset();
    FlowMarketingManager::instance().reset();
}

// Adds nothing to its base. It gives the test a suite name of its own.
class TabletGroupSettingsTest : public TabletGroupScreens {};

// The tablet's settings panel closes as the exit is sent; the answer, come after that, is still
// told.
TEST_F(TabletGroupSettingsTest, AnExitAnsweredAfterThePanelClosedIsStillTold) {
    const auto group = createGroup("平板退群");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member"}), 0);
    // Signs the creator out by hand in the same order as switchUser, which belongs to another
    // fixture and is not available here.
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    settle();
    signIn("member");
    const auto files = push(GroupSpaceFileManager_iPad::initLoadFolderIdInSystemFolderWithSpaceId(
        group->folderId, 0, group->groupSpaceId));
    settle();
    files->barBtnItemAction();
    ui.advance(1);
    settle();
    ui.advance(0);
    ASSERT_TRUE(ui.view("退出群空间")) << ui.outline();
    ui.tap("退出群空间");
    ui.advance(1);
    ASSERT_TRUE(ui.view("确定退出群吗?"));
    const std::string path = "/exitGroupSpace.action";
    // The answer must be held back before the tap, as it could otherwise arrive while the panel is
    // still open and the case under test would not occur.
    server().holdAnswers(path, true);
    ui.tap("确定");
    // Waits until the server holds the request, so the exit has surely been sent before the panel
    // is looked at.
    ASSERT_TRUE(poll([&] { return server().heldRequests(path).size() == 1; }));
    ui.advance(1);
    // Read while the answer is still held back, which proves that the panel did not wait for it.
    // The result is kept and checked after the answer is let go.
    const bool closed = ui.findByText("退出群空间") == nullptr;
    server().holdAnswers(path, false);
    server().releaseHeldRequests();
    EXPECT_TRUE(closed);
    // By now the panel is gone, so the success message has to come from something that outlives
    // it. Polling allows for the time the released answer takes to arrive.
    EXPECT_TRUE(poll([&] { return ui.findByText("退出群空间成功") != nullptr; }));
}

}  // namespace
}  // namespace grouptest
