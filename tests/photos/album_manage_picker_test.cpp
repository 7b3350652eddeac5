// The album's single-photo picker: its default texts, one photo at a time, the confirm button
// following the choice, the settings' cover change through it, and the cancel answer after it went.
#include "album_manage_fixture.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "photos/albums/AlbumDetailMultiSelect.h"
#include "photos/albums/AlbumSelectionScreens.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"

namespace albummanage {
namespace {

// The single-photo picker is reached in two ways: from the settings' cover row, where a confirmed
// photo becomes the cover, and directly through popAlbum with the caller's own texts and callback.
// Marks are tapped on the first visible strip, and selectPhoto, the confirm button and the
// selected indexes must agree after each tap. Loading has to finish before a mark can be tapped,
// since the strips come from the loaded list.
constexpr const char* kPickerCoverPath = "/photo/setAlbumCover.action";

class AlbumManagePickerTest : public AlbumManageScreensTest {
protected:
    // The picker sits inside a presented navigation controller, so both layers are unwrapped. The
    // result is null when nothing is presented or another screen is on top.
    std::shared_ptr<AlbumDetailSingleSelectViewController> shownPicker() {
        const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(
            navigation_->presentedViewController());
        if (!navigation) return nullptr;
        return std::dynamic_pointer_cast<AlbumDetailSingleSelectViewController>(navigation->topViewController());
    }
    // All three conditions are needed: the data has arrived, no reload is running that could
    // replace the rows, and there is at least one row to tap.
    bool loaded(AlbumDetailSingleSelectViewController& picker) {
        return waitFor([&] { return picker.isDataLoaded && !picker.reloading && !picker.dataListSource.empty(); });
    }
    // Taps the selection mark of the photo at that position of the first strip.
    static void tapMark(AlbumDetailSingleSelectViewController& picker, std::int64_t position) {
        // Cells of other types are passed over and only the first strip is used, so a position
        // counts within that strip. Finding none fails the test at once.
        for (const auto& cell : picker.dataTableView()->visibleCells())
            if (const auto strip = std::dynamic_pointer_cast<AlbumDetailMutilSelectBaseContainerCell>(cell)) {
                strip->clickSelectAt(position);
                return;
            }
        FAIL() << "no strip shown";
    }
};

TEST_F(AlbumManagePickerTest, TheSettingsCoverIsChosenOnePhotoAtATimeAndAFailureKeepsThePicker) {
    // Both photos are from the same day, and the test reaches them as positions 0 and 1 of one
    // strip.
    const auto older = addPhoto("a.jpg", at(2021, 5, 6));
    const auto newer = addPhoto("b.jpg", at(2021, 5, 6, 13));
    const auto album = addAlbum("Full", {older, newer});
    // The settings get a record with nothing but the id; dataDidLoad tells when they have fetched
    // the rest.
    auto record = std::make_shared<CARespAlbumInfo>();
    record->albumId = album;
    const auto settings = AlbumSettingListWorkerViewController::initAlbumSetting(record);
    navigation_->pushViewController(settings, false);
    ASSERT_TRUE(waitFor([&] { return settings->dataDidLoad; }));
    advanceAndRun(0.5);

    ui_.tap("修改封面");
    advanceAndRun(1);
    const auto picker = shownPicker();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(loaded(*picker));
    EXPECT_EQ(picker->title(), "选择照片");
    EXPECT_EQ(picker->cancelBtn->title(), "取消");
    EXPECT_EQ(picker->confirmBtn->title(), "确定");
    EXPECT_FALSE(picker->confirmBtn->isEnabled());
    EXPECT_TRUE(picker->imageListSelectabel->isSelectedState());

    tapMark(*picker, 0);
    const auto first = picker->selectPhoto;
    ASSERT_TRUE(first);
    EXPECT_TRUE(picker->confirmBtn->isEnabled());
    // Tapping another mark replaces the choice: selectPhoto changes while the number of selected
    // indexes stays 1.
    tapMark(*picker, 1);
    ASSERT_TRUE(picker->selectPhoto);
    EXPECT_NE(picker->selectPhoto, first);
    EXPECT_EQ(picker->imageListSelectabel->getSelectedIndexs().size(), 1u);
    // A second tap on the chosen mark takes the choice back, and the confirm button goes off with
    // it.
    tapMark(*picker, 1);
    EXPECT_FALSE(picker->selectPhoto);
    EXPECT_FALSE(picker->confirmBtn->isEnabled());

    tapMark(*picker, 0);
    // The id is read before confirming, because the request is compared with it after the picker
    // has closed.
    const auto chosen = picker->selectPhoto->fileId;
    emulator().failNextRequests(kPickerCoverPath, 1, "InternalError", 500);
    ui_.tap(*picker->confirmBtn);
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("修改封面失败") != nullptr; }));
    EXPECT_EQ(shownPicker(), picker);

    advanceAndRun(3);   // the toast goes
    // The choice survived the failure, so the same picker can confirm again without another tap on
    // a mark.
    ui_.tap(*picker->confirmBtn);
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("修改封面成功") != nullptr; }));
    advanceAndRun(1);
    EXPECT_FALSE(navigation_->presentedViewController());
    // The log also holds the failed attempt; the last entry is the one that succeeded.
    EXPECT_EQ(logged(kPickerCoverPath).back().param("phFileId"), std::to_string(chosen));
    // One request from opening the settings and one from the reload after the cover changed.
    ASSERT_TRUE(waitFor([&] { return logged("/photo/getAlbumInfo.action").size() == 2u; }));
}

TEST_F(AlbumManagePickerTest, CancellingAnswersOnlyAfterThePickerWentAndCallerTextsReplaceTheDefaults) {
    const auto album = addAlbum("Full", {addPhoto("a.jpg", at(2021, 5, 6))});
    auto record = std::make_shared<CARespAlbumInfo>();
    record->albumId = album;
    // pickerShown is sampled inside the callback, the only moment that shows whether the answer
    // came before or after the picker had gone.
    struct Answer {
        bool photo, cancelled, pickerShown;
    };
    std::vector<Answer> answers;
    // The returned pointer is the picker itself, although what gets presented is the navigation
    // around it. The callback refers to the local answers vector, which is declared first and so
    // outlives the picker pointer.
    const auto picker = AlbumDetailSingleSelectViewController::popAlbum(
        record, "封面", "算了", "好", [&](std::shared_ptr<CARespPhotoFile> photo, bool cancelled) {
            answers.push_back({photo != nullptr, cancelled, navigation_->presentedViewController() != nullptr});
        });
    advanceAndRun(1);
    ASSERT_EQ(shownPicker(), picker);
    EXPECT_EQ(picker->title(), "封面");
    EXPECT_EQ(picker->cancelBtn->title(), "算了");
    EXPECT_EQ(picker->confirmBtn->title(), "好");
    ASSERT_TRUE(loaded(*picker));
    ui_.tap(*picker->cancelBtn);
    advanceAndRun(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].photo);
    EXPECT_TRUE(answers[0].cancelled);
    // No photo, the cancelled flag set, and nothing presented any more when the answer arrived. A
    // caller may therefore present its next screen from the callback.
    EXPECT_FALSE(answers[0].pickerShown);
}

}  // namespace
}  // namespace albummanage
