// The backed-up and to-delete photo lists against scripted backup services: which photos they show
// and in which day order, the wait progress, and what deleting and putting back do.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "asset_list_fixture.h"
#include "backup/screens/BackupedAssetListWorkerViewController.h"
#include "files/FileOper.h"
#include "files/oper/CloudFileOperControl.h"
#include "platform/ui/button.h"

namespace {

using asset_list_fixture::AssetListTest;
using InformationList = PhotoManualBackupService::InformationList;

class BackedUpListTest : public AssetListTest {
protected:
    void TearDown() override {
        // The scripted functions capture the fixture and locals of the test, and the set they sit
        // in is shared between tests. It is emptied so that a later test cannot call into objects
        // that are gone.
        BackedUpListServices::current() = {};
        AssetListTest::TearDown();
    }

    // Whether the bar shows the operation's picture under its label.
    bool showsOperation(const char* label) const {
        const auto button = std::dynamic_pointer_cast<platform::ui::Button>(stage_->ui.findByLabel(label));
        return button && !button->image().isNull();
    }

    // The library's assets by file name.
    AssetPtr asset(const std::string& name) const {
        const auto saved = savedPhotos();
        for (const auto& each : saved->assets)
            if (each->defaultRepresentation->filename == name) return each;
        // An unknown name gives null, and several callers read the url straight away, so the photo
        // must be added first.
        return nullptr;
    }

    static std::vector<std::string> shownNames(AssetListWorkerViewController& screen) {
        std::vector<std::string> names;
        for (const auto& record : screen.dataListSource)
            for (const auto& each : std::static_pointer_cast<AssetDayGroup>(record)->assets())
                names.push_back(each->asset->defaultRepresentation->filename);
        return names;
    }

    // Answers the automatic backup service's query with these URLs; counts the queries.
    void scriptBackedUpUrls(std::vector<std::string> urls) {
        // The URLs are copied into the function, so the caller's list may go. The answer is given
        // before the query returns, on the thread that asked.
        BackedUpListServices::current().queryBackupALAssets = [this, urls](BackedUpListServices::UrlsBlock block) {
            ++queries;
            block(urls, std::nullopt);
        };
    }

    InformationList records(const std::vector<std::string>& names) const {
        InformationList list;
        for (const auto& name : names) {
            auto info = std::make_shared<BackupAssetInformation>();
            info->asset = asset(name);
            list.push_back(std::move(info));
        }
        return list;
    }

    // Answers every manual backup query with `toDelete` as its fifth list.
    void scriptToDelete(const InformationList* toDelete) {
        // Only the pointer is kept, so the list must outlive the queries, and a change the test
        // makes to it shows in the next answer.
        BackedUpListServices::current().queryPhotoBackupList = [toDelete](PhotoManualBackupService::ListsBlock block, bool rescan) {
            EXPECT_TRUE(rescan);
            block({}, {}, {}, {}, *toDelete);
        };
    }

    // Atomic, so the count stays correct whichever thread the query is made from while the test
    // reads it.
    std::atomic<int> queries{0};
};

TEST_F(BackedUpListTest, ShowsTheBackedUpPhotosStillInTheLibraryOnceEveryAnswerIsIn) {
    addPhoto("a.png", day("2016-03-01"));
    addPhoto("b.png", day("2016-03-02"));
    const std::string gone = "assets-library://asset/asset.PNG?id=00000000-0000-0000-0000-000000000000&ext=PNG";
    // The middle URL belongs to no photo in the library. Its lookup still has to count as
    // answered, or the wait progress would never end.
    scriptBackedUpUrls({asset("a.png")->url, gone, asset("b.png")->url});
    auto screen = BackupedAssetListWorkerViewController::initAssetList();
    // The library's thread is held so that no answer comes before the screen shows.
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
    // Queued before the push, this lookup keeps the library's thread busy, so the progress and its
    // text can be checked while the three URLs are unanswered.
    screen->currentAssetsLibrary()->assetForURL("hold", [held](AssetPtr) { held.wait(); }, {});
    push(screen);
    EXPECT_EQ(screen->title(), "删除已备份照片");
    EXPECT_TRUE(screen->isWaitProgressShown());
    EXPECT_TRUE(stage_->ui.findByText("正在加载已备份照片"));
    release.set_value();
    ASSERT_TRUE(waitUntil([&] { return !screen->isWaitProgressShown(); }));
    EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"b.png", "a.png"}));
}

TEST_F(BackedUpListTest, DaysAreNewestFirstWhateverTheOrderOfTheUrls) {
    addPhoto("first.png", day("2016-03-01"));
    addPhoto("fifth.png", day("2016-03-05"));
    addPhoto("feb.png", day("2016-02-28"));
    std::vector<std::string> names{"first.png", "fifth.png", "feb.png"};
    // next_permutation goes through all six orders only when it starts from the sorted one: feb,
    // fifth, first.
    std::sort(names.begin(), names.end());
    do {
        SCOPED_TRACE(names[0] + " " + names[1] + " " + names[2]);
        auto screen = BackupedAssetListWorkerViewController::initAssetList();
        std::vector<AssetPtr> assets;
        for (const auto& name : names) assets.push_back(asset(name));
        screen->loadViewIfNeeded();
        screen->updateAssets(assets);
        EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"fifth.png", "first.png", "feb.png"}));
    } while (std::next_permutation(names.begin(), names.end()));
}

TEST_F(BackedUpListTest, DeletionAnswersDecideToastsTicksAndRereading) {
    addPhoto("a.png", day("2016-03-01"));
    addPhoto("b.png", day("2016-03-02"));
    scriptBackedUpUrls({asset("a.png")->url, asset("b.png")->url});
    std::vector<std::string> deleted;
    // The steps below go through three answers: 1 for another deletion under way, 0 for deleted, 2
    // for a failure.
    std::int32_t answer = 1;
    // The locals are captured by reference, so a later tap uses the answer set just before it. The
    // thread gets copies of the block and the number because it can outlive this call.
    BackedUpListServices::current().deleteAssetUrls = [&](const std::vector<std::string>& urls,
                                                          std::function<void(std::int32_t)> block) {
        deleted = urls;
        std::thread([block, answer] { block(answer); }).detach();   // the service answers off the main thread
    };
    auto screen = BackupedAssetListWorkerViewController::initAssetList();
    push(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->dataListSource.size() == 2; }));
    EXPECT_EQ(queries.load(), 1);

    // Another deletion runs: the two-line fail toast, the ticks stay.
    screen->iconListSelectabel->selectIconItemPos(SelectIndex::icon(1, 0, 0), true);
    // Section 1 is the older day, so the ticked photo is a.png, and only its URL may reach the
    // service.
    screen->onSelectIconItem(SelectIndex::icon(1, 0, 0), true);
    ASSERT_TRUE(showsOperation("删除"));
    stage_->ui.tap("删除");
    EXPECT_EQ(deleted, std::vector<std::string>{asset("a.png")->url});
    ASSERT_TRUE(waitUntil([&] { return stage_->ui.findByText("正在进行其他照片删除处理\n请稍后再试") != nullptr; }));
    EXPECT_FALSE(screen->isWaitProgressShown());
    EXPECT_EQ(screen->iconListSelectabel->getSelectedIndexs().size(), 1u);
    stage_->ui.advance(5);   // the toast goes

    // Deleted: the success toast with its second line, no ticks, the list read again.
    answer = 0;
    // The tick kept from the refused attempt is still there, so the button works without a new
    // one.
    stage_->ui.tap("删除");
    ASSERT_TRUE(waitUntil([&] { return stage_->ui.findByText("删除成功") != nullptr; }));
    EXPECT_TRUE(stage_->ui.findByText("请到相薄－最近删除中永久删除"));
    EXPECT_TRUE(screen->iconListSelectabel->getSelectedIndexs().empty());
    EXPECT_FALSE(screen->opToolView.lock());
    // The first query came from opening the screen and the refusal made none, so the second is the
    // reread after the deletion. The scripted answer still lists both photos, which gives the next
    // step something to tick.
    EXPECT_TRUE(waitUntil([&] { return queries.load() == 2; }));
    stage_->ui.advance(5);

    // Failed: its toast, and the ticks go.
    answer = 2;
    screen->iconListSelectabel->selectIconItemPos(SelectIndex::icon(0, 0, 0), true);
    screen->onSelectIconItem(SelectIndex::icon(0, 0, 0), true);
    stage_->ui.tap("删除");
    ASSERT_TRUE(waitUntil([&] { return stage_->ui.findByText("本地照片删除出错") != nullptr; }));
    EXPECT_TRUE(screen->iconListSelectabel->getSelectedIndexs().empty());
    // A failed deletion does not read the list again.
    EXPECT_EQ(queries.load(), 2);
}

TEST_F(BackedUpListTest, ToDeleteListOpensAllTickedAndPutsPhotosBack) {
    addPhoto("a.png", day("2016-03-05"));
    addPhoto("b.png", day("2016-03-05"));
    addPhoto("c.png", day("2016-03-01"));
    InformationList toDelete = records({"a.png", "b.png", "c.png"});
    scriptToDelete(&toDelete);
    InformationList handedBack;
    // The information objects are new ones, so what is handed back can be matched with the
    // to-delete list only by asset.
    BackedUpListServices::current().getInformationsForAssets =
        [](std::vector<AssetPtr> assets, std::function<void(InformationList)> block) {
            InformationList list;
            for (const auto& each : assets) {
                auto info = std::make_shared<BackupAssetInformation>();
                info->asset = each;
                list.push_back(info);
            }
            block(list);
        };
    // Plays the put-back: the chosen photos leave the to-delete list, matched by asset pointer,
    // and the rest are answered as the fifth list from another thread, which holds its own copies.
    BackedUpListServices::current().toProcessAsset = [&](InformationList chosen, PhotoManualBackupService::ListsBlock block) {
        handedBack = chosen;
        InformationList left;
        for (const auto& info : toDelete)
            if (std::none_of(chosen.begin(), chosen.end(), [&](const auto& c) { return c->asset == info->asset; }))
                left.push_back(info);
        toDelete = left;
        std::thread([block, left] { block({}, {}, {}, {}, left); }).detach();
    };

    auto screen = DeleteBackupedAssetListWorkerViewController::initAssetList();
    push(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->dataListSource.size() == 2; }));
    EXPECT_EQ(screen->title(), "待删除");
    EXPECT_EQ(screen->selectedAssets().size(), 3u);
    EXPECT_TRUE(screen->opToolView.lock());
    EXPECT_TRUE(showsOperation("删除"));
    // No picture is drawn for the restore: its name stands in, under the same label.
    EXPECT_TRUE(stage_->ui.findByText("还原"));
    EXPECT_TRUE(stage_->ui.findByLabel("还原"));
    EXPECT_TRUE(stage_->ui.screenshot());

    // Put back the day of 5 March only.
    screen->iconListSelectabel->selectAllItemInSection(false, 1);
    // With 1 March unticked above, the ticks left are those of a.png and b.png, so two photos are
    // handed over and c.png stays.
    stage_->ui.tap("还原");
    ASSERT_TRUE(waitUntil([&] { return screen->dataListSource.size() == 1; }));
    ASSERT_EQ(handedBack.size(), 2u);
    EXPECT_EQ(shownNames(*screen), std::vector<std::string>{"c.png"});
    // The opening ticked all the photos, but the shorter list that comes back is not ticked again,
    // so the bar goes too.
    EXPECT_TRUE(screen->iconListSelectabel->getSelectedIndexs().empty());
    EXPECT_FALSE(screen->opToolView.lock());
    EXPECT_TRUE(screen->emptyTipView()->isHidden());
}

TEST_F(BackedUpListTest, AnEmptyToDeleteListSaysSo) {
    const InformationList none;
    scriptToDelete(&none);
    auto screen = DeleteBackupedAssetListWorkerViewController::initAssetList();
    push(screen);
    // An empty answer adds no rows to wait for, so the end of the wait progress is the sign that
    // it has come.
    ASSERT_TRUE(waitUntil([&] { return !screen->isWaitProgressShown(); }));
    settleMain();
    EXPECT_FALSE(screen->emptyTipView()->isHidden());
    EXPECT_TRUE(stage_->ui.findByText("没有需要删除的照片哦~"));
    // This list opens with its photos ticked, but with no photos there is no tick and hence no
    // bar.
    EXPECT_FALSE(screen->opToolView.lock());
}

}  // namespace
