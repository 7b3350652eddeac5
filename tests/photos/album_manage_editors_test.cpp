// The album name and description editors: unchanged and blank texts, the length and character
// checks, the service's refusals and the change seen through the album service's shared record.
#include "album_manage_fixture.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "photos/albums/AlbumEditViewControllers.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

namespace albummanage {
namespace {

constexpr const char* kModifyPath = "/photo/modifyAlbumInfo.action";

class AlbumManageEditorsTest : public AlbumManageTest {
protected:
    // The album service's own record of the album, as the album list loaded it.
    std::shared_ptr<CARespAlbumInfo> serviceRecord(std::int64_t albumId) {
        auto answered = std::make_shared<std::shared_ptr<CARespAlbumInfo>>();
        auto done = std::make_shared<std::atomic<bool>>(false);
        const auto albums = PhotoServiceCenter::instance().photoAlbumManager();
        albums->queryPhotoAlbumList(30, true, [done](auto, auto, auto) { *done = true; });
        EXPECT_TRUE(waitFor([&] { return done->load(); }));
        *done = false;
        albums->queryAlbumInfo(
            albumId, [answered, done](std::shared_ptr<CARespAlbumInfo> album, std::optional<CloudAPIError>) {
                *answered = std::move(album);
                *done = true;
            });
        EXPECT_TRUE(waitFor([&] { return done->load(); }));
        return *answered;
    }
    template <class Editor>
    std::shared_ptr<Editor> push(const std::shared_ptr<CARespAlbumInfo>& album) {
        auto editor = std::make_shared<Editor>();
        editor->setAlbumInfo(album);
        navigation_->pushViewController(editor, true);
        advanceAndRun(1);
        return editor;
    }
};

TEST_F(AlbumManageEditorsTest, RenameSkipsUnchangedAndBlankNamesAndChangesTheSharedRecord) {
    const auto id = addAlbum("Holiday");
    addAlbum("Taken");
    const auto album = serviceRecord(id);
    ASSERT_TRUE(album);

    auto editor = push<AlbumEditNameViewController>(album);
    EXPECT_EQ(editor->title(), "相册名称");
    EXPECT_EQ(editor->albumNameTextField->text(), "Holiday");
    EXPECT_EQ(editor->nameLabel->text(), "7/20");
    // Unchanged: back without a request.
    ui_.tap("完成");
    advanceAndRun(1);
    EXPECT_EQ(navigation_->topViewController(), root_);

    editor = push<AlbumEditNameViewController>(album);
    editor->albumNameTextField->setText("  ");
    ui_.tap("完成");
    EXPECT_TRUE(ui_.findByText("请输入相册名字"));
    EXPECT_EQ(navigation_->topViewController(), editor);
    settle();
    EXPECT_TRUE(logged(kModifyPath).empty());

    // The clear button empties the field; typing an apostrophe at the end drops it.
    ui_.tap("clearAllInputText");
    EXPECT_EQ(editor->albumNameTextField->text(), "");
    EXPECT_TRUE(editor->clearInputButton->isHidden());
    ui_.typeText("albumNameTextField", "Taken'");
    EXPECT_EQ(editor->albumNameTextField->text(), "Taken");
    EXPECT_TRUE(ui_.findByText("含有敏感字符，请重新命名"));
    EXPECT_FALSE(editor->clearInputButton->isHidden());

    // A taken name: the editor stays with the text.
    editor->changeAlbumName();
    ASSERT_TRUE(waitFor([&] { return ui_.findByText("相册名称已存在") != nullptr; }));
    EXPECT_EQ(navigation_->topViewController(), editor);
    EXPECT_EQ(editor->albumNameTextField->text(), "Taken");
    EXPECT_EQ(album->name, "Holiday");

    editor->albumNameTextField->setText(" Summer ");
    editor->changeAlbumName();
    ASSERT_TRUE(waitFor([&] { return navigation_->topViewController() == root_; }));
    EXPECT_TRUE(ui_.findByText("修改相册名称成功"));
    EXPECT_EQ(logged(kModifyPath).back().param("name"), " Summer ");
    EXPECT_FALSE(logged(kModifyPath).back().param("memo"));
    // The record the settings screen holds shows the new name, and so do the service's albums.
    EXPECT_EQ(album->name, " Summer ");
    const auto cached = PhotoAlbumManager::getCachedAlbumList();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->front()->name, " Summer ");
}

TEST_F(AlbumManageEditorsTest, NameLengthCountsUtf16Units) {
    const auto album = serviceRecord(addAlbum("A"));
    const auto editor = push<AlbumEditNameViewController>(album);
    editor->albumNameTextField->setText("");
    ui_.typeText("albumNameTextField", "012345678901234567");
    ui_.typeText("😀");
    EXPECT_EQ(editor->nameLabel->text(), "20/20");
    EXPECT_TRUE(editor->albumNameTextField->isFirstResponder());
    ui_.typeText("x");
    EXPECT_EQ(editor->albumNameTextField->text(), "012345678901234567😀");
    EXPECT_FALSE(editor->albumNameTextField->isFirstResponder());
}

TEST_F(AlbumManageEditorsTest, DescriptionIsCutTo200AndARefusedTextShowsOneTip) {
    const auto album = serviceRecord(addAlbum("Notes", {}, "old words"));
    ASSERT_TRUE(album);
    const auto editor = push<AlbumEditDescriptionViewController>(album);
    EXPECT_EQ(editor->title(), "相册描述");
    EXPECT_EQ(editor->albumIntroduce->text(), "old words");
    EXPECT_EQ(editor->introduceLabel->text(), "9/200");

    editor->albumIntroduce->setText("");
    ui_.tap("albumIntroduce");
    ui_.paste(std::string(201, 'w'));
    EXPECT_EQ(editor->albumIntroduce->text(), std::string(200, 'w'));
    EXPECT_EQ(editor->introduceLabel->text(), "200/200");
    EXPECT_FALSE(editor->albumIntroduce->isFirstResponder());

    emulator().failNextRequests(kModifyPath, 2, "TextAuditErrorCode");
    for (int i = 0; i < 2; ++i) {
        const auto before = logged(kModifyPath).size();
        editor->changeAlbumDescrip();
        ASSERT_TRUE(waitFor([&] { return logged(kModifyPath).size() > before && !editor->isWaitProgressShown(); }));
    }
    EXPECT_EQ(shown("输入敏感词啦，请更换"), 1u);
    EXPECT_EQ(album->memo, "old words");
    ui_.tap("知道了");

    editor->albumIntroduce->setText("new words");
    editor->changeAlbumDescrip();
    ASSERT_TRUE(waitFor([&] { return navigation_->topViewController() == root_; }));
    EXPECT_TRUE(ui_.findByText("修改相册描述成功"));
    EXPECT_EQ(album->memo, "new words");
    EXPECT_EQ(album->name, "Notes");
}

}  // namespace
}  // namespace albummanage
