// The upload-to-album bar of the device photo grid (its title by the selection, its destination
// text, the one operation it reports) and the album screen's add-photo menu.
#include "album_manage_fixture.h"

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "files/FileOper.h"
#include "files/OperDelegate.h"
#include "photos/albums/AddToAlbumViewController.h"
#include "photos/albums/UploadToAlbumOperToolController.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace albummanage {
namespace {

// A grid selection of a given size.
struct UploadBarSelection : Selectable {
    std::size_t count = 0;
    bool isSelectable(const IndexPath&) override { return true; }
    bool isAllSelected() override { return false; }
    void selectItem(const IndexPath&, bool) override {}
    void selectAllItem(bool) override {}
    std::vector<SelectIndex> getSelectedIndexs() override {
        std::vector<SelectIndex> indexes;
        for (std::size_t i = 0; i < count; ++i) indexes.push_back(SelectIndex::icon(0, static_cast<std::int64_t>(i), 0));
        return indexes;
    }
    bool isItemSelected(const SelectIndex&) override { return false; }
    bool isSelectedState() override { return true; }
    void setSelectedState(bool) override {}
};

struct UploadBarOperations : OperDelegate {
    std::vector<std::uint64_t> types;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override { types.push_back(oper->operType()); }
};

struct UploadBarMenuChoices : AddAlbumPhotoRightMaskDelegate {
    std::vector<std::uint64_t> types;
    void addAlbumPhotoRightMaskSelectType(std::uint64_t type) override { types.push_back(type); }
};

using AlbumManageUploadBarTest = AlbumManageScreensTest;

TEST_F(AlbumManageUploadBarTest, TheButtonCountsTheSelectionAndReportsOneUpload) {
    const auto selection = std::make_shared<UploadBarSelection>();
    // The grid makes the bar through the installed maker.
    const auto made = makeUploadToAlbumBar(selection);
    const auto bar = std::dynamic_pointer_cast<UploadToAlbumOperToolController>(made);
    ASSERT_TRUE(bar);
    bar->setPathLabelText("添加到：云相册/相册/Trip");
    const auto view = std::dynamic_pointer_cast<FileOperUIInterface>(made)->getToolView();
    ASSERT_TRUE(view);
    EXPECT_EQ(bar->pathLabel->text(), "添加到：云相册/相册/Trip");
    EXPECT_EQ(bar->actionBtn->layer()->cornerRadius(), 5);

    const struct {
        std::size_t selected;
        const char* title;
    } cases[] = {{0, "添加"}, {3, "添加(3)"}, {99, "添加(99)"}, {120, "添加(99+)"}};
    for (const auto& c : cases) {
        selection->count = c.selected;
        bar->updateSelectCount();
        EXPECT_EQ(bar->actionBtn->title(), c.title) << c.selected;
        EXPECT_TRUE(bar->actionBtn->isEnabled());
    }

    // Without a delegate the button does nothing; with one it reports the upload once.
    window_->addSubview(view);
    view->setFrame(platform::Rect(0, 488, 320, 80));
    ui_.tap(*bar->actionBtn);
    const auto operations = std::make_shared<UploadBarOperations>();
    bar->setOperDelegate(operations);
    ui_.tap(*bar->actionBtn);
    EXPECT_EQ(operations->types, std::vector<std::uint64_t>{23});
    view->removeFromSuperview();

    // No text gives an empty line; a text given before the view loads shows when it loads.
    const auto fresh = UploadToAlbumOperToolController::initWithMutilSelectable(selection);
    fresh->setPathLabelText("");
    fresh->setPathLabelText("添加到：云相册/相册/Later");
    fresh->loadViewIfNeeded();
    EXPECT_EQ(fresh->pathLabel->text(), "添加到：云相册/相册/Later");
    EXPECT_EQ(fresh->actionBtn->title(), "添加(99+)");
}

TEST_F(AlbumManageUploadBarTest, TheAddPhotoMenuShowsTwoRowsAndReportsEach) {
    const auto menu = AddAlbumPhotoRightMaskViewController::initRightMaskView();
    const auto choices = std::make_shared<UploadBarMenuChoices>();
    menu->addAlbumPhotoDelegate = choices;
    menu->pushMaskWindowWithTransition(3);
    advanceAndRun(1);
    EXPECT_TRUE(ui_.findByText("云端添加"));
    EXPECT_TRUE(ui_.findByText("本地添加"));
    EXPECT_FALSE(ui_.findByText("排序"));
    EXPECT_FALSE(ui_.findByText("选择"));
    ui_.tap("云端添加");
    ui_.tap("本地添加");
    EXPECT_EQ(choices->types, (std::vector<std::uint64_t>{1, 2}));
    // The menu stays until its owner closes it.
    EXPECT_TRUE(menu->view()->superview());
    menu->dismissWithAnimate(false);
}

}  // namespace
}  // namespace albummanage
