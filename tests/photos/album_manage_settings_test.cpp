// The album settings: the cover row by the album's state, the editors reached from their rows and
// the new name shown on return without a request, the cover picker kept open after a failed cover
// change, and deleting after the confirmation.
#include "album_manage_fixture.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/albums/AlbumEditViewControllers.h"
#include "photos/albums/AlbumSettingListWorkerViewController.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "shell/base/CloudBaseController.h"

namespace albummanage {
namespace {

// The settings screen is opened with a bare album id and loads its content from the emulated
// service, after which its rows lead to the editors, the cover picker and the deletion. Rows are
// reached by tapping their text or by calling the list worker with an index path. The cover picker
// is replaced through a static hook, so a test can answer the choice itself. The number of info
// requests shows which actions reload the album: a cover change does, a return from the name
// editor does not.
constexpr const char* kInfoPath = "/photo/getAlbumInfo.action";

class AlbumManageSettingsTest : public AlbumManageTest {
protected:
    // The hook is static and its lambda refers to locals of the test that set it. Left in place,
    // it would be called by a later test with dangling references.
    void TearDown() override {
        AlbumSettingListWorkerViewController::setCoverPickerPopper(nullptr);
        AlbumManageTest::TearDown();
    }
    // The record holds only the id, so everything the screen shows has to come from the loaded
    // answer. The extra half second lets the table settle before rows are looked up.
    std::shared_ptr<AlbumSettingListWorkerViewController> open(std::int64_t albumId) {
        auto album = std::make_shared<CARespAlbumInfo>();
        album->albumId = albumId;
        auto settings = AlbumSettingListWorkerViewController::initAlbumSetting(album);
        navigation_->pushViewController(settings, false);
        advanceAndRun(0);
        EXPECT_TRUE(waitFor([&] { return settings->dataDidLoad; }));
        advanceAndRun(0.5);
        return settings;
    }
    // Taps the action sheet's button of that title.
    void answerSheet(const std::string& title) {
        const auto sheet = ui_.findByClass("KestoActionSheet");
        ASSERT_TRUE(sheet);
        for (const auto& view : ui_.views(title))
            for (auto up = view; up; up = up->superview())
                if (up == sheet) {
                    ui_.tap(*view);
                    return;
                }
        FAIL() << "no \"" << title << "\" in the sheet";
    }
    // The arguments here are section first, while IndexPath::forRow takes the row first; the swap
    // is done in this one place.
    static std::shared_ptr<platform::ui::TableViewCell> rowAt(AlbumSettingListWorkerViewController& screen,
                                                            std::int64_t section, std::int64_t row) {
        return screen.dataTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(row, section));
    }
};

TEST_F(AlbumManageSettingsTest, TheCoverRowFollowsTheAlbumAndTheRowsOpenTheirEditors) {
    const auto photo = addPhoto("c.jpg", at(2021, 5, 6));
    const auto empty = addAlbum("Empty");
    const auto withPhotos = addAlbum("Full", {photo}, "about it");

    auto settings = open(empty);
    EXPECT_EQ(settings->title(), "设置");
    EXPECT_TRUE(ui_.findByText("相册中没有照片"));
    EXPECT_FALSE(ui_.findByText("修改封面"));
    EXPECT_TRUE(ui_.findByText("删除相册"));
    // The six rows fill the table: the cover row takes what the others leave.
    const auto table = settings->dataTableView();
    // Adds up the row heights of both sections. The half point allowed below covers rounding in
    // the layout.
    double total = 0;
    for (std::int64_t section = 0; section < 2; ++section)
        for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row)
            total += table->rectForRowAtIndexPath(platform::ui::IndexPath::forRow(row, section)).height();
    EXPECT_GE(total, table->frame().height() - 0.5);
    // The first settings screen has to go before the second is opened, or texts of both albums
    // could be found.
    navigation_->popToRootViewController(false);
    advanceAndRun(1);

    settings = open(withPhotos);
    // The album has a photo but no cover was set, which gives a different text from the empty
    // album above.
    EXPECT_TRUE(ui_.findByText("相册没有封面"));
    EXPECT_TRUE(ui_.findByText("about it"));
    // The cover row opens nothing; the name row the name editor.
    settings->albumListWorker->didSelectItem(rowAt(*settings, 0, 0), platform::ui::IndexPath::forRow(0, 0));
    advanceAndRun(1);
    EXPECT_EQ(navigation_->topViewController(), settings);
    settings->albumListWorker->didSelectItem(rowAt(*settings, 0, 1), platform::ui::IndexPath::forRow(1, 0));
    advanceAndRun(1);
    const auto editor = std::dynamic_pointer_cast<AlbumEditNameViewController>(navigation_->topViewController());
    ASSERT_TRUE(editor);
    editor->albumNameTextField->setText("Renamed");
    editor->changeAlbumName();
    // The editor closes by itself after a successful change, so the wait is for the same settings
    // object to be on top again.
    ASSERT_TRUE(waitFor([&] { return navigation_->topViewController() == settings; }));
    advanceAndRun(1);
    EXPECT_TRUE(ui_.findByText("修改相册名称成功"));
    EXPECT_TRUE(ui_.findByText("Renamed"));
    EXPECT_EQ(logged(kInfoPath).size(), 2u);   // one per opening, none on return

    settings->albumListWorker->didSelectItem(rowAt(*settings, 0, 2), platform::ui::IndexPath::forRow(2, 0));
    advanceAndRun(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<AlbumEditDescriptionViewController>(navigation_->topViewController()));
}

TEST_F(AlbumManageSettingsTest, AFailedCoverChangeKeepsThePickerAndASuccessClosesIt) {
    const auto photo = addPhoto("c.jpg", at(2021, 5, 6));
    const auto album = addAlbum("Full", {photo});
    const auto settings = open(album);

    // A stand-in picker presented from the root, as the album's photo picker is.
    std::shared_ptr<CloudBaseController> picker;
    // Filled by the hook each time the cover row is tapped. Calling it plays the part of the user
    // confirming a photo in the picker.
    AlbumSettingListWorkerViewController::CoverSelectBlock choose;
    // The lambda takes the locals by reference, and the second tap on the cover row replaces both
    // picker and choose with fresh ones.
    AlbumSettingListWorkerViewController::setCoverPickerPopper(
        [&](const std::shared_ptr<CARespAlbumInfo>& shown, AlbumSettingListWorkerViewController::CoverSelectBlock select) {
            EXPECT_EQ(shown->albumId, album);
            picker = std::make_shared<CloudBaseController>();
            choose = std::move(select);
            // The picker is wrapped in a navigation controller and presented, while the inner
            // controller is what the settings get back. Closing it is left to the settings, which
            // the test checks below.
            navigation_->presentViewController(std::make_shared<platform::ui::NavigationController>(picker), false);
            return picker;
        });
    ui_.tap("修改封面");
    advanceAndRun(1);
    ASSERT_TRUE(picker && choose);

    auto chosen = std::make_shared<CARespPhotoFile>();
    chosen->fileId = photo;
    emulator().failNextRequests("/photo/setAlbumCover.action", 1, "InternalError", 500);
    // The false says that the choice was not cancelled, so the settings go on to send the cover
    // request.
    choose(chosen, false);
    // The request is over once the progress has gone, and by then the failure toast must be up
    // with the picker still presented.
    ASSERT_TRUE(waitFor([&] { return !settings->isWaitProgressShown(); }));
    EXPECT_TRUE(ui_.findByText("修改封面失败"));
    EXPECT_TRUE(navigation_->presentedViewController());

    // Something that is not a photo: the toast, and the picker closes.
    choose(std::make_shared<CARespAlbumInfo>(), false);
    advanceAndRun(1);
    EXPECT_TRUE(ui_.findByText("照片数据异常"));
    EXPECT_FALSE(navigation_->presentedViewController());

    advanceAndRun(3);   // the toasts go
    ui_.tap("修改封面");
    advanceAndRun(1);
    choose(chosen, false);
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("修改封面成功") != nullptr; }));
    advanceAndRun(1);
    EXPECT_FALSE(navigation_->presentedViewController());
    EXPECT_EQ(logged("/photo/setAlbumCover.action").back().param("phFileId"), std::to_string(photo));
    // The second info request is the reload after the successful change; the failed attempt and
    // the wrong record caused none. The wait also covers the progress, so the reload has finished
    // when the test ends.
    ASSERT_TRUE(waitFor([&] { return logged(kInfoPath).size() == 2u && !settings->isWaitProgressShown(); }));
}

TEST_F(AlbumManageSettingsTest, DeletingAsksFirstAndReturnsToTheRoot) {
    const auto album = addAlbum("Gone");
    const auto settings = open(album);
    // Only the first deletion fails, so the second pass through the same sheet can succeed.
    emulator().failNextRequests("/photo/delAlbum.action", 1, "InternalError", 500);
    ui_.tap("删除相册");
    advanceAndRun(1);
    EXPECT_TRUE(ui_.findByText("删除后相册内照片可在云相册中找到"));
    answerSheet("删除相册");
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("删除相册失败") != nullptr; }));
    // After a failed deletion the settings stay on top with no progress left, ready for another
    // try.
    EXPECT_EQ(navigation_->topViewController(), settings);
    EXPECT_FALSE(settings->isWaitProgressShown());

    // Lets the failure toast go before the row is tapped again.
    advanceAndRun(3);
    ui_.tap("删除相册");
    advanceAndRun(1);
    answerSheet("删除相册");
    // Success leads back to the root controller, as the album the settings belonged to no longer
    // exists.
    ASSERT_TRUE(waitFor([&] { return navigation_->topViewController() == root_; }));
    EXPECT_TRUE(ui_.findByText("删除相册成功"));
    EXPECT_EQ(logged("/photo/delAlbum.action").back().param("albumId"), std::to_string(album));
}

}  // namespace
}  // namespace albummanage
