// The new-folder screen, pushed on a navigation controller or presented in its own.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/screens/NewFolderViewController.h"
#include "files/screens/oper_screens_support.h"
#include "platform/ui/text_field.h"
#include "shell/base/ToastLayerViewController.h"

namespace {

constexpr const char* kCreatePath = "/createFolder.action";

// Parameterised on the base so that the same helpers run on phone and tablet. As the base depends
// on a template parameter, inherited members have to be reached through this-> inside the class.
template <class Base>
class NewFolderFixture : public operscreens::ScreensFixture<Base> {
protected:
    void SetUp() override {
        operscreens::ScreensFixture<Base>::SetUp();
        parent = std::make_shared<CARespFile>();
        parent->fileId = this->ensureFolder("NewFolderParent");
    }

    // Runs even when an assertion ended a test between holding and releasing, so no request is
    // left waiting. Holding is switched off before the release, so that a request arriving in
    // between is not held again.
    void TearDown() override {
        this->server().holdAnswers(kCreatePath, false);
        this->server().releaseHeldRequests();
        operscreens::ScreensFixture<Base>::TearDown();
    }

    // Opens the screen on the fixture's navigation controller (or, with nil, in its own).
    void openScreen(bool onNavigation = true) {
        auto param = std::make_shared<NewFolderParam>();
        if (onNavigation) param->viewController = this->navigation;
        param->parentFolderObject = parent;
        // Every call of the block adds an entry: a folder when one was created, null when the
        // screen was cancelled. The size of results thus counts the calls, which is how the tests
        // detect a missing or repeated one.
        NewFolder::newFolder(param, [this](std::shared_ptr<CARespFile> folder) { results.push_back(std::move(folder)); });
        this->ui.advance(0.5);
        screen = topScreen();
        ASSERT_TRUE(screen);
    }

    // A presented navigation controller takes precedence over the pushed stack, so both ways of
    // opening are covered. The result is null when the top screen is of another type, which is how
    // a closed screen appears.
    std::shared_ptr<NewFolderViewController> topScreen() const {
        auto top = this->navigation->topViewController();
        if (const auto presented = this->navigation->presentedViewController())
            if (const auto own = std::dynamic_pointer_cast<platform::ui::NavigationController>(presented))
                top = own->topViewController();
        return std::dynamic_pointer_cast<NewFolderViewController>(top);
    }

    void typeName(const std::string& name) {
        // Cleared first, so the name is the typed text alone and not an addition to what the field
        // held.
        screen->folderName->setText("");
        this->ui.typeText(*screen->folderName, name);
    }

    std::shared_ptr<CARespFile> parent;
    std::shared_ptr<NewFolderViewController> screen;
    std::vector<std::shared_ptr<CARespFile>> results;
};

using NewFolderTest = NewFolderFixture<browsertest::BrowserTest>;
using TabletNewFolderTest = NewFolderFixture<browsertest::TabletBrowserTest>;

TEST_F(NewFolderTest, ABlankNameIsRefusedWithoutARequest) {
    openScreen();
    EXPECT_EQ(screen->title(), "新建文件夹");
    EXPECT_TRUE(screen->folderName->isFirstResponder());
    // Rendered: the white framed input on the grey screen, with both bar buttons.
    const auto frame = screen->contentView->convertRectToView(screen->contentView->bounds(), window.get());
    EXPECT_TRUE(operscreens::sameColor(operscreens::screenColorAt(ui, {frame.x() + 4, frame.midY()}),
                                       platform::Color::white()));
    EXPECT_TRUE(operscreens::sameColor(operscreens::screenColorAt(ui, {frame.x() + 4, frame.maxY() + 20}),
                                       platform::Color::rgb(242, 242, 242)));
    EXPECT_TRUE(ui.findByText("确定"));
    EXPECT_TRUE(ui.findByText("取消"));
    // Three spaces count as blank, although spaces around a real name are sent unchanged, as the
    // next test shows.
    typeName("   ");
    ui.tap("确定");
    EXPECT_TRUE(ui.findByText("文件夹名不能为空"));
    EXPECT_FALSE(screen->folderName->isFirstResponder());
    // Long enough for the message to pass; the field gives up the keyboard while it shows and
    // takes it back afterwards.
    ui.advance(2.5);
    EXPECT_TRUE(screen->folderName->isFirstResponder());
    settle();
    EXPECT_EQ(server().requestCount(kCreatePath), 0);
    EXPECT_EQ(topScreen(), screen);
    EXPECT_TRUE(results.empty());
}

TEST_F(NewFolderTest, ACreatedFolderReachesTheBlockOnceWithTheSignedInUserAsCreator) {
    openScreen();
    typeName(" Spaced name ");
    ui.tap("确定");
    settle();
    ui.advance(0.5);
    EXPECT_EQ(server().requestCount(kCreatePath), 1);
    EXPECT_EQ(operscreens::lastParam(server(), kCreatePath, "folderName"), " Spaced name ");
    EXPECT_EQ(operscreens::lastParam(server(), kCreatePath, "parentFolderId"), std::to_string(parent->fileId));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    EXPECT_GT(results[0]->fileId, 0);
    ASSERT_TRUE(results[0]->creator);
    EXPECT_EQ(results[0]->creator->userAccount, browsertest::kLogin);
    // Closed, and not told again as it disappears.
    EXPECT_NE(navigation->topViewController(), screen);
    // Gives the closing screen time to finish disappearing, when a second call of the block could
    // otherwise come.
    ui.advance(1);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(NewFolderTest, AServerRefusalToastsAndTheScreenStaysUntilCancelled) {
    openScreen();
    // The refusal is set up for one request and the hold then delays its delivery, so the waiting
    // state can be examined before the failure arrives.
    server().failNextRequests(kCreatePath, 1, "InternalError", 500);
    // Held while the screen waits for it: the button is off until the refusal arrives.
    server().holdAnswers(kCreatePath, true);
    typeName("Refused");
    ui.tap("确定");
    // Once the service holds the request, the screen is certainly still waiting. Without this the
    // answer might arrive before the button is looked at.
    ASSERT_TRUE(operscreens::waitHeld(server(), kCreatePath));
    EXPECT_FALSE(screen->btnOK->isEnabled());
    server().holdAnswers(kCreatePath, false);
    server().releaseHeldRequests();
    settle();
    ui.advance(0.1);
    EXPECT_TRUE(ui.findByText("创建文件夹失败，请稍后重试"));
    EXPECT_EQ(topScreen(), screen);
    EXPECT_TRUE(screen->btnOK->isEnabled());
    EXPECT_FALSE(screen->folder);
    EXPECT_TRUE(results.empty());
    // The toast is gone after its second (and its fades).
    ui.advance(1.5);
    EXPECT_FALSE(ui.findByText("创建文件夹失败，请稍后重试"));

    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_NE(navigation->topViewController(), screen);
    // The refusal itself did not call the block; this single null entry comes from the cancel.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
}

TEST_F(NewFolderTest, ANameInUseIsSaidAndStaysInTheFieldForTheNextTry) {
    openScreen();
    // As the service answers a name the folder already holds.
    server().failNextRequests(kCreatePath, 1, "FileAlreadyExists");
    typeName("Taken");
    ui.tap("确定");
    settle();
    // Kept short so that the message is still up when it is looked for.
    ui.advance(0.1);
    EXPECT_TRUE(ui.findByText("已存在同名文件夹"));
    EXPECT_FALSE(ui.findByText("创建文件夹失败，请稍后重试"));
    EXPECT_EQ(screen->folderName->text(), "Taken");
    EXPECT_EQ(topScreen(), screen);
    // Once the reason has been read the field takes the keyboard again.
    ui.advance(CloudToast::getDefaultToastDuration() + 0.5);
    EXPECT_TRUE(screen->folderName->isFirstResponder());
    EXPECT_TRUE(results.empty());
}

TEST_F(NewFolderTest, CancelWhileSendingKeepsTheScreenAndASecondCancelClosesIt) {
    openScreen();
    server().holdAnswers(kCreatePath, true);
    typeName("Held");
    ui.tap("确定");
    ASSERT_TRUE(operscreens::waitHeld(server(), kCreatePath));
    // With a request under way, cancel drops the request and not the screen: task is cleared and
    // the button is enabled again.
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_EQ(topScreen(), screen);
    EXPECT_TRUE(screen->btnOK->isEnabled());
    EXPECT_FALSE(screen->task);
    // Lets the answer of the cancelled request go out late, to show that it neither closes the
    // screen nor reaches the block.
    server().holdAnswers(kCreatePath, false);
    server().releaseHeldRequests();
    settle();
    ui.advance(0.5);
    // The cancelled request's answer changes nothing.
    EXPECT_EQ(topScreen(), screen);
    EXPECT_TRUE(results.empty());

    // No task is pending now, so the same button closes the screen and reports null.
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_NE(navigation->topViewController(), screen);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
}

TEST_F(TabletNewFolderTest, PresentedInItsOwnNavigationItClosesByDismissingIt) {
    openScreen(false);
    EXPECT_TRUE(navigation->presentedViewController());
    typeName("Presented");
    ui.tap("确定");
    settle();
    ui.advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->fileName, "Presented");

    // A second opening in the same test adds to the same results, so its null entry is at index 1,
    // after the created folder.
    openScreen(false);
    ui.tap("取消");
    ui.advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1]);
}

}  // namespace
