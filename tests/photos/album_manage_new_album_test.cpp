// The create-album screen: showing it pushed or presented, the name checks before any request,
// the service's refusals and the album handed back once.
#include "album_manage_fixture.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/albums/NewAlbumViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/text_field.h"

namespace albummanage {
namespace {

// The create-album screen is opened through NewAlbum::newFolder, and whatever it hands back is
// collected in handed_. Typing, pasting and setText feed the name field, and the confirm button
// then either stops at a local check or sends a request to the emulated service. Local refusals
// must leave the request log empty, service refusals must leave the screen open, and success must
// close it and hand over one album. Cancelling a presented screen also answers, with a null album.
constexpr const char* kCreatePath = "/photo/createAlbum.action";

class AlbumManageNewAlbumTest : public AlbumManageTest {
protected:
    // Pushes the screen; the handed-back albums are collected.
    std::shared_ptr<NewAlbumViewController> push() {
        // A navigation controller passed here gets the screen pushed onto it. The last test passes
        // a plain controller instead and gets the screen presented in a navigation of its own.
        NewAlbum::newFolder({.viewController = navigation_, .parentFolderObject = nullptr},
                            [this](std::shared_ptr<CARespAlbumInfo> album) { handed_.push_back(album); });
        advanceAndRun(1);
        return std::dynamic_pointer_cast<NewAlbumViewController>(navigation_->topViewController());
    }
    // The screen exposes the label as a weak pointer, so this is valid only while its view still
    // holds the label.
    std::string counter(const NewAlbumViewController& screen) { return screen.countLabel.lock()->text(); }

    // Null answers are stored too, so the size is the number of callback calls and not the number
    // of albums.
    std::vector<std::shared_ptr<CARespAlbumInfo>> handed_;
};

TEST_F(AlbumManageNewAlbumTest, NameChecksRunBeforeAnyRequestAndTheAlbumIsHandedBackOnce) {
    const auto screen = push();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "新建相册");
    EXPECT_EQ(screen->folderName->placeholder(), "新建相册");
    EXPECT_TRUE(screen->folderImageView.lock()->isHidden());

    // A typed trailing apostrophe goes with the toast; one pasted inside a longer text stays.
    ui_.typeText("相册名", "a'");
    EXPECT_EQ(screen->folderName->text(), "a");
    EXPECT_TRUE(ui_.findByText("含有敏感字符，请重新命名"));
    // Lets the first toast go, so that the same text found below belongs to the second apostrophe.
    advanceAndRun(2);
    // Pasting after "a" gives "a'b", which does not end in an apostrophe and is kept. The next
    // typed one makes "a'b'" and only that last character is removed, leaving 3 units.
    ui_.paste("'b");
    ui_.typeText("'");
    EXPECT_EQ(screen->folderName->text(), "a'b");
    EXPECT_TRUE(ui_.findByText("含有敏感字符，请重新命名"));
    EXPECT_EQ(counter(*screen), "3/20");

    // A blank name is refused with the cursor back after the toast.
    screen->folderName->setText("   ");
    ui_.tap("确定");
    EXPECT_TRUE(ui_.findByText("相册名不能为空"));
    // The field gives up the focus while the toast is up and takes it back afterwards, hence the
    // three seconds before the second check.
    EXPECT_FALSE(screen->folderName->isFirstResponder());
    advanceAndRun(3);
    EXPECT_TRUE(screen->folderName->isFirstResponder());
    settle();
    EXPECT_TRUE(logged(kCreatePath).empty());

    // A name with blanks around it is sent as typed.
    screen->folderName->setText(" Summer ");
    ui_.tap("确定");
    ASSERT_TRUE(waitFor([&] { return !handed_.empty(); }));
    // Runs on after the first answer, so that a second callback would show up in the size check
    // below.
    advanceAndRun(1);
    ASSERT_EQ(handed_.size(), 1u);
    ASSERT_TRUE(handed_.front());
    EXPECT_EQ(handed_.front()->name, " Summer ");
    EXPECT_EQ(logged(kCreatePath).at(0).param("name"), " Summer ");
    EXPECT_EQ(navigation_->viewControllers().size(), 1u);
    // The new album must also be in the manager's cached list, under the same id as the one handed
    // back.
    const auto cached = PhotoAlbumManager::getCachedAlbumList();
    ASSERT_TRUE(cached && cached->size() == 1u);
    EXPECT_EQ(cached->front()->albumId, handed_.front()->albumId);
}

TEST_F(AlbumManageNewAlbumTest, ALongNameIsCutTo20UnitsAndTheKeyboardCloses) {
    const auto screen = push();
    ASSERT_TRUE(screen);
    ui_.typeText("相册名", "0123456789012345678");
    EXPECT_EQ(counter(*screen), "19/20");
    // An emoji is two units: the 21st cuts the text back to 20.
    ui_.typeText("😀");
    // 19 digits plus the emoji make 21 units. A cut at 20 would fall inside the emoji's pair, so
    // the whole emoji goes and 19 remain.
    EXPECT_EQ(screen->folderName->text(), "0123456789012345678");
    EXPECT_FALSE(screen->folderName->isFirstResponder());
    EXPECT_EQ(counter(*screen), "19/20");
    // The field lost the focus above, so it is addressed by its placeholder again; one more letter
    // fits exactly at 20.
    ui_.typeText("相册名", "x");
    EXPECT_EQ(counter(*screen), "20/20");
    // Deleting everything: counter 0, no character check.
    screen->folderName->setText("");
    // The counter is refreshed by a direct call here, as the text was set by code and not typed.
    screen->updateCountLabel();
    EXPECT_EQ(counter(*screen), "0/20");
}

TEST_F(AlbumManageNewAlbumTest, ServiceRefusalsKeepTheScreenWithTheTextAsTyped) {
    addAlbum("Taken");
    const auto screen = push();
    ASSERT_TRUE(screen);
    ui_.typeText("相册名", "Taken");
    ui_.tap("确定");
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("相册名称已存在") != nullptr; }));
    EXPECT_EQ(navigation_->topViewController(), screen);
    EXPECT_EQ(screen->folderName->text(), "Taken");
    // The button has to be usable again after a refusal, or the user could not send another name.
    EXPECT_TRUE(screen->btnOK->isEnabled());
    EXPECT_FALSE(screen->isWaitProgressShown());

    // Two content refusals: one tip.
    emulator().failNextRequests(kCreatePath, 2, "TextAuditErrorCode");
    screen->folderName->setText("Bad word");
    for (int i = 0; i < 2; ++i) {
        // The log size is taken before each click. Without it the wait could end on the request of
        // the round before.
        const auto before = logged(kCreatePath).size();
        screen->OKClicked();   // the tip's mask covers the button the second time
        ASSERT_TRUE(waitFor([&] { return logged(kCreatePath).size() > before && screen->btnOK->isEnabled(); }));
    }
    // Two refusals in a row must leave a single tip, and one tap on its button must remove it.
    EXPECT_EQ(shown("输入敏感词啦，请更换"), 1u);
    EXPECT_TRUE(ui_.findByText("知道了"));
    ui_.tap("知道了");
    advanceAndRun(1);
    EXPECT_EQ(shown("输入敏感词啦，请更换"), 0u);

    emulator().failNextRequests(kCreatePath, 1, "PhotoCreateAlbumFailed");
    ui_.tap("确定");
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("创建相册失败，请稍后重试") != nullptr; }));
    EXPECT_EQ(navigation_->topViewController(), screen);
    // None of the refusals in this test reached the callback.
    EXPECT_TRUE(handed_.empty());
}

TEST_F(AlbumManageNewAlbumTest, PresentedInItsOwnNavigationCancelHandsBackNothingOnce) {
    NewAlbum::newFolder({.viewController = root_, .parentFolderObject = nullptr},
                        [this](std::shared_ptr<CARespAlbumInfo> album) { handed_.push_back(album); });
    advanceAndRun(1);
    const auto presented = std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation_->presentedViewController());
    ASSERT_TRUE(presented);
    ASSERT_EQ(presented->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<NewAlbumViewController>(presented->topViewController()));
    EXPECT_EQ(presented->navigationBar()->tintColor(), Util::colorFromHexRGB("3b8fe5"));

    ui_.tap("取消");
    advanceAndRun(1);
    EXPECT_FALSE(navigation_->presentedViewController());
    // One entry holding null means that the callback ran once without an album, which an empty
    // vector would not tell from no answer at all.
    ASSERT_EQ(handed_.size(), 1u);
    EXPECT_FALSE(handed_.front());
    settle();
    EXPECT_TRUE(logged(kCreatePath).empty());
}

}  // namespace
}  // namespace albummanage
