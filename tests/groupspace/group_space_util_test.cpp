// GroupSpaceUtil's texts, the frozen-group handling, the engines' screen hooks, and hot groups.
#include "groupspace_fixture.h"

#include "groupspace/GroupSpaceUIHooks.h"
#include "groupspace/HotGroupSpacesManager.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "groupspace/screens/info/NewCreateGroupViewController.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "shell/base/AnimatedNavigationController.h"

namespace grouptest {
namespace {

TEST(GroupSpaceUtilTest, CodesBecomeTheirTexts) {
    for (const std::int32_t type : {0, 1, 8}) EXPECT_EQ(GroupSpaceUtil::getOpationTypes(type), "上传");
    EXPECT_EQ(GroupSpaceUtil::getOpationTypes(3), "改名");
    EXPECT_EQ(GroupSpaceUtil::getOpationTypes(7), "删除");
    EXPECT_EQ(GroupSpaceUtil::getFileTypes(1), "图片");
    EXPECT_EQ(GroupSpaceUtil::getFileTypes(3), "文件");
    EXPECT_EQ(GroupSpaceUtil::getRights(2), "upload");
    EXPECT_EQ(GroupSpaceUtil::getRights(3), "");
    EXPECT_EQ(GroupSpaceUtil::getRightsChinese(0), "只读");
    EXPECT_EQ(GroupSpaceUtil::getCapacity(5120), 5120);
    EXPECT_EQ(GroupSpaceUtil::getCapacity(2048), 0);
    EXPECT_EQ(GroupSpaceUtil::getBtnTitleWithItem("a/b", "/x"), "ab");
    EXPECT_EQ(GroupSpaceUtil::getBtnTitleWithItem("/", "/Trip"), "Trip");
    EXPECT_EQ(GroupSpaceUtil::getBtnTitleWithItem("/", "/"), "");
    EXPECT_EQ(GroupSpaceUtil::getBtnTitleWithItem("", ""), "");
    EXPECT_EQ(GroupSpaceUtil::RemoveStrSuffix("13800138000@velto.com and 139@velto.com"), "13800138000 and 139");
}

TEST(GroupSpaceUtilTest, AFrozenGroupOutsideAContainerChangesNothing) {
    auto root = std::make_shared<platform::ui::ViewController>();
    auto navigation = std::make_shared<platform::ui::NavigationController>(root);
    auto screen = std::make_shared<platform::ui::ViewController>();
    navigation->pushViewController(screen, false);
    root->addChildViewController(std::make_shared<platform::ui::ViewController>());
    GroupSpaceUtil::groupSpaceFrozen(root->childViewControllers().front());
    GroupSpaceUtil::groupSpaceFrozen(screen);
    GroupSpaceUtil::groupSpaceFrozen(nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

class GroupMessageActionTest : public GroupSuite {
protected:
    void TearDown() override {
        setGroupSpaceUIHooks({});
        GroupSuite::TearDown();
    }
};

TEST_F(GroupMessageActionTest, TheCreateMessagePushesItsScreenOnlyUnderAnAnimatedNavigation) {
    GroupSpaceScreens::install();
    signIn("loner");   // each suite has an emulator of its own: no group yet
    GroupSpaceListManager::instance().GetListGroupSpace(true);
    ASSERT_TRUE(poll([] { return MsgManagerCenter::instance().getMsgArrayWithMsgType(true).size() == 1; }));
    const auto message = std::static_pointer_cast<MessageObject>(MsgManagerCenter::instance().getMsgArrayWithMsgType(true).front());

    auto plainRoot = std::make_shared<platform::ui::ViewController>();
    auto plain = std::make_shared<platform::ui::NavigationController>(plainRoot);
    message->block(plainRoot);
    EXPECT_EQ(plain->viewControllers().size(), 1u);

    auto root = std::make_shared<platform::ui::ViewController>();
    auto animated = std::make_shared<AnimatedNavigationController>(root);
    const auto before = GroupSpaceScreens::pushed().size();
    message->block(root);
    ASSERT_EQ(animated->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<NewCreateGroupViewController>(animated->topViewController()));
    ASSERT_EQ(GroupSpaceScreens::pushed().size(), before + 1);
    EXPECT_EQ(GroupSpaceScreens::pushed().back(), "NewCreateGroupViewController");
}

class HotGroupsTest : public GroupSuite {
protected:
    void TearDown() override {
        HotGroupSpacesManager::instance().reset();
        GroupSuite::TearDown();
    }
};

TEST_F(HotGroupsTest, ARepeatedPageIsNotAppendedTwice) {
    signIn("pager");
    ASSERT_TRUE(createGroup("Hot one"));
    auto& hot = HotGroupSpacesManager::instance();
    auto pages = std::make_shared<int>(0);
    hot.listHotGroupSpacesWithLoadMore(false, [pages](const auto&, const CloudAPIError& error) {
        EXPECT_EQ(error.code, 0);
        ++*pages;
    });
    EXPECT_TRUE(hot.hotGroups().empty());   // a reload empties the list until its page comes
    ASSERT_TRUE(poll([pages] { return *pages == 1; }));
    const std::size_t first = hot.hotGroups().size();
    ASSERT_GT(first, 0u);
    ASSERT_LT(first, 10u);
    // Fewer than a page loaded: loading more asks for page 1 again, and nothing repeats.
    hot.listHotGroupSpacesWithLoadMore(true, [pages](const auto&, const CloudAPIError&) { ++*pages; });
    ASSERT_TRUE(poll([pages] { return *pages == 2; }));
    EXPECT_EQ(requestsTo("/v2group/hotGroupSpace.action").back().param("pageNum"), "1");
    EXPECT_EQ(hot.hotGroups().size(), first);
}

}  // namespace
}  // namespace grouptest
