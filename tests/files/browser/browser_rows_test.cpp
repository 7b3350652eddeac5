// The rows of the file browser's table, one of each kind on phones and tablets, their heights, and
// the screens as the renderer draws them: the root with the private space, an empty folder, the
// main list offline.
#include <gtest/gtest.h>

#include <cmath>

#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "files/browser/CloudFileListWorker.h"
#include "files/browser/ShareFileCell.h"
#include "files/browser/browser_test_support.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/renderer.h"
#include "platform/ui/search_bar.h"

namespace browsertest {
namespace {

using platform::Color;
using platform::Rect;

std::shared_ptr<CARespFile> kindRecord(std::int64_t id, const char* name, bool file, std::int32_t star = 0) {
    // Each record gets the same size, folders and special entries too, so a size label that stays
    // hidden is due to the kind of row and not to a missing value.
    auto record = filelisttest::record(id, name, file);
    record->starLabel = star;
    record->fileSize = 3 * 1024 * 1024;
    return record;
}

// Whether a pixel of the area (in points) is near the colour.
bool showsColour(const platform::Image& image, const Rect& area, Color colour) {
    // The area is in points and the image in pixels. At scale 2 an area from 10 to 20 points scans
    // the pixel rows 20 to 39. The start is rounded down, so a pixel covered in part at the top or
    // left counts, and an empty area finds nothing.
    const double scale = image.scale();
    for (int y = static_cast<int>(area.minY() * scale); y < area.maxY() * scale; ++y)
        for (int x = static_cast<int>(area.minX() * scale); x < area.maxX() * scale; ++x) {
            const auto pixel = image.pixelColor(x, y);
            // The channels run from 0 to 1, so 0.05 allows a difference of about 12 in 255 per
            // channel. Alpha is not compared.
            if (std::abs(pixel.red - colour.red) < 0.05 && std::abs(pixel.green - colour.green) < 0.05 &&
                std::abs(pixel.blue - colour.blue) < 0.05)
                return true;
        }
    return false;
}

// Dark text drawn in the area.
bool showsText(const platform::Image& image, const Rect& area) {
    // Only the red channel is read, and below 0.45, about 115 in 255, counts as dark. A dark icon
    // would count too, so callers pass a label's own area.
    const double scale = image.scale();
    for (int y = static_cast<int>(area.minY() * scale); y < area.maxY() * scale; ++y)
        for (int x = static_cast<int>(area.minX() * scale); x < area.maxX() * scale; ++x)
            if (image.pixelColor(x, y).red < 0.45) return true;
    return false;
}

// A null target converts to window coordinates, which are those of the rendered screen.
Rect onScreen(const platform::ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

// The expected look of one row. The fields speak of what is shown, so the checks negate
// isHidden().
struct RowLook {
    std::int64_t id;
    bool timeShown;
    std::string timeText;   // empty: any date text
    bool sizeShown;
    bool selectShown;       // phones
    bool downloadShown;
    bool heartShown;
};

class BrowserRowsTest : public BrowserTest {
protected:
    // Shared by the phone and the tablet test. The argument must agree with the fixture's
    // device(), since it only picks the checks and does not change the device.
    void checkKinds(bool tablet) {
        const auto screen = show(500);
        // The order matters: the looks below are matched to these records by position, the first
        // one being row 1. The special kinds are told apart by ids of zero and below.
        postList(500, 0,
                 {kindRecord(1, "file.txt", true, 1), kindRecord(2, "folder", false), kindRecord(0, "同步盘", false),
                  kindRecord(-10, "私密空间", false), kindRecord(-13, "视频", false), kindRecord(-20, "其他", false)});
        ui.advance(0);
        const RowLook looks[] = {
            {1, true, "", true, true, true, true},
            {2, true, "", false, true, true, true},
            {0, true, "随时访问电脑与云端同步的文件", false, false, false, false},
            {-10, true, "动态密码验证，文件更安全", false, false, false, false},
            {-13, false, "", false, false, false, false},
            {-20, false, "", false, false, true, false},   // drawn as an ordinary folder without time and heart
        };
        for (std::size_t i = 0; i < std::size(looks); ++i) {
            const RowLook& look = looks[i];
            SCOPED_TRACE(look.id);
            const auto path = platform::ui::IndexPath::forRow(static_cast<std::int64_t>(i) + 1, 0);
            screen->myTableView->scrollToRowAtIndexPath(path, platform::ui::TableView::ScrollPosition::Middle, false);
            const auto cell = std::dynamic_pointer_cast<ShareFileCell>(screen->myTableView->cellForRowAtIndexPath(path));
            ASSERT_NE(cell, nullptr);
            // Makes sure the row belongs to the expected record before its parts are judged, so a
            // shifted list shows up here first.
            EXPECT_EQ(cell->fileId, look.id);
            EXPECT_EQ(!cell->prepTimeLabel->isHidden(), look.timeShown);
            if (!look.timeText.empty()) {
                EXPECT_EQ(cell->prepTimeLabel->text(), look.timeText);
                // The fixed sentences get a label as wide as the row; date texts are not held to
                // that.
                EXPECT_EQ(cell->prepTimeLabel->frame().size.width, cell->frame().size.width);
            }
            EXPECT_EQ(!cell->fileSizeLabel->isHidden(), look.sizeShown);
            if (look.sizeShown) {
                // The formatter returns an optional; without a value the comparison is against an
                // empty text.
                EXPECT_EQ(cell->fileSizeLabel->text(), BaseFileController::formatFileSize(3 * 1024 * 1024).value_or(""));
            }
            if (!tablet) {
                // The select button is left out on tablets, so selectShown has no meaning there.
                EXPECT_EQ(!cell->selectButton->isHidden(), look.selectShown);
            }
            EXPECT_EQ(!cell->downButton->isHidden(), look.downloadShown);
            EXPECT_EQ(!cell->startFavorite->isHidden(), look.heartShown);
            if (look.heartShown) {
                // Record 1 is the one posted with a star, so only its row may show the pressed
                // heart.
                const char* heart = look.id == 1 ? "heart_press.png" : "heart_normal.png";
                EXPECT_EQ(cell->startFavorite->image().pixelColor(22, 22), platform::Image::named(heart).pixelColor(22, 22));
            }
            if (tablet) {
                EXPECT_EQ(cell->nameLabel->lineBreakMode(), platform::LineBreakMode::TruncateMiddle);
            }
        }
    }
};

class TabletBrowserRowsTest : public BrowserRowsTest {
protected:
    const char* device() const override { return "tablet"; }
};

TEST_F(BrowserRowsTest, OneRowOfEachKindOnAPhone) { checkKinds(false); }

TEST_F(TabletBrowserRowsTest, OneRowOfEachKindOnATablet) { checkKinds(true); }

// Rows taken back for other records while the list scrolls show each record's own heart: starred
// and unstarred rows in runs of different lengths, so a reused row meets both a like and an unlike.
TEST_F(BrowserRowsTest, ReusedRowsShowTheHeartOfTheirNewRecord) {
    const auto screen = show(500);
    CAFileList list;
    // Ids whose remainder by 5 is 0 or 1 are starred: 5 and 6 are liked, 7 to 9 are not, 10 and 11
    // are liked again. Runs of two and three keep the pattern from lining up with the number of
    // cells in reuse.
    for (std::int64_t id = 1; id <= 60; ++id)
        list.push_back(kindRecord(id, ("file-" + std::to_string(id) + ".txt").c_str(), true, id % 5 < 2 ? 1 : 0));
    postList(500, 0, list);
    ui.advance(0);
    auto& table = *screen->myTableView;
    // The content height bounds the loop below, so the table has to be laid out before it is read.
    table.layoutIfNeeded();
    const auto liked = platform::Image::named("heart_press.png");
    const auto unliked = platform::Image::named("heart_normal.png");
    // Were both images the same, the check in the loop would pass for any heart.
    ASSERT_FALSE(liked.isSame(unliked));
    int checked = 0;
    // A step of 100 points is less than two rows of 60, so neighbouring offsets overlap and cells
    // are taken back a few at a time.
    for (double y = 0; y <= table.contentSize().height - table.bounds().height(); y += 100) {
        table.setContentOffset({0, y});
        table.layoutIfNeeded();
        for (const auto& visible : table.visibleCells()) {
            const auto cell = std::dynamic_pointer_cast<ShareFileCell>(visible);
            // Passes over cells that are no file rows, hidden ones, and those without one of the
            // ids posted above.
            if (!cell || cell->isHidden() || cell->fileId < 1) continue;
            SCOPED_TRACE(cell->fileId);
            EXPECT_TRUE(cell->startFavorite->image().isSame(cell->fileId % 5 < 2 ? liked : unliked));
            // Counts a row again at each offset where it is visible.
            ++checked;
        }
    }
    EXPECT_GT(checked, 60);   // every row checked, most of them in a reused cell
}

TEST_F(BrowserRowsTest, AOneLineNameGivesARowOf60AndLongerNamesAddTheirExcess) {
    const auto screen = show(500);
    // One word without a break, far wider than the label, so it has to wrap.
    const std::string longName(120, 'm');
    postList(500, 0, {kindRecord(1, "a.txt", true), kindRecord(2, longName.c_str(), true)});
    auto& table = *screen->myTableView;
    // Row 0 precedes the files and has a height of its own; the first record is row 1.
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, platform::ui::IndexPath::forRow(0, 0)), 64);
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, platform::ui::IndexPath::forRow(1, 0)), 60);
    const auto font = platform::Font::named("Helvetica", 15);
    // The name is measured in a box 160 points wide and three lines high, so a longer name stops
    // adding height after the third line. What goes beyond 21 points is rounded down and added to
    // 60: a measured 54.6 gives 60 + 33 = 93.
    const double measured = sizeForIOS7WithFont(longName, font, {160, font.lineHeight() * 3}).height;
    // Guards the example itself: a name that fits one line would have no excess to add.
    ASSERT_GT(measured, 21);
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, platform::ui::IndexPath::forRow(2, 0)),
              60 + std::floor(measured - 21));
}

TEST_F(TabletBrowserRowsTest, TabletsMeasureInHelvetica16Within134) {
    const auto screen = show(500);
    const std::string longName(120, 'm');
    postList(500, 0, {kindRecord(1, longName.c_str(), true)});
    // A larger font in a narrower box, and the excess counts from 20 points instead of 21: a
    // measured 55.2 gives 60 + 35 = 95.
    const auto font = platform::Font::named("Helvetica", 16);
    const double measured = sizeForIOS7WithFont(longName, font, {134, font.lineHeight() * 3}).height;
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*screen->myTableView, platform::ui::IndexPath::forRow(1, 0)),
              60 + std::floor(measured - 20));
}

TEST_F(BrowserRowsTest, RendersTheRootWithThePrivateSpaceAndAnEmptyFolder) {
    const auto root = open(FileBrowserController::kRootFolderId);
    advanceAndRun(1);
    // In the root the private space takes the first row after row 0.
    const auto first = std::dynamic_pointer_cast<ShareFileCell>(
        root->myTableView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(1, 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nameLabel->text(), "私密空间");
    auto shot = platform::ui::renderScreen();
    EXPECT_TRUE(showsText(shot, onScreen(*first->nameLabel)));
    EXPECT_TRUE(showsText(shot, onScreen(*first->prepTimeLabel)));
    // A file row further down shows its heart in grey.
    const auto notes = std::dynamic_pointer_cast<ShareFileCell>(root->myTableView->visibleCells().back());
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(showsColour(shot, onScreen(*notes->startFavorite), Color::rgb(200, 200, 205)));

    navigation->popViewController(false);
    const auto empty = open(folderId("Music"));
    advanceAndRun(1);
    // The screen is drawn anew, as the earlier image still shows the root.
    shot = platform::ui::renderScreen();
    const auto tip = empty->foldTipLabel();
    // Checked before the pixels, because a hidden label has a frame as well and other dark drawing
    // there could pass for its text.
    ASSERT_FALSE(tip->isHidden());
    EXPECT_TRUE(showsText(shot, onScreen(*tip)));
    EXPECT_TRUE(showsColour(shot, Rect(10, 400, 300, 100), Color::rgb(244, 245, 247)));
}

TEST_F(BrowserRowsTest, RendersTheMainListOfflineWithTheNetworkRowUnderTheSearchBar) {
    // The worker runs without a browser controller, hence the null; the adapter then takes it over
    // and provides the table.
    auto worker = std::make_shared<MainFileListWorker>(nullptr, FileBrowserController::kRootFolderId, 0);
    auto adapter = std::make_shared<AUListWorkerAdapter>();
    adapter->setOrignalListWorker(worker);
    const auto table = adapter->getDataTableView();
    // Starts 64 points down and reaches to 64 + 504 = 568.
    table->setFrame(Rect(0, 64, 320, 504));
    window->addSubview(table);
    worker->updateSourceList({kindRecord(1, "file.txt", true), kindRecord(2, "folder", false)});
    worker->setSearchBar(std::make_shared<platform::ui::SearchBar>());
    // The network goes down before the worker is asked for its offline row, so the row and the
    // reported status agree.
    setNetwork(platform::NetworkStatus::NotReachable);
    worker->setNotReachableCell();
    // Hands the worker its own list again, so the rows are built anew with the search bar and the
    // network row in place.
    worker->updateSourceList(worker->sourceList());
    advanceAndRun(1);
    // Row 0 is the search bar, row 1 the network notice, and rows 2 and 3 are the two records.
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);
    const auto networkRow = table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(1, 0));
    ASSERT_NE(networkRow, nullptr);
    const auto shot = platform::ui::renderScreen();
    EXPECT_TRUE(showsColour(shot, onScreen(*networkRow), Color::rgb(254, 248, 220)));
    EXPECT_NE(ui.findByText("当前网络不可用，请检查网络设置"), nullptr);
    const auto fileRow = std::dynamic_pointer_cast<ShareFileCell>(table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(2, 0)));
    ASSERT_NE(fileRow, nullptr);
    // File rows are 66 points high in this list, against 60 for a one-line name in the browser's
    // table.
    EXPECT_EQ(table->rectForRowAtIndexPath(platform::ui::IndexPath::forRow(2, 0)).size.height, 66);
    EXPECT_TRUE(showsText(shot, onScreen(*fileRow->nameLabel)));
    // The table was added to the fixture's window, which outlives the worker and the adapter made
    // here, so it is taken out before they go.
    table->removeFromSuperview();
}

}  // namespace
}  // namespace browsertest
