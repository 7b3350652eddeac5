// The target-album screen: the chooser and the chosen album's photos talking to it, moving with
// its refusals and failures, adding with the ids that count, and creating an album from it.
#include "album_manage_fixture.h"

#include <algorithm>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/albums/AddToAlbumViewController.h"
#include "photos/albums/NewAlbumViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

namespace albummanage {
namespace {

// Two target-album screens, one that moves photos and one that adds them, run against an emulated
// photo service. A test seeds photos and albums, presents a screen with a file list, picks a
// target through the chooser or with setupToAlbumId, and triggers addToAlbum. The outcome is read
// from the texts on screen, the navigation stacks, the request log and, for moves, the callback
// entries collected in moved_. The target has to be set before addToAlbum, and the chooser's
// albums have to be loaded before one of them can be picked.
constexpr const char* kMovePath = "/photo/moveAlbumFile.action";
constexpr const char* kMoveAddPath = "/photo/addFileToAlbum.action";

class AlbumManageMoveTest : public AlbumManageTest {
protected:
    // Presents the screen and waits for the chooser's albums.
    template <class Screen>
    std::shared_ptr<Screen> present(std::int64_t fromAlbumId, std::vector<std::shared_ptr<CARespFile>> files,
                                    std::size_t albums) {
        // The source album and the files are set before presenting, since the tests read the add
        // button's count, such as 添加(3) for three entries, as soon as this helper returns.
        auto screen = std::make_shared<Screen>();
        screen->fromAlbumId = fromAlbumId;
        screen->fileList = std::move(files);
        // Only the sizes and the error code are kept. A null error is stored as 0, so code 0 in an
        // entry means the move succeeded.
        screen->moveToAlbumCallback = [this](auto haveTime, auto noTime, auto error) {
            moved_.push_back({haveTime.size(), noTime.size(), error ? error->code : 0});
        };
        navigation_->presentViewController(screen, false);
        advanceAndRun(0);
        // The match is exact and counts the source album too, so Source plus Target needs 2. It is
        // an EXPECT because a fatal assertion can't be used in a function that returns a value.
        EXPECT_TRUE(waitFor([&] { return screen->chooser()->dataListSource.size() == albums; }));
        return screen;
    }
    // Returns the chooser's own record for the id, so a test selects the same object a tap on the
    // row would stand for. Entries that are not albums are skipped, and an id that is not listed
    // gives null.
    std::shared_ptr<CARespAlbumInfo> listed(AddToAlbumViewController& screen, std::int64_t albumId) {
        for (const auto& entry : screen.chooser()->dataListSource)
            if (const auto album = std::dynamic_pointer_cast<CARespAlbumInfo>(entry); album && album->albumId == albumId)
                return album;
        return nullptr;
    }
    // The record carries nothing but its id. Passing 0 makes a photo without a usable id, which
    // the adding test relies on.
    static std::shared_ptr<CARespFile> photo(std::int64_t fileId) {
        auto file = std::make_shared<CARespPhotoFile>();
        file->fileId = fileId;
        return file;
    }
    // A missing view counts as not shown, so EXPECT_FALSE also passes for a button that was never
    // created.
    static bool shows(const std::shared_ptr<platform::ui::View>& view) { return view && !view->isHidden(); }

    struct Moved {
        std::size_t haveTime, noTime;
        std::int64_t code;
    };
    // One entry per callback call. An empty vector therefore means the callback has not run, which
    // is how a failed move is told from a finished one.
    std::vector<Moved> moved_;
};

TEST_F(AlbumManageMoveTest, TheSourceAlbumIsRefusedAndTheChosenOneTakesThePhotos) {
    // The album gets two photos but only the first is handed to the screen. The request must then
    // name that one id, which shows that the move follows fileList and not the album's content.
    const auto first = addPhoto("a.jpg", at(2021, 1, 2));
    const auto second = addPhoto("b.jpg", at(2021, 1, 3));
    const auto source = addAlbum("Source", {first, second});
    const auto target = addAlbum("Target");
    const auto screen = present<AddToAlbumViewController>(source, {photo(first)}, 2);
    EXPECT_EQ(screen->tipLabel->text(), "请选择相册或者新建相册");
    EXPECT_TRUE(shows(screen->createAlbumBtn));
    EXPECT_FALSE(shows(screen->addToAlbumBtn));
    EXPECT_EQ(screen->addToAlbumBtn->title(), "添加(1)");
    // -1 is the value of toAlbumId while no target is chosen; the refusal and the way back are
    // both checked against it.
    EXPECT_EQ(screen->toAlbumId, -1);

    screen->chooser()->didSelectedAlbum(listed(*screen, source));
    EXPECT_TRUE(ui_.findByText("不能移动到原相册"));
    EXPECT_EQ(screen->toAlbumId, -1);
    // The refusal happens before any navigation: the chooser is still the only controller in the
    // inner stack.
    EXPECT_EQ(screen->listNavigationController->viewControllers().size(), 1u);

    // The album's photos screen announces the target; going back resets it.
    screen->chooser()->didSelectedAlbum(listed(*screen, target));
    advanceAndRun(1);
    // Fatal, because the back tap below only makes sense when the photos screen has been pushed.
    ASSERT_EQ(screen->listNavigationController->viewControllers().size(), 2u);
    EXPECT_EQ(screen->tipLabel->text(), "添加到：云相册/相册/Target");
    EXPECT_FALSE(shows(screen->createAlbumBtn));
    EXPECT_TRUE(shows(screen->addToAlbumBtn));
    EXPECT_EQ(screen->toAlbumId, target);
    ui_.tap("返回");
    advanceAndRun(1);
    EXPECT_EQ(screen->toAlbumId, -1);
    EXPECT_EQ(screen->tipLabel->text(), "请选择相册或者新建相册");
    EXPECT_FALSE(shows(screen->addToAlbumBtn));

    // The target is chosen a second time because going back cleared it.
    screen->chooser()->didSelectedAlbum(listed(*screen, target));
    advanceAndRun(1);
    ui_.tap(*screen->addToAlbumBtn);
    ASSERT_TRUE(waitFor([&] { return !moved_.empty(); }));
    EXPECT_TRUE(ui_.findByText("移动到相册成功"));
    // Exactly one request, so neither the refused choice nor the first visit to the target sent
    // anything.
    ASSERT_EQ(logged(kMovePath).size(), 1u);
    EXPECT_EQ(logged(kMovePath).at(0).param("phFileIdList"), std::to_string(first));
    EXPECT_EQ(moved_.at(0).code, 0);
    // The screen is still closing when the callback runs, so time has to pass before its absence
    // is checked.
    advanceAndRun(1);
    EXPECT_FALSE(navigation_->presentedViewController());
}

TEST_F(AlbumManageMoveTest, TooManyPhotosSendNothingAndAFailedMoveStays) {
    const auto kept = addPhoto("a.jpg", at(2021, 1, 2));
    const auto source = addAlbum("Source", {kept});
    const auto target = addAlbum("Target");
    std::vector<std::shared_ptr<CARespFile>> many;
    // 201 is one above the limit of 200. The ids are made up, which does no harm because this list
    // must never be sent.
    for (int i = 1; i <= 201; ++i) many.push_back(photo(i));
    const auto screen = present<AddToAlbumViewController>(source, many, 2);
    EXPECT_EQ(screen->addToAlbumBtn->title(), "添加(201)");
    // Sets the target directly, without going through the chooser, and reports whether it was
    // accepted.
    ASSERT_TRUE(screen->setupToAlbumId(target));
    screen->addToAlbum();
    EXPECT_TRUE(ui_.findByText("单次最多只能移动200张照片哦~"));
    // Gives a request sent by mistake time to reach the log; a count of 0 read at once would prove
    // little.
    settle();
    EXPECT_EQ(emulator().requestCount(kMovePath), 0);

    // The same screen is reused with one real photo. The target set above stays in place, so only
    // the list has to change.
    screen->fileList = {photo(kept)};
    emulator().failNextRequests(kMovePath, 1, "Error");
    screen->addToAlbum();
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("移动到相册失败") != nullptr; }));
    advanceAndRun(1);
    // A failed move does not call the callback, and the screen stays open with its progress gone
    // so that the user can try again.
    EXPECT_TRUE(moved_.empty());
    EXPECT_EQ(navigation_->presentedViewController(), screen);
    EXPECT_FALSE(screen->isWaitProgressShown());
}

TEST_F(AlbumManageMoveTest, AddingSendsOnlyPhotosWithIdsAndClosesEitherWay) {
    const auto first = addPhoto("a.jpg", at(2021, 1, 2));
    const auto second = addPhoto("b.jpg", at(2021, 1, 3));
    const auto target = addAlbum("Target");
    // The button counts entries while the request counts ids: three entries give 添加(3), but the
    // photo with id 0 is left out and two ids are sent.
    const auto screen = present<AddPhotoToAlbumViewController>(0, {photo(first), photo(0), photo(second)}, 1);
    EXPECT_EQ(screen->addToAlbumBtn->title(), "添加(3)");
    ASSERT_TRUE(screen->setupToAlbumId(target));
    screen->addToAlbum();
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("添加至相册成功") != nullptr; }));
    const auto sent = logged(kMoveAddPath);
    ASSERT_EQ(sent.size(), 1u);
    // The ids are joined with a semicolon in list order, and the skipped photo leaves no empty
    // item between them.
    EXPECT_EQ(sent.at(0).param("phFileIdList"), std::to_string(first) + ";" + std::to_string(second));
    EXPECT_EQ(sent.at(0).param("albumId"), std::to_string(target));
    advanceAndRun(1);
    EXPECT_FALSE(navigation_->presentedViewController());

    // 201 entries of which one has no id are 200 photos; 201 with ids are refused.
    std::vector<std::shared_ptr<CARespFile>> files{photo(0)};
    for (int i = 1; i <= 200; ++i) files.push_back(photo(i));
    const auto limit = present<AddPhotoToAlbumViewController>(0, files, 1);
    ASSERT_TRUE(limit->setupToAlbumId(target));
    // Now 202 entries with 201 ids, which is over the limit. Popping the last one below returns to
    // 201 entries with 200 ids, which is allowed.
    limit->fileList.push_back(photo(201));
    limit->addToAlbum();
    EXPECT_TRUE(ui_.findByText("单次最多只能添加200张照片哦~"));
    settle();
    // The one request counted here is the successful adding from the first half of the test.
    EXPECT_EQ(emulator().requestCount(kMoveAddPath), 1);
    limit->fileList.pop_back();
    emulator().failNextRequests(kMoveAddPath, 1, "Error");
    limit->addToAlbum();
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("添加至相册失败") != nullptr; }));
    // A missing parameter becomes an empty string, so the count below fails with 0 instead of
    // reading an empty optional.
    const auto ids = logged(kMoveAddPath).back().param("phFileIdList").value_or("");
    // 200 ids need 199 separators, so the photo without an id was dropped and no other was lost.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ';'), 199);
    advanceAndRun(1);
    // Unlike a failed move, a failed adding closes the screen.
    EXPECT_FALSE(navigation_->presentedViewController());
}

TEST_F(AlbumManageMoveTest, AnAlbumCreatedFromTheScreenJoinsTheChooser) {
    const auto screen = present<AddPhotoToAlbumViewController>(0, {photo(5)}, 0);
    // No empty state inside the chooser.
    EXPECT_FALSE(ui_.findByText("您的Aurin云中没有相册，快来创建吧！"));
    ui_.tap(*screen->createAlbumBtn);
    advanceAndRun(1);
    // The new-album screen is pushed onto the inner stack that holds the chooser, not onto the
    // navigation that presents the whole screen.
    const auto create = std::dynamic_pointer_cast<NewAlbumViewController>(screen->listNavigationController->topViewController());
    ASSERT_TRUE(create);
    create->folderName->setText("Fresh");
    ui_.tap("确定");
    ASSERT_TRUE(waitFor([&] { return screen->chooser()->dataListSource.size() == 1u; }));
    // After creation the inner stack is back at the chooser, which already lists the new album.
    EXPECT_EQ(screen->listNavigationController->topViewController(), screen->chooser());
    const auto album = std::dynamic_pointer_cast<CARespAlbumInfo>(screen->chooser()->dataListSource.front());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->name, "Fresh");

    // Cancelling the new-album screen changes nothing.
    ui_.tap(*screen->createAlbumBtn);
    advanceAndRun(1);
    // Makes sure the pop below removes the new-album screen and not the chooser.
    ASSERT_NE(screen->listNavigationController->topViewController(), screen->chooser());
    screen->listNavigationController->popViewController(false);
    advanceAndRun(1);
    settle();
    EXPECT_EQ(screen->chooser()->dataListSource.size(), 1u);
    ui_.tap("取消");
    advanceAndRun(1);
    EXPECT_FALSE(navigation_->presentedViewController());
}

}  // namespace
}  // namespace albummanage
