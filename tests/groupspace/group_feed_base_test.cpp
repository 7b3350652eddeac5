// The base of the older activity feeds and its record cells, and the viewers of group pictures
// that the dispatcher opens.
#include "group_screens_fixture.h"

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "files/FileOper.h"
#include "files/oper/CloudFileOperControl.h"
#include "groupspace/screens/activity/SpaceBaseViewController.h"
#include "groupspace/screens/files/GroupSpacePhotoBrowsers.h"
#include "transfer/screens/MediaOpenManager.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/PhotoViewerFactory.h"

namespace grouptest {
namespace {

// The parent folder is 500 plus the id, so file 2 sits in folder 502 while its record carries
// folder 300. A test can therefore tell which of the two folders a cell hands on.
GroupSpaceFilePtr feedFile(std::int64_t id, const std::string& name) {
    auto file = std::make_shared<GroupSpaceFile>();
    file->fileId = id;
    file->fileName = name;
    file->parentFolderId = 500 + id;
    return file;
}

// Builds a record whose amount matches its number of files. Ids start at 1 but names at f0, so two
// files of media type 0 are 1 "f0.txt" and 2 "f1.txt".
GroupSpaceRecodePtr feedRecord(std::int64_t dynamicType, std::int32_t mediaType, int files) {
    auto record = std::make_shared<CAResGroupSpaceRecode>();
    record->dynamicType = dynamicType;
    record->mediaType = mediaType;
    record->spaceId = 9;
    record->folderId = 300;
    record->folderName = "资料";
    record->amount = files;
    record->lastOpTime = "2026-12-14 10:00:00";
    // The list has to be set before the loop, which reaches into it. With a count of 0 the record
    // still holds a list, an empty one, and that is what heightForItem needs to take its size.
    record->files = GroupSpaceFileList{};
    for (int i = 0; i < files; ++i) record->files->push_back(feedFile(i + 1, "f" + std::to_string(i) + (mediaType == 1 ? ".jpg" : ".txt")));
    return record;
}

// A feed on the base: image records in thumbnail cells, others in file cells; it records what the
// cells ask of it.
class TestFeed : public SpaceBaseViewController, public CADataTableViewDelegate {
public:
    // Type 7 goes to the file cells even when the media type is 1. heightForItem repeats this
    // condition, and the two must change together or a row gets the height of the other kind of
    // cell.
    std::optional<std::string> getCellIdentifierByItem(const GroupSpaceRecodePtr& item) override {
        return item->mediaType == 1 && item->dynamicType != 7 ? "GroupSpaceImageCell" : "GroupSpaceFilesCell";
    }
    // The cast lets a cell that is no GroupSpaceBaseCell pass through untouched.
    void updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const GroupSpaceRecodePtr& item) override {
        if (const auto record = std::dynamic_pointer_cast<GroupSpaceBaseCell>(cell)) record->initWithRecord(item, true);
    }
    // Pictures count as one row up to four and as two above that, however many there are; other
    // records count one row per file. So 4 pictures give 76 + 85 = 161, and 7 pictures or 2 files
    // give 2 * 76 + 85 = 237.
    double heightForItem(const GroupSpaceRecodePtr& item) override {
        const auto rows = item->mediaType == 1 && item->dynamicType != 7 ? (item->files->size() <= 4 ? 1 : 2) : item->files->size();
        return static_cast<double>(rows) * 76 + 85;
    }
    void didSelectCell(const std::shared_ptr<platform::ui::TableViewCell>&, const GroupSpaceRecodePtr& item) override {
        selected.push_back(item);
    }
    bool implementsTableCellSelectedFiles() const override { return true; }
    // Keeps the folder and the index as one pair, so a test can compare both at once, and leaves
    // the files and the image flag aside.
    void tableCellSelectedFiles(const std::vector<GroupSpaceFilePtr>& files, std::int64_t folder, std::int64_t index,
                                bool isImage) override {
        opened.push_back({folder, index});
        (void)files;
        (void)isImage;
    }
    bool implementsDidSelectCell() const override { return true; }
    // This overload takes a path alone and is reached from a cell's folder button; the one above,
    // with cell and record, is reached from a tap on the feed's row. Separate lists keep the two
    // apart.
    void didSelectCell(const platform::ui::IndexPath& path) override { folderRows.push_back(path.row); }

    std::vector<GroupSpaceRecodePtr> selected;
    std::vector<std::pair<std::int64_t, std::int64_t>> opened;
    std::vector<std::int64_t> folderRows;
};

class GroupFeedBaseTest : public GroupScreens {};

TEST_F(GroupFeedBaseTest, RowZeroIsTheSpacerAndRecordKIsRowKPlusOne) {
    const auto feed = push(std::make_shared<TestFeed>());
    auto& table = *feed->dataTableView;
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);   // no records: the spacer only
    // Rows 1 to 4 become four pictures, seven pictures, two plain files and a deletion of two
    // files. The steps below pick their cells by these row numbers, so a new record belongs at the
    // end.
    feed->dataSorce = {feedRecord(1, 1, 4), feedRecord(1, 1, 7), feedRecord(1, 0, 2), feedRecord(7, 0, 2)};
    table.reloadData();
    ASSERT_EQ(table.numberOfRowsInSection(0), 5);
    EXPECT_FALSE(feed->itemAtIndexPath(platform::ui::IndexPath::forRow(0, 0)));
    // Four records fill rows 1 to 4, so row 5 is the first past the end and yields no record, just
    // like the spacer at row 0.
    EXPECT_FALSE(feed->itemAtIndexPath(platform::ui::IndexPath::forRow(5, 0)));
    for (std::int64_t k = 0; k < 4; ++k)
        EXPECT_EQ(feed->itemAtIndexPath(platform::ui::IndexPath::forRow(k + 1, 0)), feed->dataSorce[k]);
    EXPECT_EQ(table.cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0))->reuseIdentifier(), "cellForRow");
    EXPECT_EQ(feed->tableViewHeightForRowAtIndexPath(table, platform::ui::IndexPath::forRow(0, 0)), 64);

    // Four pictures fill one thumbnail row, five to eight two.
    const auto cellAt = [&](std::int64_t row) {
        // Scrolls without animation before asking for the cell, so the row is already in view at
        // that moment even if the screen is too short for the whole feed.
        table.scrollToRowAtIndexPath(platform::ui::IndexPath::forRow(row, 0), platform::ui::TableView::ScrollPosition::Top, false);
        return table.cellForRowAtIndexPath(platform::ui::IndexPath::forRow(row, 0));
    };
    // Pairs a feed row with its expected thumbnail rows: row 1 has 4 pictures and needs one, row 2
    // has 7 and needs two.
    for (const auto& [row, rows] : std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 1}, {2, 2}}) {
        const auto cell = std::dynamic_pointer_cast<GroupSpaceImageCell>(cellAt(row));
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->getRowsCount(), rows);
        EXPECT_EQ(cell->getCellHeight(), 76);
        EXPECT_EQ(cell->dataTabelView->numberOfRowsInSection(0), rows);
        // The inner table is exactly its thumbnail rows high, 76 or 152. The further 85 that
        // heightForItem adds belongs to the feed row around it.
        EXPECT_DOUBLE_EQ(cell->dataTabelView->frame().height(), rows * 76.0);
        EXPECT_TRUE(std::dynamic_pointer_cast<FourImgCell>(
            cell->dataTabelView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0))));
    }
    keepRender("feed-base.png");

    // A file of a plain record opens through the feed; a file of a deletion only says it is gone.
    const auto files = std::dynamic_pointer_cast<GroupSpaceFilesCell>(cellAt(3));
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->canOper);
    EXPECT_EQ(files->dataTabelView->numberOfRowsInSection(0), 2);
    // Taps the second file, "f1.txt". The feed must hear index 1 and the record's folder 300, not
    // the file's own parent folder 502.
    files->tableViewDidSelectRowAtIndexPath(*files->dataTabelView, platform::ui::IndexPath::forRow(1, 0));
    ASSERT_EQ(feed->opened.size(), 1u);
    EXPECT_EQ(feed->opened.front(), (std::pair<std::int64_t, std::int64_t>{300, 1}));
    const auto deleted = std::dynamic_pointer_cast<GroupSpaceFilesCell>(cellAt(4));
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(deleted->canOper);
    deleted->tableViewDidSelectRowAtIndexPath(*deleted->dataTabelView, platform::ui::IndexPath::forRow(0, 0));
    // Lets work queued by the tap run without moving the time on, so the message can be looked up.
    // The count of opened files must still be 1, from the plain record before.
    ui.advance(0);
    EXPECT_NE(ui.findByText("该文件已删除"), nullptr) << ui.outline();
    EXPECT_EQ(feed->opened.size(), 1u);
    // The folder button reports the feed row.
    deleted->folderMethod();
    // The button reports the table row, 4, and not the record's place in dataSorce, which is 3.
    EXPECT_EQ(feed->folderRows, (std::vector<std::int64_t>{4}));
    // A tap on a record row reaches the hook.
    feed->tableViewDidSelectRowAtIndexPath(table, platform::ui::IndexPath::forRow(4, 0));
    // The same row 4 arrives here as a record, already shifted by one for the spacer:
    // dataSorce[3].
    ASSERT_EQ(feed->selected.size(), 1u);
    EXPECT_EQ(feed->selected.front(), feed->dataSorce[3]);
}

class TabletGroupFeedBaseTest : public TabletGroupScreens {};

// Six pictures need two thumbnail rows on the tablet as well, but at 57 instead of 76, so the
// inner table is 114 high. The thumbnail cell also has an identifier of its own here.
TEST_F(TabletGroupFeedBaseTest, TabletThumbnailRowsAre57High) {
    const auto feed = push(std::make_shared<TestFeed>());
    feed->dataSorce = {feedRecord(1, 1, 6)};
    feed->dataTableView->reloadData();
    const auto cell = std::dynamic_pointer_cast<GroupSpaceImageCell>(
        feed->dataTableView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->getCellHeight(), 57);
    EXPECT_EQ(cell->getIndentifier(), "FourImgCell_iPad");
    EXPECT_DOUBLE_EQ(cell->dataTabelView->frame().height(), 2 * 57.0);
}

// --- The group viewers

std::vector<std::uint64_t> viewerOpers(CloudPhotoBrowser& viewer) {
    // The types stay in the order of the viewer's list, so the comparisons below check the order
    // of the operations as well as which ones are offered.
    std::vector<std::uint64_t> types;
    for (const auto& oper : viewer.getMutilSelectOperList()) types.push_back(oper->operType());
    return types;
}

TEST_F(GroupFeedBaseTest, TheDispatcherOpensTheGroupViewersWithDeleteOnlyWhereAllowed) {
    auto mine = std::make_shared<CARespFile>();
    mine->fileId = 1;
    mine->fileName = "mine.jpg";
    mine->creator = std::make_shared<FileCreator>();
    mine->creator->userAccount = "owner";
    auto theirs = std::make_shared<CARespFile>(*mine);
    theirs->fileId = 2;
    theirs->fileName = "theirs.jpg";
    // Copying the file copied the pointer to its creator too. Without a new creator here, setting
    // the account to "member" would also change the owner of the first picture.
    theirs->creator = std::make_shared<FileCreator>();
    theirs->creator->userAccount = "member";
    using Kind = MediaOpenManager::PhotoViewerKind;
    MediaOpenManager::PhotoViewerOpening opening;
    opening.kind = Kind::GroupManager;
    opening.photos = {mine, theirs};
    opening.curFolder = 33;
    // Same order as opening.photos, so page 0 is the user's own picture and page 1 the other
    // member's.
    std::vector<std::shared_ptr<BrowserPhoto>> photos{BrowserPhoto::photoWithFile(mine), BrowserPhoto::photoWithFile(theirs)};
    using Types = std::vector<std::uint64_t>;
    // The right makes no difference to the user's own picture. On the other member's picture,
    // operation 3 is there just when the right is, in step with checkCanDelete.
    for (const bool right : {false, true}) {
        opening.hasRight = right;
        const auto viewer = std::dynamic_pointer_cast<GroupManager_PhotoBrowserViewController>(
            PhotoViewerFactory::makeViewer(opening, photos));
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->hasRight(), right);
        EXPECT_EQ(viewer->currentFolderId, 33);
        EXPECT_EQ(viewerOpers(*viewer), (Types{1, 12, 3, 13}));   // the user's own picture
        // The operations are asked for again after the page changes, because the list depends on
        // the picture being shown and not just on how the viewer was opened.
        viewer->setInitialPageIndex(1);
        EXPECT_EQ(viewerOpers(*viewer), right ? (Types{1, 12, 3, 13}) : (Types{1, 12, 13}));
        EXPECT_EQ(viewer->checkCanDelete(), right);
    }
    // The feeds' viewer keeps the chosen file and has no operation bar.
    opening.kind = Kind::SpaceFooter;
    opening.respFile = theirs;
    const auto footer = std::dynamic_pointer_cast<SpaceFooterPhotoBrowser>(PhotoViewerFactory::makeViewer(opening, photos));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->chosenFile(), theirs);
    // The viewer has to be on screen before its bar is looked for; checked earlier, a missing bar
    // would prove nothing.
    push(footer);
    ui.advance(1);
    // Passes if there is no controller, no tool view, or a tool view that was not added to a
    // parent. The chain stops at the first of these, so no null pointer is followed.
    EXPECT_FALSE(footer->currentOperController() && footer->currentOperController()->getToolView() &&
                 footer->currentOperController()->getToolView()->superview());
    // Without the makers these kinds open nothing.
    PhotoViewerFactory::installViewerMaker(Kind::SpaceFooter, nullptr);
    PhotoViewerFactory::installViewerMaker(Kind::GroupManager, nullptr);
    EXPECT_FALSE(PhotoViewerFactory::makeViewer(opening, photos));
    // Puts the makers back. Removed ones would otherwise stay removed for the tests that run after
    // this one in the same process. The kind is still SpaceFooter, so the last check goes through
    // the restored maker.
    GroupSpacePhotoBrowsers::install();
    EXPECT_TRUE(PhotoViewerFactory::makeViewer(opening, photos));
}

}  // namespace
}  // namespace grouptest
