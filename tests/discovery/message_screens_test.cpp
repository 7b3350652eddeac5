// The message centre and the category screen through the UI driver: unread marks and previews,
// a category's rows, marking read one by one and all at once, and the red point of a button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "CloudAPI/Classes/CAMessageTasks.h"
#include "discovery/screens/MessageListBlocks.h"
#include "discovery/screens/MessageSortViewController.h"
#include "discovery/screens/MessageViewController.h"
#include "discovery/web/CustomWebViewController.h"
#include "messages_fixture.h"
#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/renderer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"
#include "share/screens/MyShareViewController.h"

namespace msgtest {
namespace {

// Each test puts messages into the emulated service first and then pushes a real screen onto
// navigation_, since the screens show what the service answers. In the data used here readStatus 1
// is unread and 2 is read, and a larger created value means a newer message.
class MessageScreensTest : public MessagesFixture {
protected:
    // Renders the screen; CV_KEEP_RENDERS names a folder to keep a copy in.
    void keepRender(const std::string& name) {
        // The process id in the name keeps test processes that run side by side from overwriting
        // or deleting each other's picture.
        const std::string path = (std::filesystem::temp_directory_path() / ("cv-messages-" + std::to_string(::getpid()) + "-" + name)).string();
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(ui.saveScreenshot(path));
        // This rejects a nearly empty file. It says nothing about what the picture shows.
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        if (const char* keep = std::getenv("CV_KEEP_RENDERS"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        // The copy for CV_KEEP_RENDERS has to be made before this, because the temporary file goes
        // in either case.
        std::filesystem::remove(path);
    }
    // Returns the id of the new message, which messageReadStatus takes later to ask how the
    // service holds it.
    std::int64_t addMessage(std::int64_t source, const std::string& title, const std::string& content,
                            std::int64_t readStatus, std::int64_t created, const std::string& extInfo = {}) {
        return *server().addMessage({.loginName = "demo", .source = source, .title = title, .content = content,
                                     .extInfo = extInfo, .readStatus = readStatus, .created = created});
    }
    // Needs at least one message of this category at the service: with none, the wait runs out and
    // the test is marked failed, though the screen is still returned.
    std::shared_ptr<MessageSortViewController> openCategory(std::int64_t type) {
        auto screen = MessageSortViewController::initMessageSortView(type);
        navigation_->pushViewController(screen, false);
        EXPECT_TRUE(waitFor([&] { return rows(*screen) > 0; }));
        return screen;
    }
    // Gives 0 while the table is missing or has no section yet, so it can be polled from the
    // moment the screen is pushed.
    static std::int64_t rows(MessageSortViewController& screen) {
        const auto table = screen.dataTableView();
        return table && table->numberOfSections() > 0 ? table->numberOfRowsInSection(0) : 0;
    }
};

// The two sources treat previews differently by their read state. Source 1 has an unread message,
// so its older read one is not used although it has text; source 2 has none unread, so its newest
// read one (300, not 200) gives the preview.
TEST_F(MessageScreensTest, TheCentreShowsUnreadMarksAndPreviewsAndOpensACategory) {
    addMessage(1, "春节活动", "   \n", 1, 300);                 // blank: no preview from it
    addMessage(1, "元宵活动", "元宵节抽奖开始了", 2, 200);
    addMessage(2, "照片分享", "张三分享了照片给你", 2, 300);
    addMessage(2, "文件分享", "李四分享了文件给你", 2, 200);     // all read: the first previews
    addMessage(4, "群消息", "王五申请加入群", 1, 100);
    auto centre = MessageViewController::initMessageView();
    navigation_->pushViewController(centre, false);
    // Waiting for texts and visible marks together proves that the replies have arrived. The
    // hidden share mark checked below could otherwise be met before anything was loaded.
    ASSERT_TRUE(waitFor([&] {
        return centre->shareContent->text() == "张三分享了照片给你" && centre->groupContent->text() == "王五申请加入群" &&
               !centre->groupIsReadImg->isHidden() && !centre->activieyIsReadImg->isHidden();
    }));
    EXPECT_EQ(centre->title(), "消息中心");
    EXPECT_EQ(centre->activityContent->text(), "暂无活动消息");   // the unread one is blank
    EXPECT_TRUE(centre->shareIsReadImg->isHidden());
    keepRender("message_centre.png");

    // The row's view tag equals the category it opens, here 2 for shares.
    ui.tap(*centre->view()->viewWithTag(2));
    std::shared_ptr<MessageSortViewController> category;
    // The assignment inside the condition keeps the cast result, so the screen found by the last
    // poll is the one used afterwards.
    ASSERT_TRUE(waitFor([&] {
        return (category = std::dynamic_pointer_cast<MessageSortViewController>(navigation_->topViewController())) != nullptr;
    }));
    EXPECT_EQ(category->msgType, 2);
}

TEST_F(MessageScreensTest, ACategoryListsItsMessagesAndReadsThemOneByOne) {
    // The id is kept for asking the service later; created 300 against 200 puts this message in
    // row 0.
    const auto unread = addMessage(4, "群空间动态", "王五申请加入群“家庭相册”，请尽快审核。申请理由：我是家里的老三，想看看照片", 1, 300);
    addMessage(4, "群空间动态", "赵六上传了12张照片", 2, 200);
    auto screen = openCategory(4);
    EXPECT_EQ(screen->title(), "群空间消息");
    EXPECT_EQ(rows(*screen), 2);
    const auto table = screen->dataTableView();
    const auto first = std::dynamic_pointer_cast<NewMessageListCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->messageIsReadImg->isHidden());
    EXPECT_TRUE(first->msgRightImage->isHidden());   // group rows open nothing
    keepRender("message_category.png");

    // A group message only changes to read.
    ui.tap(*first);
    // Both ends are awaited: the service must hold the message as read, and the cell already on
    // screen must lose its mark without being fetched again.
    ASSERT_TRUE(waitFor([&] { return server().messageReadStatus(unread) == 2 && first->messageIsReadImg->isHidden(); }));
    EXPECT_EQ(navigation_->topViewController(), screen);
}

TEST_F(MessageScreensTest, TitlesAndTheRowHeightFollowTheRules) {
    struct Case {
        std::int64_t type;
        const char* title;
    };
    // Type 7 has no title of its own and gets the group title, as type 3 does. The screens are not
    // pushed, so the title depends on the type alone.
    for (const Case& c : {Case{1, "营销活动消息"}, Case{2, "分享消息"}, Case{3, "群空间消息"}, Case{7, "群空间消息"}})
        EXPECT_EQ(MessageSortViewController::initMessageSortView(c.type)->getTitleName(), c.title) << c.type;

    MessageListItemWorker worker;
    // Fills in nothing but the content, so the heights compared below differ through the text
    // alone.
    const auto row = [](const std::string& content) {
        auto data = std::make_shared<MessageListItemWorkerData>();
        data->message = std::make_shared<UserMessage>();
        data->message->content = content;
        return data;
    };
    const double one = worker.heightForItemData(row("一行"));
    EXPECT_EQ(one, 66);
    const std::string longText(400, 'x');
    // The content has 400 + 1 + 400 = 801 characters, far more than four lines can hold, so the
    // limit must take effect.
    const double capped = worker.heightForItemData(row(longText + " " + longText));
    EXPECT_GT(capped, one);
    // With a line height of 20, for example, the bound would be 65 + 80 - 18 + 1 = 128; the 0.01
    // absorbs floating-point rounding.
    EXPECT_LE(capped, 65 + 4 * worker.contentFont.lineHeight() - 18 + 1 + 0.01);   // four lines at most
    EXPECT_EQ(messageIconForSource(5), "");
}

TEST_F(MessageScreensTest, MarkAllReadThatFailsShowsTheErrorAndDoesNotReload) {
    addMessage(1, "活动一", "内容一", 1, 100);
    auto screen = openCategory(1);
    // Counted after the category has its rows, so the first load is included and any later query
    // shows as a difference.
    const auto queries = requests("/queryUserMessage.action").size();
    // Fails exactly one update request with status 500; requests after it are answered normally.
    server().failNextRequests("/updateMessageInfo.action", 1, "InternalError", 500);
    ui.tap("全部已读");
    ASSERT_TRUE(waitFor([&] { return ui.findByText("设置已读出错") != nullptr; }));
    // Gives a reload set off by the failed answer time to send its query. Without this pause the
    // count below could match simply because it was read too early.
    advanceAndRun(0.5);
    EXPECT_EQ(requests("/queryUserMessage.action").size(), queries);
    EXPECT_EQ(screen->typeTips->haveTips(), false);   // the cached page is read all the same
}

TEST_F(MessageScreensTest, MessagesOpenTheirPagesAndShares) {
    addMessage(1, "活动", "无地址的活动", 1, 300);
    auto marketing = openCategory(1);
    // The row is found by the message's content, so each content in this test has to be unique on
    // the screen.
    ui.tap("无地址的活动");
    ASSERT_TRUE(waitFor([&] { return marketing->webView != nullptr; }));
    // The message carries no address of its own, yet a page opens: its URL must hold both a
    // redirectUrl parameter and the word market.
    EXPECT_NE(marketing->webView->currentUrl().find("redirectUrl="), std::string::npos);
    EXPECT_NE(marketing->webView->currentUrl().find("market"), std::string::npos);
    // Returns to the root without animation, so the second category is pushed onto a plain stack.
    navigation_->popToRootViewController(false);

    // The extInfo is deliberately broken JSON. Tapping the row must still lead to the share screen
    // instead of doing nothing.
    addMessage(2, "坏分享", "extInfo 读不出", 1, 300, "{not json");
    auto shares = openCategory(2);
    ui.tap("extInfo 读不出");
    EXPECT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MyShareViewController>(navigation_->topViewController()) != nullptr; }));
}

TEST_F(MessageScreensTest, AButtonsRedPointIsOneViewShownAndHidden) {
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect(100, 200, 80, 60));
    button->setTitle("消息");
    button->setTitleColor(platform::Color::black());
    root_->view()->addSubview(button);
    // The button may already have subviews for its title, so the test compares with this number
    // and not with 0.
    const auto before = button->subviews().size();
    // On, off, on: a version that added a fresh point at each showing would end with before + 2
    // subviews.
    setShowTips(*button, true);
    setShowTips(*button, false);
    EXPECT_FALSE(showTips(*button));
    setShowTips(*button, true);
    EXPECT_TRUE(showTips(*button));
    EXPECT_EQ(button->subviews().size(), before + 1);
    const auto point = button->viewWithTag(kButtonTipsTag);
    ASSERT_TRUE(point);
    // The frame is in the button's own coordinates: in an 80 by 60 button the point covers x 50 to
    // 62 and y 10 to 22, wherever the button itself lies.
    EXPECT_EQ(point->frame(), platform::Rect(50, 10, 12, 12));
    // The point lies on top of the button, so it must not take the touches meant for it.
    EXPECT_FALSE(point->isUserInteractionEnabled());
    keepRender("button_red_point.png");
}

// Where the dark and the red ink of a drawn view lie.
struct Ink {
    int dark = 0, red = 0;
    // y grows downwards, so lowestY is the largest y with ink. The start values lie outside any
    // picture, so the first inked pixel replaces both; without ink they stay as they are.
    double lowestY = -1, highestY = 1e9;
};
// Draws the view's layer at scale 1, so one pixel is one point and the rows found can be compared
// directly with the view's bounds.
Ink inkOf(platform::ui::View& view) {
    const auto size = view.bounds().size;
    platform::GraphicsContext context(size, 1);
    platform::ui::renderLayerInContext(*view.layer(), context);
    const platform::Image image = context.makeImage();
    Ink ink;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const platform::Color c = image.pixelColor(x, y);
            // Skips the background and the faint edge pixels of smoothed glyphs, which would blur
            // the counts and the extremes.
            if (c.alpha < 0.6) continue;
            // A pixel cannot be both, as red needs a red part above 0.8 and dark one below 0.3.
            // Colours in between are not counted.
            const bool red = c.red > 0.8 && c.green < 0.3 && c.blue < 0.3;
            const bool dark = c.red < 0.3 && c.green < 0.3 && c.blue < 0.3;
            if (!red && !dark) continue;
            (red ? ink.red : ink.dark) += 1;
            ink.lowestY = std::max<double>(ink.lowestY, y);
            ink.highestY = std::min<double>(ink.highestY, y);
        }
    return ink;
}

TEST(MessageBlocksTest, TheTextViewDrawsItsWholeAttributedTextTopDownInItsBounds) {
    auto view = std::make_shared<MeCoreTextUIView>(platform::Rect(0, 0, 160, 80));
    EXPECT_EQ(inkOf(*view).dark + inkOf(*view).red, 0);   // nothing to draw yet

    // Clears the pending redraw first, so that needsDisplay below can only come from setting the
    // text.
    view->layer()->markDisplayed();
    // Long enough to wrap: the second line must be drawn below the first, not cut or mirrored.
    platform::AttributedText text{"邀请好友 得空间 Invite friends and both of you get more space", {}};
    // Just the beginning gets a red run. Counting both inks then shows that the run's colour is
    // applied and does not spread over the rest.
    text.runs.push_back({0, 4, std::nullopt, platform::Color::rgb(255, 0, 0), false});
    view->setTextWithAttributedString(text);
    EXPECT_TRUE(view->layer()->needsDisplay());
    ASSERT_TRUE(view->content());
    EXPECT_EQ(view->content()->text, text.text);

    const Ink ink = inkOf(*view);
    EXPECT_GT(ink.red, 20);
    EXPECT_GT(ink.dark, 20);
    EXPECT_LT(ink.highestY, 8) << "the first line starts at the top";
    EXPECT_GT(ink.lowestY, 30) << "the text wraps onto further lines";
    EXPECT_LT(ink.lowestY, 80);
}

TEST(MessageBlocksTest, TheDayHeaderWorkerShowsThePhotoGridHeaderAsItLoads) {
    MessageListHeaderItemWorker worker;
    const auto view = worker.newHeaderItemView(0);
    const auto header = std::dynamic_pointer_cast<DateImageListHeaderView>(view);
    ASSERT_TRUE(header);
    ASSERT_TRUE(header->firstDateLabel);
    // Remembers the text the new header starts with, because updating it with data is expected to
    // leave this label alone.
    const auto loaded = header->firstDateLabel->text();
    auto data = std::make_shared<DateImageListHeaderItemWorkerData>();
    // The data carries a block on purpose: the check below shows that the worker does not hand it
    // to the header.
    data->selectDateBlock = [](const std::string&) {};
    worker.updateHeaderItem(view, data);
    EXPECT_EQ(header->firstDateLabel->text(), loaded);
    EXPECT_FALSE(header->selectDateBlock);
    EXPECT_EQ(worker.heightForItemData(data), DateImageListHeaderView::headerViewHeight());
    // This worker makes headers only, so asking it for an item view gives null.
    EXPECT_EQ(worker.newItemView({0, 0}), nullptr);
}

}  // namespace
}  // namespace msgtest
