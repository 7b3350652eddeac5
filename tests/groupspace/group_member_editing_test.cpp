// The member editing manager's grid, the fixed grid entries, and the display-name rules over the
// address book.
#include "groupspace_fixture.h"

#include <atomic>

#include "contacts/ABContactsManager.h"
#include "contacts/AddressBookManager.h"
#include "groupspace/CloudDisplayNameRule.h"
#include "groupspace/GroupSpaceModels.h"
#include "groupspace/SetGroupSpaceManager.h"
#include "platform/device/address_book.h"

namespace grouptest {
namespace {

// Each test signs in, makes its group through the emulator and reads it with a fresh
// SetGroupSpaceManager. The manager offers the result twice: memberLists is the flat list with any
// button entries at its end, and fileList is the same cut into rows for the grid.
class MemberEditingTest : public GroupSuite {
protected:
    // Fetches the group's older information; the fetch's error code.
    std::int64_t fetch(const std::shared_ptr<SetGroupSpaceManager>& manager, std::int64_t group) {
        // The code is shared with the callback, so a late answer after the poll has given up still
        // writes to living memory. It is atomic because the callback may run on another thread.
        // The starting value -1 stands for no answer yet.
        auto code = std::make_shared<std::atomic<std::int64_t>>(-1);
        manager->getGroupSpaceInfo_Manager({group}, [code](const CloudAPIError& error) { *code = error.code; });
        EXPECT_TRUE(poll([code] { return *code != -1; }));
        return *code;
    }
};

TEST_F(MemberEditingTest, TheCreatorsGridHasTheButtonsInRowsOfFour) {
    signIn("editor");
    const auto group = createGroup("Editing group");
    ASSERT_TRUE(group);
    ASSERT_EQ(addMembers(group->groupSpaceId, {"member", "reader", "third"}), 0);

    auto manager = SetGroupSpaceManager::create();
    ASSERT_EQ(fetch(manager, group->groupSpaceId), 0);
    const auto entries = manager->memberLists();
    // The creator, three members and the two buttons make 6 entries. In rows of four that gives 4
    // and 2, and the buttons are entries 4 and 5.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0]->reced_userAccount, "editor");
    EXPECT_EQ(entries[0]->rights, "main");
    EXPECT_EQ(entries[1]->reced_userAccount, "member");
    // The flat list is typed by a more general class, so the button entries are cast before their
    // type can be read: 1000 for adding, 1001 for removing.
    const auto add = std::dynamic_pointer_cast<GroupSpaceMemModel>(entries[4]);
    const auto remove = std::dynamic_pointer_cast<GroupSpaceMemModel>(entries[5]);
    ASSERT_TRUE(add && remove);
    EXPECT_EQ(add->type, 1000);
    EXPECT_EQ(remove->type, 1001);
    ASSERT_EQ(manager->fileList().size(), 1u);
    const auto rows = manager->fileList()[0];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 4u);
    EXPECT_EQ(rows[1].size(), 2u);

    // A member sees the four people in one row, without buttons.
    signIn("member");
    // A new manager starts without the creator's entries, so the missing buttons come from this
    // account's own fetch.
    auto seen = SetGroupSpaceManager::create();
    ASSERT_EQ(fetch(seen, group->groupSpaceId), 0);
    ASSERT_EQ(seen->memberLists().size(), 4u);
    ASSERT_EQ(seen->fileList()[0].size(), 1u);
    EXPECT_EQ(seen->fileList()[0][0].size(), 4u);
}

TEST_F(MemberEditingTest, ASecondFetchReplacesTheFirstsBlock) {
    signIn("editor");
    const auto group = createGroup("Refetch group");
    ASSERT_TRUE(group);
    auto manager = SetGroupSpaceManager::create();
    auto first = std::make_shared<std::atomic<int>>(0);
    auto second = std::make_shared<std::atomic<int>>(0);
    // Both fetches start without waiting in between. The second block takes the place of the
    // first, so a caller whose fetch is overtaken never hears back and must not wait for it.
    manager->getGroupSpaceInfo_Manager({group->groupSpaceId}, [first](const CloudAPIError&) { ++*first; });
    manager->getGroupSpaceInfo_Manager({group->groupSpaceId}, [second](const CloudAPIError&) { ++*second; });
    ASSERT_TRUE(poll([second] { return *second == 1; }));
    // The first block could still be called late, so its counter is read only after a quiet spell.
    settle();
    EXPECT_EQ(*first, 0);
    EXPECT_EQ(manager->memberLists().size(), 3u);   // the creator and the two buttons
}

TEST(GroupSpaceSpecificDataTest, EachCallMakesANewEntry) {
    // The nickname is changed on one entry and read from the next. A shared entry would carry the
    // change into each grid that shows the button.
    auto add = GroupSpaceSpecificData::getAddBtnInfo();
    add->reced_nickname = "changed";
    const auto again = GroupSpaceSpecificData::getAddBtnInfo();
    EXPECT_EQ(again->reced_nickname, "添加");
    EXPECT_EQ(again->reced_icon, "gSetting_add.png");
    EXPECT_EQ(again->group_id, -1);
    EXPECT_EQ(again->lbltype, 2000);
    const auto remove = GroupSpaceSpecificData::getRemoveBtnInfo();
    EXPECT_EQ(remove->reced_nickname, "移除");
    EXPECT_EQ(remove->lbltype, 2001);
    // Four entries fill one row exactly and open no empty second one; a fifth starts the next row.
    // The same entry is passed each time, which shows that rows are cut by position and repeats
    // are kept.
    EXPECT_EQ(SetGroupSpaceManager::backupArray({add, add, add, add}).size(), 1u);
    EXPECT_EQ(SetGroupSpaceManager::backupArray({add, add, add, add, add}).size(), 2u);
}

// Needs no emulator or account: the rules work on the parameters given and on the simulated
// address book.
class DisplayNameTest : public ::testing::Test {
protected:
    // Access is granted before the people are added, and the snapshot is dropped after them, so
    // lookups read this book and not what an earlier test left. The numbers are written with
    // spaces and dashes, and 张三 has the mobile number second, so a match needs the punctuation
    // ignored and more than the first number looked at.
    void SetUp() override {
        auto& book = platform::AddressBook::shared();
        book.removeAll();
        book.setAuthorizationStatus(platform::AddressBook::Authorized);
        book.addPerson({0, "李", "四", {{platform::kAddressBookMobileLabel, "139 0000 0000"}}});
        book.addPerson({0, "张", "三", {{platform::kAddressBookHomeLabel, "010-1234"},
                                       {platform::kAddressBookMobileLabel, "138-0013-8000"}}});
        AddressBookManager::resetSnapshot();
        settleContactsEngine();
    }
    // The book is emptied and the engine brought up to date before the lookups are ended. The
    // snapshot goes last, so nothing read on the way stays behind for the next test.
    void TearDown() override {
        platform::AddressBook::shared().removeAll();
        settleContactsEngine();
        endContactLookups();
        AddressBookManager::resetSnapshot();
    }

    // The contacts engine reopens its address-book handle after each change of the book, asking
    // for access when it is undetermined: it handles this fixture's changes while access is decided.
    static void settleContactsEngine() { ABContactsManager::instance().reset(); }
    // A member of the fixture, so it exists before SetUp runs and goes only after TearDown.
    TemporarySandbox sandbox_;
};

TEST_F(DisplayNameTest, EachRuleTakesTheFirstKnownName) {
    struct Case {
        std::shared_ptr<CloudDisplayNameRule> rule;
        // In order: the name on the group card, the account, the nickname and the name the caller
        // already has.
        CloudDisplayNameParam param;
        std::optional<std::string> shown;
    };
    // Takes the card name, then the nickname, then the contact's name, then the account as it
    // stands. An empty nickname counts as none, so that case falls through to the account.
    const auto card = GroupSpaceNameCardRule::rule();
    // The card name comes first here too, with 我是: before it, but the contact is asked ahead of
    // the nickname. If no name is found, a prompt is shown instead of the account.
    const auto memo = GroupSpaceEditMemoRule::rule();
    // Uses only the nickname and the account. The last case shows that no contact is looked up:
    // the number belongs to 张三, yet the full account is returned.
    const auto creator = GroupSpaceCreatorRule::rule();
    const std::string suffixed = "13800138000@velto.com";
    const std::vector<Case> cases = {
        {card, {"阿三", suffixed, "nick", std::nullopt}, "阿三"},
        {card, {std::nullopt, suffixed, "nick", std::nullopt}, "nick"},
        {card, {std::nullopt, suffixed, std::nullopt, std::nullopt}, "张三"},   // the bare number is looked up
        {card, {std::nullopt, "13700000000@velto.com", "", std::nullopt}, "13700000000@velto.com"},
        {card, {std::nullopt, std::nullopt, std::nullopt, "kept"}, "kept"},     // no account: the caller's name stays
        {card, {std::nullopt, "13700000000", std::nullopt, "replaced"}, "13700000000"},
        {memo, {"阿三", suffixed, "nick", std::nullopt}, "我是:阿三"},
        {memo, {std::nullopt, suffixed, "nick", std::nullopt}, "张三"},
        {memo, {std::nullopt, "13700000000", "nick", std::nullopt}, "nick"},
        {memo, {std::nullopt, "13700000000", std::nullopt, std::nullopt}, "请输入成员名称"},
        {creator, {"阿三", suffixed, "nick", std::nullopt}, "nick"},
        {creator, {"阿三", suffixed, std::nullopt, std::nullopt}, suffixed},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto context = CloudDisplayNameRuleContext::contextWithRule(cases[i].rule);
        // The cases are const, so the context gets a copy of its own to work on.
        CloudDisplayNameParam param = cases[i].param;
        EXPECT_EQ(context->applyParam(param), cases[i].shown) << "case " << i;
    }
}

TEST_F(DisplayNameTest, WithoutAccessNoContactIsNamedAndTheAnswerIsAwaited) {
    auto& book = platform::AddressBook::shared();
    // Puts access back to undecided after SetUp granted it, so the lookup has to ask first.
    book.resetAuthorization();
    auto name = std::make_shared<std::optional<std::string>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    CloudDisplayNameRuleContext context(GroupSpaceNameCardRule::rule());
    // This number is 张三's in the book, so with access the name would be shown. Getting the plain
    // number back shows that a refusal ends in the account and not in an error or an empty name.
    context.applyParamResultBlock({std::nullopt, "13800138000", std::nullopt, std::nullopt},
                                  [name, done](std::optional<std::string> shown) {
                                      *name = shown;
                                      *done = true;
                                  });
    // The one request asked is this lookup's own.
    ASSERT_TRUE(poll([&] { return book.pendingAccessRequests() >= 1; }));
    EXPECT_EQ(book.accessRequestCount(), 1u);
    EXPECT_EQ(book.pendingAccessRequests(), 1u);
    // The request is out but not answered, and the result block must not have run: the lookup
    // waits instead of giving the account early.
    EXPECT_FALSE(*done);
    book.answerAccessRequest(false);
    ASSERT_TRUE(poll([done] { return done->load(); }));
    EXPECT_EQ(*name, "13800138000");
    // Still one request: after the refusal the lookup does not ask again.
    EXPECT_EQ(book.accessRequestCount(), 1u);
}

}  // namespace
}  // namespace grouptest
