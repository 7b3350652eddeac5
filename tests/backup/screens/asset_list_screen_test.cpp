// The album photo list: days newest first with rows of four, row kinds and heights per phone, the
// rows appearing while a large album is read, leaving the screen mid-read, multi-select with its
// bars, and the manual backup worker's headers and taps.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "asset_list_fixture.h"
#include "UI/CommonUI/widgets/ProgressViews.h"
#include "files/oper/CloudFileOperControl.h"
#include "photos/service/CloudPhotoDate.h"
#include "platform/ui/screen.h"
#include "support/hang_guard.h"

namespace {

using asset_list_fixture::AssetListTest;

// Records the source size at every reload.
class CountingAssetList : public AssetListWorkerViewController {
public:
    // Counts before the base class reloads, so an entry tells how many photos the table is about
    // to show. Reloads that leave the size unchanged are recorded too, which is how a closing
    // reload can be told from the one before it.
    void reloadData() override {
        std::size_t photos = 0;
        // A record stands for a day, so the photos are summed over the groups: days of 20, 24 and
        // 24 photos count as 68, not 3.
        for (const auto& record : dataListSource)
            photos += std::static_pointer_cast<AssetDayGroup>(record)->assets().size();
        reloads.push_back(photos);
        AssetListWorkerViewController::reloadData();
    }
    std::vector<std::size_t> reloads;
};

class AssetListScreenTest : public AssetListTest {
protected:
    void TearDown() override {
        // The chosen device belongs to the shared main screen, not to the fixture, so without this
        // a phone picked by one test would stay selected for the next.
        platform::ui::Screen::main().selectDevice("phone");
        AssetListTest::TearDown();
    }
};

TEST_F(AssetListScreenTest, AlbumOfTwoDaysShowsTodayInRowsOfFourOnEveryPhone) {
    addPhoto("old.png", day("2015-12-31"));
    const double now = platform::currentDate().secondsSince1970;
    for (int i = 0; i < 9; ++i) addPhoto("today" + std::to_string(i) + ".png", platform::Date{now - 60.0 * (i + 1)});

    struct Case {
        const char* device;
        double rowHeight;
        const char* cellKind;
    };
    for (const Case& c : {Case{"phone", 75, "AssetListCell"}, Case{"phone-4.7", 87, "LargeAssetListCell"},
                          Case{"phone-5.5", 97, "LargeAssetListCell"}}) {
        SCOPED_TRACE(c.device);
        // The window is rebuilt at the new size before the screen exists, so row height and cell
        // kind are settled for this phone and not for the previous one.
        useDevice(c.device);
        auto screen = std::make_shared<AssetListWorkerViewController>();
        screen->assetGroup = savedPhotos();
        push(screen);
        ASSERT_TRUE(waitUntil([&] { return screen->dataTableView() && screen->dataTableView()->numberOfSections() == 2; }));
        // Ten photos reload the table at index 0 and again at the end, so the two sections can be
        // there while the last reload is still to come.
        settleMain();
        EXPECT_EQ(screen->title(), "Camera Roll");
        EXPECT_EQ(headerTexts(*screen), (std::vector<std::string>{"今天", "2015-12-31"}));
        EXPECT_EQ(rowSizes(*screen, 0), (std::vector<std::size_t>{4, 4, 1}));
        EXPECT_EQ(rowSizes(*screen, 1), (std::vector<std::size_t>{1}));
        const auto table = screen->dataTableView();
        EXPECT_EQ(table->rectForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)).height(), c.rowHeight);
        const auto cell = table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(2, 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->className(), c.cellKind);
        // The last, short row shows one thumbnail and hides the other three.
        const auto& views = std::static_pointer_cast<AssetListCell>(cell)->imageViewArray;
        EXPECT_FALSE(views[0]->isHidden());
        EXPECT_TRUE(views[0]->image());
        EXPECT_TRUE(views[1]->isHidden() && views[2]->isHidden() && views[3]->isHidden());
        EXPECT_TRUE(stage_->ui.screenshot());
    }
}

TEST_F(AssetListScreenTest, LargeAlbumShowsRowsEveryFiftyPhotosAndOnceAtTheEnd) {
    for (int i = 0; i < 120; ++i) addPhoto("p" + std::to_string(1000 + i) + ".png", platform::Date{1.6e9 + 3600.0 * i});
    auto screen = std::make_shared<CountingAssetList>();
    screen->assetGroup = savedPhotos();
    push(screen);
    // Indexes 119 to 100 make 20 photos, down to 50 makes 70, down to 0 makes 120, and the end
    // reloads once more with the same 120. Waiting for four and then settling lets a fifth,
    // unwanted reload show up in the comparison.
    ASSERT_TRUE(waitUntil([&] { return screen->reloads.size() == 4; }));
    settleMain();
    // Read newest first: the assets of index 100, 50 and 0, then the end.
    EXPECT_EQ(screen->reloads, (std::vector<std::size_t>{20, 70, 120, 120}));
}

TEST_F(AssetListScreenTest, LeavingTheScreenWhileItReadsStopsAddingPhotos) {
    for (int i = 0; i < 10; ++i) addPhoto("p" + std::to_string(i) + ".png", platform::Date{1.6e9 + 60.0 * i});
    auto screen = std::make_shared<CountingAssetList>();
    screen->assetGroup = savedPhotos();
    // The library's thread is held until the screen has gone.
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
    // This lookup must be queued before the push: its callback blocks the library's thread, so the
    // screen's read lines up behind it.
    screen->currentAssetsLibrary()->assetForURL("assets-library://asset/asset.PNG?id=HOLD&ext=PNG",
                                                [held](AssetPtr) { held.wait(); }, {});
    // The test keeps its own pointer to the screen after the pop, so the object lives on and the
    // read has to stop because the screen was left, not because it was destroyed.
    push(screen);
    stage_->navigation->popViewController(false);
    // What the pop handed the main loop has run (the read itself waits on the held thread).
    platform::RunLoop::main().runUntilIdle();
    release.set_value();
    // The read ends without adding anything: no reload at all.
    const testsupport::Signal drained;
    // Queued behind the screen's read on the same thread, this second lookup answers only after
    // the read has ended.
    screen->currentAssetsLibrary()->assetForURL("x", [&, drained](AssetPtr) { drained.set(); }, {});
    drained.arrived();
    // What the read may have posted to the main loop runs here; without it an empty record could
    // merely mean that a reload had not arrived yet.
    settleMain();
    EXPECT_TRUE(screen->reloads.empty());
    EXPECT_TRUE(screen->dataListSource.empty());
}

TEST_F(AssetListScreenTest, TicksDriveTheSelectionAndOperationBars) {
    const double now = platform::currentDate().secondsSince1970;
    for (int i = 0; i < 5; ++i) addPhoto("t" + std::to_string(i) + ".png", platform::Date{now - 60.0 * (i + 1)});
    addPhoto("old.png", day("2015-12-31"));
    auto screen = std::make_shared<MutilSelectAssetListWorkerViewController>();
    screen->assetGroup = savedPhotos();
    push(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->dataListSource.size() == 2; }));
    settleMain();
    auto& selectable = *screen->iconListSelectabel;
    ASSERT_TRUE(selectable.isSelectedState());

    // One photo ticked and unticked again: the bottom bar comes and goes, the selection bar stays.
    selectable.selectIconItemPos(SelectIndex::icon(0, 1, 0), true);
    // The selection object holds the tick and the screen is told of it separately, so the test
    // makes both calls. The index reads section, row, position: (0, 1, 0) is the fifth photo,
    // alone in its row.
    screen->onSelectIconItem(SelectIndex::icon(0, 1, 0), true);
    EXPECT_TRUE(screen->opToolView.lock());
    EXPECT_TRUE(screen->currentSelectUIController()->getSelectView()->superview());
    EXPECT_EQ(screen->selectedAssets().size(), 1u);
    selectable.selectIconItemPos(SelectIndex::icon(0, 1, 0), false);
    screen->onSelectIconItem(SelectIndex::icon(0, 1, 0), false);
    EXPECT_FALSE(screen->opToolView.lock());
    EXPECT_TRUE(screen->currentSelectUIController()->getSelectView()->superview());

    // A day ticks all its photos; the header shows ticked only when all are.
    selectable.selectAllItemInSection(true, 0);
    screen->onSelectSection(0, true);
    EXPECT_EQ(screen->selectedAssets().size(), 5u);
    EXPECT_TRUE(selectable.isAllSelectInSeciont(0));
    selectable.selectIconItemPos(SelectIndex::icon(0, 0, 2), false);
    EXPECT_FALSE(selectable.isAllSelectInSeciont(0));

    // Cancel clears everything and takes both bars away.
    screen->onSelectUIEvent(BaseSelectUIController::Cancel);
    EXPECT_TRUE(selectable.getSelectedIndexs().empty());
    EXPECT_FALSE(screen->opToolView.lock());
    EXPECT_FALSE(screen->currentSelectUIController()->getSelectView()->superview());
    // No tick is left after the cancel, so the six come from this event alone: five from the first
    // section and one from the second. It also brings the bottom bar back without a separate call
    // for a photo.
    screen->onSelectUIEvent(BaseSelectUIController::SelectAll);
    EXPECT_EQ(screen->selectedAssets().size(), 6u);
    EXPECT_TRUE(screen->opToolView.lock());
}

TEST_F(AssetListScreenTest, SelectAllOnAnEmptyListDoesNothing) {
    auto screen = std::make_shared<MutilSelectAssetListWorkerViewController>();
    screen->assetGroup = savedPhotos();
    push(screen);
    // An empty album gives no section to wait for, so the test lets the work run out instead.
    settleMain();
    screen->onSelectUIEvent(BaseSelectUIController::SelectAll);
    EXPECT_TRUE(screen->iconListSelectabel->getSelectedIndexs().empty());
    EXPECT_FALSE(screen->opToolView.lock());
    EXPECT_EQ(screen->dataTableView()->numberOfSections(), 0);
}

// --- Workers without a screen

std::vector<ObjectPtr> workerDays(const std::vector<std::vector<AssetPtr>>& days) {
    std::vector<ObjectPtr> groups;
    for (const auto& photos : days) {
        // A new reader for each list keeps the lists apart: two lists from the same day give two
        // groups, while one list spanning two days would itself split in two.
        AssetDayListReader one;
        for (const auto& asset : photos) one.add(asset);
        const auto snapshot = one.snapshot();
        groups.insert(groups.end(), snapshot.begin(), snapshot.end());
    }
    return groups;
}

AssetPtr workerAsset(double when) {
    auto asset = std::make_shared<platform::Asset>();
    asset->date = platform::Date{when};
    asset->url = "assets-library://asset/asset.PNG?id=" + std::to_string(when) + "&ext=PNG";
    return asset;
}

class RecordingAssetDelegate : public AssetListWorkerDelegate {
public:
    void didSelectedImageFile(const AssetPtr& asset) override { taps.push_back(asset); }
    std::vector<AssetPtr> taps;
};

TEST(AssetListWorkers, PositionsMapToAssetsOnlyWhileTheyExist) {
    std::vector<AssetPtr> photos;
    for (int i = 0; i < 5; ++i) photos.push_back(workerAsset(1.6e9 + 60.0 * i));
    AssetListWorker worker;
    worker.updateSourceList(workerDays({photos}));   // rows of 4 and 1
    struct Case {
        SelectIndex index;
        AssetPtr expected;
    };
    // After two positions that exist, the misses step past an edge in turn: position 1 in the
    // one-photo row, section 1, row 2, a negative section, and position 4 in a full row. They give
    // null rather than a neighbouring photo.
    for (const Case& c : {Case{SelectIndex::icon(0, 0, 1), photos[1]}, Case{SelectIndex::icon(0, 1, 0), photos[4]},
                          Case{SelectIndex::icon(0, 1, 1), nullptr}, Case{SelectIndex::icon(1, 0, 0), nullptr},
                          Case{SelectIndex::icon(0, 2, 0), nullptr}, Case{SelectIndex::icon(-1, 0, 0), nullptr},
                          Case{SelectIndex::icon(0, 0, 4), nullptr}})
        EXPECT_EQ(worker.getAssetForIndex3D(c.index), c.expected)
            << c.index.section << "," << c.index.row << "," << c.index.position;
    // The index in section 3 is dropped without leaving a null in the result, and the others keep
    // the order asked for, not the order of the list.
    EXPECT_EQ(worker.getAssetsForIndexList({SelectIndex::icon(0, 0, 2), SelectIndex::icon(3, 0, 0), SelectIndex::icon(0, 0, 0)}),
              (std::vector<AssetPtr>{photos[2], photos[0]}));
}

TEST(AssetListWorkers, ManualBackupWorkerUsesGridHeadersAndHandsTapsToItsDelegate) {
    const auto a = workerAsset(1.6e9);
    auto worker = std::make_shared<ChangeHeadAssetListWorker>();
    worker->updateSourceList({});
    EXPECT_TRUE(worker->currentListWokerData()->sectionDataList.empty());

    worker->updateSourceList(workerDays({{a}}));
    const auto list = worker->currentListWokerData();
    ASSERT_EQ(list->sectionDataList.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<DateImageListHeaderItemData>(list->sectionDataList[0]->headerData));
    const auto row = std::static_pointer_cast<AssetListItemData>(list->sectionDataList[0]->itemDataList[0]);
    // Copied out of the row, so the block can still be called after the worker has gone.
    const auto tap = row->itemWorkerData->selectAssetBlock;
    ASSERT_TRUE(tap);

    tap(a);   // no delegate: nothing
    auto delegate = std::make_shared<RecordingAssetDelegate>();
    worker->setAssetDelegate(delegate);
    // The same block now reaches the delegate, so it looks the delegate up at the tap and not when
    // the row was built.
    tap(a);
    EXPECT_EQ(delegate->taps, std::vector<AssetPtr>{a});
    worker.reset();   // the block holds the worker weakly
    tap(a);
    EXPECT_EQ(delegate->taps.size(), 1u);
}

TEST(AssetListWorkers, ReaderGroupsByNeighbouringDaysAndSnapshotsStayPut) {
    // Counting from noon keeps the offsets of 3600, 7200 and 9000 seconds on the same date (9000
    // gives 09:30), while 86400 lands on the date before.
    const double noon = AssetListTest::day("2016-03-05").secondsSince1970;
    const auto count = [](const std::vector<ObjectPtr>& days, std::size_t i) {
        return std::static_pointer_cast<AssetDayGroup>(days.at(i))->assets().size();
    };
    AssetDayListReader reader;
    reader.add(workerAsset(noon));
    reader.add(workerAsset(noon - 3600));
    const auto first = reader.snapshot();
    reader.add(workerAsset(noon - 7200));    // the same day, after the snapshot
    reader.add(workerAsset(noon - 86400));   // the day before
    reader.add(workerAsset(noon - 9000));    // the first day again: a section of its own
    // A photo is compared with the day added last, not with earlier ones, so the days 05, 04, 05
    // make three sections of 3, 1 and 1 photos.
    const auto second = reader.snapshot();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(count(first, 0), 2u);   // what the main thread was handed does not change
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(count(second, 0), 3u);
    EXPECT_EQ(count(second, 1), 1u);
    EXPECT_EQ(count(second, 2), 1u);
    EXPECT_EQ(*std::static_pointer_cast<AssetDayGroup>(second[1])->dateImages->date->day, "04");
    EXPECT_EQ(*std::static_pointer_cast<AssetDayGroup>(second[2])->dateImages->date->day, "05");
}

}  // namespace
