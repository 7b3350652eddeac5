// The album screen against the emulator: the two paged lists with "未知时间" first, the operations
// offered for a selection, the shoot-time panel and request, the limits of 200, cover, remove and
// move, and the rendered screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CmnLib/AnimationBlocks.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"
#include "files/FileOper.h"
#include "files/browser/browser_test_support.h"
#include "files/screens/oper_screens_support.h"
#include "photos/albums/AlbumDetailListRows.h"
#include "photos/albums/AlbumDetailMultiSelect.h"
#include "photos/albums/AlbumDetailViewController.h"
#include "photos/albums/UploadToAlbumRows.h"
#include "photos/service/AddPhotosToAlbumManager.h"
#include "transfer/hub/TransferListManager.h"
#include "photos/timeline/PhotoSetDateMaskViewController.h"
#include "platform/foundation/date.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/table_view.h"
#include "server/store_statement.h"
#include "shell/base/RightMaskViewController.h"
#include "storage/KeptOfflineQueue.h"
#include "transfer/screens/TransferControl.h"

namespace {

// Compared in full with the path of each logged request, and also given to failNextRequests, so
// one constant both finds the list requests and breaks them.
constexpr const char* kAlbumListPath = "/photo/listAlbumFile.action";
constexpr const char* kShootTimePath = "/photo/setShootTime.action";

// The ids stay in the order seedAlbum adds them. With days {{1, 2}, {3, 3}}, dated[0] and dated[1]
// were shot one day ago and dated[2] to dated[4] three days ago, each day's newest first, so an
// index here matches the thumbnail position the tests tick.
struct SeededAlbum {
    std::shared_ptr<CARespAlbumInfo> info;
    std::vector<emu::Id> undated;   // newest first, as the service lists them
    std::vector<emu::Id> dated;
};

class AlbumDetailScreenTest : public browsertest::BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        useMaskWindow();
    }
    // Closes what a test may have left open, in order: the date panel, the selection, then the
    // pushed screens. The clock then runs so that closing animations and queued work end while the
    // screen still exists; only after that are the screen, the mask window and the base fixture
    // released.
    void TearDown() override {
        // The hook is static and a test's lambda captures its locals by reference, so it must not
        // outlive that test.
        AlbumDetailHooks::makeMoveScreen = nullptr;
        // Null when a test never opened an album, as in the one that shows the date panel alone.
        if (screen) {
            if (screen->photoSetDateView) screen->photoSetDateView->clear();
            screen->cancelMutilSelect();
            navigation->popToRootViewController(false);
        }
        ui.advance(2);
        settle();
        screen.reset();
        maskWindow->setHidden(true);
        maskWindow.reset();
        BrowserTest::TearDown();
    }

    // An album of new pictures: `undated` without shoot time, then `count` shot `daysAgo` days ago
    // for each entry.
    static SeededAlbum seedAlbum(const std::string& name, int undated, const std::vector<std::pair<int, int>>& days) {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        // Before the app's present, which the requests' date ranges end at.
        const auto now = static_cast<std::int64_t>(platform::currentDate().secondsSince1970) - 3600;
        SeededAlbum album;
        album.info = std::make_shared<CARespAlbumInfo>();
        album.info->name = name;
        // The folder, files, album, links and shoot times are written in one transaction, so they
        // take effect together.
        store.transaction([&] {
            const auto folder = store.addFolder(user->id, emu::kRootFolder, "album-" + name, now);
            // Each file is one second older than the one before: for three they are stamped now,
            // now - 1 and now - 2. That makes undated[0] the newest, the order promised in
            // SeededAlbum.
            for (int i = 0; i < undated; ++i)
                album.undated.push_back(store.addFile(user->id, folder, name + "-u" + std::to_string(i) + ".jpg",
                                                      name + "u" + std::to_string(i), false, now - i));
            std::vector<std::int64_t> shot;
            for (const auto& [daysAgo, count] : days)
                for (int i = 0; i < count; ++i) {
                    album.dated.push_back(store.addFile(user->id, folder,
                                                        name + "-d" + std::to_string(daysAgo) + "-" + std::to_string(i) + ".jpg",
                                                        name + "d" + std::to_string(daysAgo) + std::to_string(i), false, now));
                    // Kept parallel to album.dated: shot[i] belongs to dated[i]. Photos of one
                    // entry lie a minute apart going back, so with daysAgo 1 the second one is at
                    // now - 86400 - 60.
                    shot.push_back(now - daysAgo * 86400 - i * 60);
                }
            // The id is chosen here because the link rows and the screen need it too. An empty
            // table gives 20000000001; otherwise it is one above the highest id, so several albums
            // can be seeded in one store.
            auto next = store.prepare("SELECT COALESCE(MAX(id), 20000000000) + 1 FROM photo_albums");
            next.step();
            album.info->albumId = next.integer(0);
            store.prepare("INSERT INTO photo_albums(id, user_id, name, memo, cover_file_id, created) VALUES(?, ?, ?, '', 0, ?)")
                .bind(album.info->albumId, user->id, name, now)
                .step();
            // Both groups are linked to the album in the same way. Membership says nothing of the
            // shoot time; that difference comes from the next loop alone.
            for (const auto ids : {&album.undated, &album.dated})
                for (const emu::Id id : *ids)
                    store.prepare("INSERT INTO photo_album_files(album_id, file_id) VALUES(?, ?)").bind(album.info->albumId, id).step();
            // Only dated files get a row here. A file without one is what the tests treat as
            // undated.
            for (std::size_t i = 0; i < album.dated.size(); ++i)
                store.prepare("INSERT INTO photo_shoot_times(user_id, file_id, shoot_time) VALUES(?, ?, ?)")
                    .bind(user->id, album.dated[i], shot[i])
                    .step();
        });
        return album;
    }

    // Keeps the screen in the fixture, since the other helpers and TearDown work on that member.
    // Opening a second album replaces it, so the first should be popped from the navigation
    // before.
    std::shared_ptr<AlbumDetailViewController> openAlbum(const SeededAlbum& album) {
        screen = AlbumDetailViewController::initWithAlbumInfo(album.info);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        waitLoaded();
        return screen;
    }
    // Waits until the first load is done and neither the reload nor the request for undated photos
    // is still running. The undated and dated lists arrive by separate requests, so one flag would
    // not show that both are in. The expectation does not abort: after a timeout the test goes on
    // and its own checks fail as well.
    void waitLoaded() {
        EXPECT_TRUE(runMainUntil([&] {
            // Gives the main loop something to run between two checks of the flags.
            platform::RunLoop::main().post([] {});
            return screen->isDataLoaded && !screen->reloading && !screen->noTimePhotoLoading;
        }));
        settle();
        ui.advance(0.5);
    }
    // Reads the titles from the grid's data rather than from the views, so days scrolled out of
    // sight count too. Sections whose header is not a date header are skipped, so the result can
    // be shorter than the section list.
    std::vector<std::string> headers() {
        std::vector<std::string> titles;
        for (const auto& section : screen->albumDetailListWorker->currentListWokerData()->sectionDataList)
            if (const auto header = std::dynamic_pointer_cast<DateImageListHeaderItemData>(section->headerData))
                titles.push_back(header->headerWorkerData->timeDescribe());
        return titles;
    }
    // Goes through the menu, where type 2 is "选择". The album must show at least one photo, since
    // an empty one stays in the normal state and fails the assertion. An ASSERT in a helper leaves
    // only the helper, so the calling test still goes on.
    void enterMultiSelect() {
        screen->showRightMaskView();
        ui.advance(1);
        screen->rightMaskSelectType(2);
        ui.advance(0.5);
        ASSERT_FALSE(screen->isNormalState());
    }
    // Ticks one thumbnail in two steps: the selection is changed first, then the screen is told.
    // The section comes first here, while IndexPath::forRow takes the row first: tick(1, 0, 2) is
    // the third thumbnail of the strip at forRow(0, 1). Section 0 holds the undated photos when
    // the album has some.
    void tick(std::int64_t section, std::int64_t row, std::int64_t position) {
        const auto icon = SelectIndex::icon(section, row, position);
        screen->imageListSelectabel->selectIconItemPos(icon, true);
        screen->onSelectIconItem(icon, true);
        ui.advance(0.5);
    }
    // The types keep the order of the screen's list, so comparing the result checks the order of
    // the buttons as well as their presence.
    std::vector<std::uint64_t> offered() {
        std::vector<std::uint64_t> types;
        for (const auto& oper : screen->getMutilSelectOperList()) types.push_back(oper->operType());
        return types;
    }
    // Polls because the toast may depend on a server answer. The clock is advanced by zero, so the
    // waiting itself uses up none of the toast's time. Any view with that text counts, so a test
    // that expects the same text twice must let the first toast go before it acts again.
    bool toastShown(const std::string& text) {
        return runMainUntil([&] {
            settle();
            ui.advance(0);
            return ui.findByText(text) != nullptr;
        });
    }
    // Taps the sheet's button of that title, then lets `seconds` pass.
    void answerSheet(const std::string& title, double seconds = 1) {
        const auto sheet = ui.findByClass("KestoActionSheet");
        ASSERT_TRUE(sheet);
        // The same text may also stand elsewhere on screen, so each match is followed up through
        // its superviews and tapped only if it lies inside the sheet. The function returns right
        // after the tap, without looking at further matches.
        for (const auto& view : ui.views(title))
            for (auto up = view; up; up = up->superview())
                if (up == sheet) {
                    ui.tap(*view);
                    ui.advance(seconds);
                    return;
                }
        FAIL() << "no \"" << title << "\" in the sheet";
    }
    // Builds list entries in memory, so a test can fill the grid with more photos than a page
    // brings. Dated ones all share one shoot time and so fall on one day; undated ones keep the
    // default. A repeated id gives a separate entry for each occurrence.
    std::vector<std::shared_ptr<CARespPhotoFile>> records(const std::vector<emu::Id>& ids, bool dated) {
        std::vector<std::shared_ptr<CARespPhotoFile>> list;
        for (const auto id : ids) {
            auto photo = std::make_shared<CARespPhotoFile>();
            photo->fileId = id;
            photo->fileName = std::to_string(id) + ".jpg";
            photo->md5 = "m" + std::to_string(id);
            if (dated) photo->shootTime = platform::Date{1.6e9};
            list.push_back(std::move(photo));
        }
        return list;
    }

    // Set by openAlbum and null before it.
    std::shared_ptr<AlbumDetailViewController> screen;
};

TEST_F(AlbumDetailScreenTest, UndatedPhotosAreAskedForFirstAndShownAboveTheDays) {
    const auto album = seedAlbum("Trip", 3, {{1, 2}, {3, 3}});
    // Cleared before opening, so the log holds only what opening the album asks for.
    server().clearRequests();
    openAlbum(album);
    std::vector<std::pair<std::string, std::string>> asked;
    for (const auto& request : server().requestLog())
        if (request.path == kAlbumListPath)
            asked.emplace_back(request.param("phType").value_or(""), request.param("pageSize").value_or(""));
    // The order counts: type 1, the undated photos, is asked for first in a page of 8, and type 0,
    // the dated ones, follows in a page of 30.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"1", "8"}, {"0", "30"}}));
    EXPECT_EQ(screen->title(), "Trip");
    const auto titles = headers();
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], "未知时间");
    EXPECT_NE(titles[1], titles[2]);
    EXPECT_EQ(screen->noTimePhotoList.size(), 3u);
    EXPECT_EQ(screen->haveTimePhotoList.size(), 5u);
    EXPECT_FALSE(screen->albumDetailListWorker->isShowMore);   // 3 of a page of 8
    const auto table = screen->dataTableView();
    ASSERT_TRUE(table);
    EXPECT_TRUE(std::dynamic_pointer_cast<AlbumDetailListImageCell>(
        table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0))));
    EXPECT_TRUE(ui.findByText("未知时间"));
    keepRender("album-detail.png");

    // The top-right menu toggles: a second press closes it.
    screen->showRightMaskView();
    ui.advance(1);
    ASSERT_TRUE(screen->rightMaskView->view()->superview());
    // The menu's labels are checked by their text, since the member names do not say what they
    // show on this screen.
    EXPECT_EQ(screen->rightMaskView->createFolderLable->text(), "选择");
    EXPECT_EQ(screen->rightMaskView->sortLable->text(), "设置");
    screen->showRightMaskView();
    ui.advance(1);
    EXPECT_FALSE(screen->rightMaskView->view()->superview());
}

TEST_F(AlbumDetailScreenTest, AFullPageOfUndatedPhotosEndsWithTheMoreButton) {
    // Ten undated photos are one full page of 8 and a rest of 2: the full page brings the button,
    // the short one takes it away.
    const auto album = seedAlbum("Full", 10, {{2, 1}});
    openAlbum(album);
    EXPECT_TRUE(screen->albumDetailListWorker->isShowMore);
    ASSERT_EQ(screen->noTimePhotoList.size(), 8u);
    server().clearRequests();
    // Only the undated list may grow here. Page 2 adds its 2 photos to the 8 already held instead
    // of replacing them, which gives the 10 checked below.
    screen->didSelectedMoreBtn(nullptr);
    waitLoaded();
    const auto request = server().lastRequest(kAlbumListPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->param("phType"), "1");
    EXPECT_EQ(request->param("pageNum"), "2");
    EXPECT_EQ(request->param("pageSize"), "8");
    EXPECT_EQ(screen->noTimePhotoList.size(), 10u);
    EXPECT_FALSE(screen->albumDetailListWorker->isShowMore);   // 2 of a page of 8
}

TEST_F(AlbumDetailScreenTest, TheOperationsFollowTheSelection) {
    const auto album = seedAlbum("Ops", 2, {{1, 3}});
    openAlbum(album);
    enterMultiSelect();
    tick(0, 0, 0);   // a photo without shoot time
    // As the other tests show, 26 saves, 28 sets the shoot time, 27 sets the cover, 29 moves and 3
    // removes. With a single undated photo ticked all five are offered.
    EXPECT_EQ(offered(), (std::vector<std::uint64_t>{26, 28, 27, 29, 3}));
    // Clears the ticks without leaving multi-select, so the next ones start from an empty
    // selection.
    screen->imageListSelectabel->selectAllItem(false);
    tick(1, 0, 0);
    tick(1, 0, 1);
    // Two dated photos drop two operations: 28 needs an undated photo in the selection, and 27 is
    // offered for one photo but not for two.
    EXPECT_EQ(offered(), (std::vector<std::uint64_t>{26, 29, 3}));
    ASSERT_TRUE(screen->opToolView.lock());
    // Each select container lies over its thumbnail, with its mark inside the thumbnail.
    const auto container = std::dynamic_pointer_cast<AlbumDetailMutilSelectBaseContainerCell>(
        screen->dataTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(container);
    const auto strip = std::dynamic_pointer_cast<AlbumDetailListImageCell>(container->currentDisplayItemView());
    ASSERT_TRUE(strip);
    // The day has three photos, which fill the three places of one strip, so each place must show
    // its container.
    for (std::size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const auto slot = container->selectContainers[p].lock();
        const auto mark = container->selectImages[p].lock();
        ASSERT_TRUE(slot && mark);
        EXPECT_FALSE(slot->isHidden());
        EXPECT_EQ(slot->frame(), strip->imageViewArray[p]->frame());
        // The mark's frame is in the coordinates of its container, so it is compared with the
        // container's bounds and not with its frame.
        EXPECT_LE(mark->frame().maxX(), slot->bounds().width());
        EXPECT_LE(mark->frame().maxY(), slot->bounds().height());
    }
    keepRender("album-detail-select.png");
}

TEST_F(AlbumDetailScreenTest, TheShootTimePanelSetsTheTimeOfTheUndatedPhotos) {
    const auto album = seedAlbum("Dates", 3, {{1, 1}});
    openAlbum(album);
    enterMultiSelect();
    for (std::int64_t p = 0; p < 3; ++p) tick(0, 0, p);
    screen->didSelecteOper(FileOper::FileOperWithType(28));
    ui.advance(1);
    // The screen shows this same panel again after it was closed, so the pointer serves for the
    // whole test.
    const auto panel = screen->photoSetDateView;
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->view()->superview(), window);
    const auto frame = panel->infoView()->frame();
    // The panel sits on the bottom edge of the window, centred from side to side.
    EXPECT_DOUBLE_EQ(frame.y() + frame.height(), window->bounds().height());
    EXPECT_DOUBLE_EQ(frame.x(), (window->bounds().width() - frame.width()) / 2);
    // The picker starts today and offers nothing after now nor before 1970.
    const auto picker = panel->datePicker;
    EXPECT_EQ(picker->datePickerMode(), platform::ui::DatePickerMode::Date);
    EXPECT_EQ(picker->locale(), "zh_CN");
    EXPECT_EQ(picker->minimumDate(), platform::Date{0});
    // The upper limit is the very moment the picker starts at. The next check compares that moment
    // with the clock and allows 5 seconds for the time spent in between.
    EXPECT_EQ(picker->maximumDate(), picker->date());
    EXPECT_NEAR(picker->date().secondsSince1970, platform::currentDate().secondsSince1970, 5);
    keepRender("album-detail-date-panel.png");
    screen->didSelecteOper(FileOper::FileOperWithType(28));   // toggles
    ui.advance(1);
    EXPECT_FALSE(panel->view()->superview());
    screen->showSetDateView();
    ui.advance(1);
    ASSERT_EQ(panel->view()->superview(), window);

    // Midnight at the start of the day, which the request below must carry as "2020-06-01
    // 00:00:00".
    const platform::Date chosen = *platform::Calendar().date({.year = 2020, .month = 6, .day = 1});
    picker->setDate(chosen);
    // A failure keeps the photos where they were.
    server().failNextRequests(kShootTimePath, 1, "InternalError", 500);
    panel->confirm_Click();
    EXPECT_TRUE(toastShown("设置时间失败"));
    // The progress display must end on a failure too, or it would stay over the screen.
    EXPECT_FALSE(screen->isWaitProgressShown());
    ui.advance(1);
    // Through the album screen, confirming closes the panel and ends the selection even when the
    // request fails, so the second attempt has to select the photos again.
    EXPECT_FALSE(panel->view()->superview());
    EXPECT_TRUE(screen->isNormalState());
    EXPECT_EQ(headers().front(), "未知时间");

    // Lets the failure toast go before the second attempt.
    ui.advance(2);
    enterMultiSelect();
    for (std::int64_t p = 0; p < 3; ++p) tick(0, 0, p);
    tick(1, 0, 0);   // a dated photo is left alone
    screen->showSetDateView();
    ui.advance(1);
    panel->datePicker->setDate(chosen);
    server().clearRequests();
    panel->confirm_Click();
    EXPECT_TRUE(toastShown("设置时间成功"));
    const auto request = server().lastRequest(kShootTimePath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    // The ids are joined by semicolons with none at the end, in the order shown. The dated photo
    // was ticked as well, but its id must not appear.
    EXPECT_EQ(request->param("phFileIdList"), std::to_string(album.undated[0]) + ";" + std::to_string(album.undated[1]) +
                                                  ";" + std::to_string(album.undated[2]));
    EXPECT_EQ(request->param("shootTime"), "2020-06-01 00:00:00");
    waitLoaded();
    const auto titles = headers();
    // After the reload the undated section is gone and its three photos share one new day. With
    // the photo that was dated already, that makes the 4 below.
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "未知时间"), 0);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "2020-06-01"), 1);
    EXPECT_EQ(screen->noTimePhotoList.size(), 0u);
    EXPECT_EQ(screen->haveTimePhotoList.size(), 4u);
}

TEST_F(AlbumDetailScreenTest, BatchesOfMoreThanTwoHundredAreRefused) {
    const auto album = seedAlbum("Big", 201, {});
    openAlbum(album);
    // All the album's photos in the grid at once: 200 without shoot time among 250.
    std::vector<emu::Id> first200(album.undated.begin(), album.undated.begin() + 200);
    // A page brings only 8 undated photos, so the grid is filled from memory. The 50 dated entries
    // repeat one id; they are there to lift the selection above 200 while the undated photos stay
    // at exactly 200.
    screen->justRelaodWithNoTimePhotoList(records(first200, false), records(std::vector<emu::Id>(50, album.undated[200]), true));
    ui.advance(0.5);
    enterMultiSelect();
    screen->imageListSelectabel->selectAllItem(true);
    // The repeated id counts 50 times, so the selection goes by place in the grid and not by file:
    // 200 + 50 = 250.
    ASSERT_EQ(screen->getSelectFiles().size(), 250u);
    server().clearRequests();
    // Called directly, as the panel does through its delegate, so the limit is tested without
    // opening the panel. Only undated photos count towards it: 250 are selected, 200 of them
    // undated, and the request goes out.
    screen->setPhotoDate(platform::Date{1.6e9});
    EXPECT_TRUE(toastShown("设置时间成功"));
    const auto request = server().lastRequest(kShootTimePath);
    ASSERT_TRUE(request);
    const std::string ids = request->param("phFileIdList").value_or("");
    // 199 separators stand between 200 ids, so none was cut off and no dated one was added.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ';'), 199);
    // The success starts a reload. It must finish before the grid is filled again, or its result
    // could replace the new records.
    waitLoaded();

    // 201 without shoot time: refused, the selection stays.
    screen->justRelaodWithNoTimePhotoList(records(album.undated, false), {});
    ui.advance(0.5);
    enterMultiSelect();
    screen->imageListSelectabel->selectAllItem(true);
    server().clearRequests();
    screen->setPhotoDate(platform::Date{1.6e9});
    EXPECT_TRUE(toastShown("单次最多只能设置200张照片哦~"));
    // The refusal comes before anything is sent.
    EXPECT_EQ(server().requestCount(kShootTimePath), 0);
    EXPECT_EQ(screen->getSelectFiles().size(), 201u);

    // Moving 201 opens nothing; 200 open the album chooser with them.
    std::vector<std::int64_t> moved;
    // Stands in for the album chooser and notes the source album and the number of files. If the
    // hook is not called, the vector stays empty, which is how the refused move is recognised.
    AlbumDetailHooks::makeMoveScreen = [&](std::int64_t from, std::vector<std::shared_ptr<CARespFile>> files,
                                           AlbumDetailHooks::MoveCallback) {
        moved = {from, static_cast<std::int64_t>(files.size())};
        return std::make_shared<platform::ui::ViewController>();
    };
    ui.advance(2);
    screen->didSelecteOper(FileOper::FileOperWithType(29));
    EXPECT_TRUE(toastShown("单次最多只能移动200张照片哦~"));
    EXPECT_TRUE(moved.empty());
    EXPECT_FALSE(screen->isNormalState());
    // Unticking one photo leaves 200, the largest number that is still accepted.
    screen->imageListSelectabel->selectIconItemPos(SelectIndex::icon(0, 0, 0), false);
    screen->didSelecteOper(FileOper::FileOperWithType(29));
    ui.advance(1);
    // The chooser gets the id of the album the photos come from and all 200 files. Opening it ends
    // the selection, unlike the refused move before it.
    EXPECT_EQ(moved, (std::vector<std::int64_t>{album.info->albumId, 200}));
    EXPECT_TRUE(screen->isNormalState());
}

TEST_F(AlbumDetailScreenTest, CoverAndRemoveFromTheAlbum) {
    const auto album = seedAlbum("Cover", 3, {{1, 1}});
    openAlbum(album);
    enterMultiSelect();
    tick(0, 0, 1);
    server().failNextRequests("/photo/setAlbumCover.action", 1, "InternalError", 500);
    screen->didSelecteOper(FileOper::FileOperWithType(27));
    // Checked before the answer is waited for: the selection ends when the request starts,
    // whatever comes back.
    EXPECT_TRUE(screen->isNormalState());
    EXPECT_TRUE(toastShown("设置封面失败"));
    EXPECT_FALSE(screen->isWaitProgressShown());
    ui.advance(2);
    enterMultiSelect();
    tick(0, 0, 1);
    screen->didSelecteOper(FileOper::FileOperWithType(27));
    EXPECT_TRUE(toastShown("设置封面成功"));
    // The second undated photo was ticked, so its id and not the album's first must be sent as the
    // cover.
    EXPECT_EQ(operscreens::lastParam(server(), "/photo/setAlbumCover.action", "phFileId"), std::to_string(album.undated[1]));

    // Removing three: cancelling the sheet keeps them selected.
    ui.advance(2);
    enterMultiSelect();
    for (std::int64_t p = 0; p < 3; ++p) tick(0, 0, p);
    screen->didSelecteOper(FileOper::FileOperWithType(3));
    ui.advance(1);
    EXPECT_TRUE(ui.findByText("移除后可在云相册照片列表中找到"));
    answerSheet("取消");
    EXPECT_EQ(screen->getSelectFiles().size(), 3u);
    screen->didSelecteOper(FileOper::FileOperWithType(3));
    ui.advance(1);
    // The button's title carries the number of ticked photos, so finding it also checks the count.
    answerSheet("删除3个文件");
    EXPECT_TRUE(runMainUntil([&] {
        settle();
        return screen->noTimePhotoList.empty() && !screen->isWaitProgressShown();
    }));
    // The three photos go in one request. Afterwards only the dated day is left, hence the single
    // header.
    EXPECT_EQ(server().requestCount("/photo/removeAlbumFile.action"), 1);
    EXPECT_EQ(headers().size(), 1u);
    EXPECT_TRUE(screen->isNormalState());
}

// Takes the place of the album screen as the panel's delegate. It keeps every date it is given, so
// a date handed over twice would show in the comparison.
class AlbumSetDateRecorder : public PhotoSetDateMaskViewDelegate {
public:
    void setPhotoDate(platform::Date date) override { dates.push_back(date); }
    std::vector<platform::Date> dates;
};

TEST_F(AlbumDetailScreenTest, ThePanelHandsTheDateOverAndStaysOpen) {
    const auto recorder = std::make_shared<AlbumSetDateRecorder>();
    std::shared_ptr<PhotoSetDateMaskViewController> panel;
    // The pointer is passed in empty and filled by the call. Passing the same pointer again at the
    // end of the test closes the panel, so the function works as a toggle.
    PhotoSetDateMaskViewController::showSetDateView(panel, recorder);
    ui.advance(1);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->view()->superview(), window);
    const platform::Date day = *platform::Calendar().date({.year = 1999, .month = 12, .day = 31});
    panel->datePicker->setDate(day);
    ui.tap(*panel->confirmBtn);
    ui.advance(1);
    // One tap hands over exactly one date. The panel does not close itself; in the album it is
    // gone after confirming because the screen sees to that.
    EXPECT_EQ(recorder->dates, (std::vector<platform::Date>{day}));
    EXPECT_EQ(panel->view()->superview(), window);
    // Nothing before 1970 nor after the present.
    panel->datePicker->setDate(platform::Date{-86400});
    // The picker corrects a date out of range to the nearest limit: one day before 1970 becomes
    // 1970 itself, and tomorrow becomes the upper limit.
    EXPECT_EQ(panel->datePicker->date(), platform::Date{0});
    panel->datePicker->setDate(platform::Date{platform::currentDate().secondsSince1970 + 86400});
    EXPECT_EQ(panel->datePicker->date(), *panel->datePicker->maximumDate());
    PhotoSetDateMaskViewController::showSetDateView(panel, recorder);
    ui.advance(1);
    EXPECT_FALSE(panel->view()->superview());
}

TEST_F(AlbumDetailScreenTest, LoadErrorsShowTheirToast) {
    const auto album = seedAlbum("Errors", 1, {});
    openAlbum(album);
    // Each code is given straight to the handler together with an empty page. The text depends on
    // the code, and the empty page must not clear the photo already shown.
    for (const auto& [code, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {3000, "网络异常"}, {3003, "网络异常"}, {3004, "含有无法识别的文件名，列表打开失败"}, {4000, "加载失败,请重试"}}) {
        SCOPED_TRACE(code);
        screen->processLoadAlbumPhotoResponse({}, CloudAPIError::errorWithCode(code), false);
        EXPECT_TRUE(toastShown(text));
        EXPECT_EQ(screen->dataListSource.size(), 1u);   // the grid keeps what it showed
        // Lets the toast go. 3000 and 3003 share their text, so one left over from the first would
        // satisfy the check for the second.
        ui.advance(3);
    }

    // A failed first page of photos without shoot time stops the reload there.
    server().clearRequests();
    // Only the next list request fails, and that is the one for undated photos. A request for
    // dated photos would succeed and appear in the log, so the lone "1" below proves that none was
    // sent.
    server().failNextRequests(kAlbumListPath, 1, "InternalError", 500);
    screen->refreshTableViewDataSource();
    waitLoaded();
    std::vector<std::string> asked;
    for (const auto& request : server().requestLog())
        if (request.path == kAlbumListPath) asked.push_back(request.param("phType").value_or(""));
    EXPECT_EQ(asked, std::vector<std::string>{"1"});
    EXPECT_TRUE(toastShown("加载失败,请重试"));
    EXPECT_EQ(screen->dataListSource.size(), 1u);
}

TEST_F(AlbumDetailScreenTest, AnEmptyAlbumInvitesToAddPhotosAndATapOpensTheViewerAtThePhoto) {
    int menus = 0;
    // This hook is static and captures a local by reference. TearDown does not clear it, so the
    // test does so itself once the counting is done.
    AlbumDetailHooks::showAddPhotoMenu = [&](const std::shared_ptr<AlbumDetailViewController>&) { ++menus; };
    openAlbum(seedAlbum("Empty", 0, {}));
    EXPECT_TRUE(ui.findByText("您的相册中没有照片哦，快来添加吧！"));
    const auto button = ui.findByText("添加照片");
    ASSERT_TRUE(button);
    ui.tap(*button);
    EXPECT_EQ(menus, 1);
    screen->showRightMaskView();
    ui.advance(1);
    // enterMultiSelect cannot be used here, since it asserts that the selection begins.
    screen->rightMaskSelectType(2);   // "选择" with nothing to select
    ui.advance(1);
    EXPECT_TRUE(screen->isNormalState());
    screen->rightMaskSelectType(1);   // "添加照片" of the menu
    EXPECT_EQ(menus, 2);
    AlbumDetailHooks::showAddPhotoMenu = nullptr;
    // The next openAlbum replaces the fixture's screen, and TearDown looks only after the latest
    // one, so the empty album is closed here.
    navigation->popToRootViewController(false);
    ui.advance(1);

    openAlbum(seedAlbum("Viewer", 2, {{1, 2}}));
    // The second dated photo is the fourth of the album, the undated ones counted first.
    const auto tapped = std::dynamic_pointer_cast<CARespFile>(screen->dataListSource[3]);
    ASSERT_TRUE(tapped);
    screen->didSelectedPhotoFile(tapped);
    ui.advance(1);
    const auto viewer = std::dynamic_pointer_cast<AlbumPhotoBrowser>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->currentIndex(), 3u);
    EXPECT_EQ(viewer->albumInfo, screen->albumInfo);
}

TEST_F(AlbumDetailScreenTest, DatedPagesFollowTheListAndCatchUpAfterRemovals) {
    // 70 dated photos make pages of 30, 30 and 10.
    const auto album = seedAlbum("Pages", 0, {{1, 30}, {2, 30}, {3, 10}});
    openAlbum(album);
    ASSERT_EQ(screen->haveTimePhotoList.size(), 30u);
    screen->moreloadTableViewDataSource();
    waitLoaded();
    ASSERT_EQ(screen->haveTimePhotoList.size(), 60u);
    EXPECT_FALSE(screen->hasNoMore);
    // Ten photos left the album meanwhile: everything up to page 3 in one request.
    auto fifty = screen->haveTimePhotoList;
    // 50 is not a whole number of pages: asking for the third page alone would leave out photos 51
    // to 60. The screen therefore asks for page 1 with a size of 3 * 30 = 90 and gets all 70 that
    // are there.
    fifty.resize(50);
    screen->justRelaodWithNoTimePhotoList({}, fifty);
    ui.advance(0.5);
    server().clearRequests();
    screen->moreloadTableViewDataSource();
    waitLoaded();
    auto request = server().lastRequest(kAlbumListPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->param("pageNum"), "1");
    EXPECT_EQ(request->param("pageSize"), "90");
    EXPECT_EQ(screen->haveTimePhotoList.size(), 70u);
    EXPECT_TRUE(screen->hasNoMore);   // 70 is below three pages
}

// A download queue that downloads nothing: it knows no tasks and ignores removals. It only notes
// the ids of files handed over with savePhoto set, so the test can tell which photos were to be
// saved.
class AlbumDetailRecordingDownloads : public KeptOfflineQueue {
public:
    TaskPtr GetDownloadTaskByFileId(std::int64_t) override { return nullptr; }
    void RemoveDownload(const TaskPtr&) override {}
    std::vector<TaskPtr> GetDownloadTaskList() override { return {}; }
    std::vector<TaskPtr> GetDownloadTaskFinishedList() override { return {}; }
    void addObjToDownloadList(TaskPtr) override {}
    void InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t, bool savePhoto) override {
        if (savePhoto) saved.push_back(file->fileId);
    }
    TaskPtr makeDownloadTask(std::shared_ptr<CARespFile>, const std::string&) override { return nullptr; }
    TaskPtr generalDownloadTaskByFileId(std::int64_t) override { return nullptr; }
    void generalRemoveDownload(const TaskPtr&) override {}
    void generalRemoveDownloadWithNoStop(const TaskPtr&) override {}

    std::vector<std::int64_t> saved;
};

TEST_F(AlbumDetailScreenTest, SavingFliesTheTickedThumbnailsFromTheAlbumStripsToTheTransfersEntry) {
    CAAnimationBlocks::initBlocks();
    const auto album = seedAlbum("Fly", 2, {{1, 3}});
    openAlbum(album);
    // The thumbnails fly to this view. It must be in the window, as the last part of the test
    // shows by taking it away.
    const auto entry = TransferControl_iphone::instance().createTransferEntranceView();
    entry->setFrame({270, 24, 40, 40});
    window->addSubview(entry);
    const auto downloads = std::make_shared<AlbumDetailRecordingDownloads>();
    // The queue is registered for the whole process, so it is taken out again at the end of the
    // test.
    KeptOfflineQueue::registerQueue(downloads);
    // One photo and several photos fly in views of different classes; this is true while either is
    // on screen.
    const auto flying = [&] {
        return ui.findByClass("SingleDownloadAnimationLayerView") || ui.findByClass("MutilDownloadAnimationLayerView");
    };

    enterMultiSelect();
    tick(1, 0, 2);
    tick(0, 0, 1);
    // The views are the album cell's thumbnails at the ticked positions.
    const auto container = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(
        screen->dataTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(container);
    const auto strip = std::dynamic_pointer_cast<AlbumDetailListImageCell>(container->currentDisplayItemView());
    ASSERT_TRUE(strip);
    // Position 2 counts from zero, so it is the strip's third image view.
    EXPECT_EQ(screen->getDownloadAnimationItemsForIndexPaths({SelectIndex::icon(1, 0, 2)}),
              (std::vector<std::shared_ptr<platform::ui::View>>{strip->thirdImageView}));
    screen->didSelecteOper(FileOper::FileOperWithType(26));
    ui.advance(1);
    EXPECT_TRUE(ui.findByText("是否存本地?"));
    // No time passes after the tap, so the flight can still be seen below; a second later it must
    // be over.
    answerSheet("确定", 0);
    EXPECT_TRUE(screen->isNormalState());
    // Both lists are sorted, so the test does not depend on the order in which the photos are
    // handed to the queue.
    std::sort(downloads->saved.begin(), downloads->saved.end());
    auto expected = std::vector<std::int64_t>{album.undated[1], album.dated[2]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(downloads->saved, expected);
    EXPECT_TRUE(ui.findByClass("MutilDownloadAnimationLayerView"));
    ui.advance(1);
    EXPECT_FALSE(flying());

    enterMultiSelect();
    tick(1, 0, 0);
    screen->didSelecteOper(FileOper::FileOperWithType(26));
    ui.advance(1);
    answerSheet("确定", 0);
    EXPECT_TRUE(ui.findByClass("SingleDownloadAnimationLayerView"));
    ui.advance(1);
    EXPECT_FALSE(flying());

    // Without an entry on screen nothing flies, and the save still goes ahead.
    TransferControl_iphone::instance().resetEntrance();
    // The entry is both forgotten by the control and removed from the window, so there is no
    // target left to fly to.
    entry->removeFromSuperview();
    enterMultiSelect();
    tick(1, 0, 1);
    screen->didSelecteOper(FileOper::FileOperWithType(26));
    ui.advance(1);
    answerSheet("确定");
    EXPECT_FALSE(flying());
    // Two photos from the first save and one from each of the other two make 4.
    EXPECT_EQ(downloads->saved.size(), 4u);
    EXPECT_TRUE(screen->downloadSelects.empty());
    KeptOfflineQueue::registerQueue(nullptr);
}

TEST_F(AlbumDetailScreenTest, ARebuiltGridKeepsTheSelection) {
    const auto album = seedAlbum("Keep", 2, {{1, 3}});
    openAlbum(album);
    enterMultiSelect();
    tick(0, 0, 1);
    tick(1, 0, 2);
    ASSERT_EQ(screen->getSelectFiles().size(), 2u);
    // As on coming back from another screen: the grid is rebuilt from the lists in memory.
    const auto rowsBefore = screen->albumDetailListWorker->currentListWokerData();
    screen->justRelaodWithNoTimePhotoList(screen->noTimePhotoList, screen->haveTimePhotoList);
    ui.advance(0.5);
    ASSERT_NE(screen->albumDetailListWorker->currentListWokerData(), rowsBefore);
    EXPECT_FALSE(screen->isNormalState());
    std::vector<std::int64_t> after;
    // The files are compared by id, because the rebuild may put them in other places of the grid.
    for (const auto& file : screen->getSelectFiles()) after.push_back(file->fileId);
    std::sort(after.begin(), after.end());
    auto expected = std::vector<std::int64_t>{album.undated[1], album.dated[2]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
    // With one undated and one dated photo, 28 is offered because of the undated one, and 27 is
    // missing because two are ticked.
    EXPECT_EQ(offered(), (std::vector<std::uint64_t>{26, 28, 29, 3}));
}

// The upload rows read the add-to-album manager installed in the process: the suite installs one of
// its own and puts the earlier one back.
class AlbumDetailUploadRowsTest : public AlbumDetailScreenTest {
public:
    // The manager is put in place before the base suite is set up, and the earlier one comes back
    // only after the base suite is torn down, so the base suite runs with this one from start to
    // end.
    static void SetUpTestSuite() {
        installedBefore() = upload_services::addPhotosToAlbum();
        records() = AddPhotosToAlbumManager::create();
        upload_services::setAddPhotosToAlbum(records());
        AlbumDetailScreenTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        AlbumDetailScreenTest::TearDownTestSuite();
        upload_services::setAddPhotosToAlbum(installedBefore());
        // Both statics would otherwise hold their managers until the process ends.
        installedBefore().reset();
        records().reset();
    }
    static std::shared_ptr<AddPhotosToAlbumInterface>& installedBefore() {
        static std::shared_ptr<AddPhotosToAlbumInterface> manager;
        return manager;
    }
    // Hides the base fixture's records(ids, dated): within this class the name means the manager.
    static std::shared_ptr<AddPhotosToAlbumManager>& records() {
        static std::shared_ptr<AddPhotosToAlbumManager> manager;
        return manager;
    }

protected:
    // The kind of each section's row: 'S' arrived uploads, 'F' failed uploads, 'P' photos.
    std::string kinds() {
        std::string text;
        for (const auto& section : screen->albumDetailListWorker->currentListWokerData()->sectionDataList) {
            const auto& first = section->itemDataList.empty() ? nullptr : section->itemDataList.front();
            text += std::dynamic_pointer_cast<UploadToAlbumSuccessItemData>(first)  ? 'S'
                    : std::dynamic_pointer_cast<UploadToAlbumTasksItemData>(first) ? 'F'
                                                                                  : 'P';
        }
        return text;
    }
    // The key ties the two calls together: the first says which album the upload belongs to, the
    // second delivers the file under the same key. Each upload in a test therefore needs a key of
    // its own.
    void addUpload(std::int64_t albumId, emu::Id fileId, double key) {
        records()->markShoulodAddPhotoToAlbum(albumId, platform::Date{key});
        records()->addPhotoFile(fileId, platform::Date{key}, nullptr);
    }
};

TEST_F(AlbumDetailUploadRowsTest, FailedAndArrivedUploadsShowAboveThePhotos) {
    // The transfer list must use the manager installed by this suite, or the uploads added below
    // would not reach the screen.
    ASSERT_EQ(TransferListManager::instance().addPhotosToAlbumManager(), records());
    const auto album = seedAlbum("Uploads", 4, {{1, 1}});
    openAlbum(album);
    EXPECT_EQ(kinds(), "PP");

    // Three adds that fail while the screen is shown bring the failed row.
    server().failNextRequests("/photo/relatedToAlbum.action", 3, "InternalError", 500);
    for (int i = 0; i < 3; ++i) addUpload(album.info->albumId, album.undated[static_cast<std::size_t>(i)], 100 + i);
    ASSERT_TRUE(runMainUntil([&] { return kinds() == "FPP"; }));
    EXPECT_TRUE(screen->albumDetailListWorker->curUploadTasksItemData->itemWorkerData->enableRetry);
    // Each upload row takes 60 at the top: 60 with the failed row, 120 with both, and 0 once they
    // are gone.
    EXPECT_DOUBLE_EQ(screen->marginTop, 60);

    // One that arrives brings the arrived row in front.
    addUpload(album.info->albumId, album.undated[3], 200);
    ASSERT_TRUE(runMainUntil([&] { return kinds() == "SFPP"; }));
    // Polled, since the margin may follow the rows a little later.
    EXPECT_TRUE(runMainUntil([&] { return screen->marginTop == 120; }));
    const auto table = screen->dataTableView();
    ASSERT_TRUE(table);
    EXPECT_TRUE(std::dynamic_pointer_cast<UploadToAlbumSuccessCell>(
        table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0))));
    EXPECT_TRUE(std::dynamic_pointer_cast<UploadToAlbumTasksCell>(
        table->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 1))));
    keepRender("album-detail-upload-rows.png");

    // A refresh that fails keeps the arrived row; one that succeeds takes it away.
    server().failNextRequests(kAlbumListPath, 1, "InternalError", 500);
    screen->didClickRefreshUpload(nullptr);
    waitLoaded();
    settle();
    // Only the two upload rows matter here, so the photo sections are cut off before comparing.
    EXPECT_EQ(kinds().substr(0, 2), "SF");
    ui.advance(2);
    screen->didClickRefreshUpload(nullptr);
    waitLoaded();
    // A successful refresh removes the arrived row only; the failed uploads stay until their row
    // is closed.
    ASSERT_TRUE(runMainUntil([&] { return kinds() == "FPP"; }));

    // Closing the failed row forgets the records.
    screen->didClickCloseUpload(nullptr);
    ASSERT_TRUE(runMainUntil([&] { return kinds() == "PP"; }));
    EXPECT_TRUE(runMainUntil([&] { return screen->marginTop == 0; }));
}

}  // namespace
