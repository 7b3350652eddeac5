// The media lists: paging and selection operations of the music and video lists, the add-music
// hand-over, the search row on top, paging through the emulator's "/listMediaFiles.action", and the
// older table lists (foreign results, error tips, the reload after a partial page, the image list's
// further page and its taps).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/SearchBaseListWorker.h"
#include "files/FileOper.h"
#include "files/FileSystemManager.h"
#include "media/screens/MediaListControllers.h"
#include "media/screens/MusicLists.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/net/reachability.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/NetWorkManager.h"
#include "support/window_support.h"
#include "support/work_under_way.h"
#include "transfer/download_support.h"
#include "viewers/CloudPhotoBrowser.h"

namespace media_lists_test {

// Runs the media screens against the emulator's service and, where only their decisions matter,
// against hand-made rows. The records built here stand for service entries, and an entry without
// an md5 plays the folder. Recording replaces a screen's page request and selection, so paging
// sums and offered operations can be checked without traffic. The other tests show real screens in
// the fixture's navigation controller, wait for a load to end, and then look at the rows, the
// request log or the screen on top.
std::shared_ptr<CARespFile> listEntry(std::int64_t id, const std::string& name, bool file = true) {
    auto record = std::make_shared<CARespFile>();
    record->fileId = id;
    record->fileName = name;
    if (file) record->md5 = "m" + std::to_string(id);
    return record;
}

// Stands for the folder a list is opened on. It has no md5, and its name is what the music list
// shows as its title.
std::shared_ptr<CARespFile> rootRecord(const char* name) {
    auto root = std::make_shared<CARespFile>();
    root->fileId = -11;
    root->fileName = name;
    return root;
}

// Records its page requests and answers the selection the test gives.
template <class Screen>
class Recording : public Screen {
public:
    using Screen::Screen;
    // The tests fill this by position, so the order of the fields counts: force, loadMore, page,
    // size.
    struct Request {
        bool force, loadMore;
        std::int64_t page, size;
        bool operator==(const Request&) const = default;
    };
    // Nothing is sent and no answer comes, so the rows and the page number stay as the test and
    // the called method left them.
    void requestData(bool force, bool loadMore, std::int64_t page, std::int64_t size) override {
        requests.push_back({force, loadMore, page, size});
    }
    // Stands in for the rows a user would have ticked, so no edit mode or table is needed.
    std::vector<std::shared_ptr<CARespFile>> getSelectFiles() override { return selection; }
    std::vector<Request> requests;
    std::vector<std::shared_ptr<CARespFile>> selection;
};

// Adds to the download fixture a catalogue of media, a network that has been seen as up, and a
// main window with a navigation controller. Tests push or present their screens on navigation_,
// and TearDown takes them off again.
class MediaListsTest : public downloadtest::DownloadFixture {
protected:
    // Runs the clock on by a second, waiting for the work under way to end before each step and after.
    void letWorkEnd() {
        // A failed assertion leaves only this helper, so the caller goes on, and TearDown still
        // releases its windows.
        ASSERT_TRUE(testsupport::letWorkEnd([this](double seconds) { advanceAndRun(seconds); }));
    }

    // The lists load 30 entries a page, so each kind ends in a partial page: 70 songs make 30, 30
    // and 10, 45 clips make 30 and 15, and 65 pictures make 30, 30 and 5. Counting names from 100
    // keeps them in the same order by text as by number, and the text file belongs to no media
    // list.
    std::map<std::string, std::string> files() const override {
        std::map<std::string, std::string> entries;
        for (int i = 0; i < 70; ++i) entries["song" + std::to_string(100 + i) + ".mp3"] = "m" + std::to_string(i);
        for (int i = 0; i < 45; ++i) entries["clip" + std::to_string(100 + i) + ".mp4"] = "v" + std::to_string(i);
        for (int i = 0; i < 65; ++i) entries["pic" + std::to_string(100 + i) + ".jpg"] = "p" + std::to_string(i);
        entries["notes.txt"] = "text";
        return entries;
    }

    void SetUp() override {
        DownloadFixture::SetUp();
        // The list manager asks the service only once the network manager has seen the network.
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        // Polls until the manager reports a network. While a check is running it only waits, and a
        // new check starts only when none is running and the status is still 0, so that passes of
        // the loop do not pile up checks.
        ASSERT_TRUE(runMainUntil([] {
            auto& manager = NetWorkManager::instance();
            if (manager.isChecking()) return false;
            if (manager.networkStatus() != 0) return true;
            manager.checkReachable();
            return false;
        }));
        navigation_ = testsupport::showMainWindow(window_);
        maskWindow_ = testsupport::hookMaskWindow(window_);
    }

    // The order matters: a presented screen is dismissed before the stack is popped, the remaining
    // work ends while the windows still exist, and the base fixture is taken down last.
    void TearDown() override {
        if (navigation_->presentedViewController()) navigation_->dismissViewController(false);
        navigation_->popToRootViewController(false);
        letWorkEnd();
        window_.reset();
        maskWindow_.reset();
        DownloadFixture::TearDown();
    }

    // The page numbers the list requests of the media type asked, in order.
    std::vector<std::int64_t> mediaPages(const char* mediaType) {
        std::vector<std::int64_t> pages;
        // A request without a page number is listed as 0, so it shows up as a wrong page and is
        // not lost. The log reaches back to the last clearRequests(), which a test calls first
        // when only later requests count.
        for (const auto& r : emulator().requestLog())
            if (r.path == "/listMediaFiles.action" && r.param("mediaType") == mediaType)
                pages.push_back(std::stoll(r.param("pageNum").value_or("0")));
        return pages;
    }
    // Builds the notification a list gets when a folder's contents arrive, so a test can deliver
    // any result directly. The error entry is left out for code 0, which makes the result a
    // success.
    static platform::Notification listResult(std::int64_t folder, std::int64_t systemFolder,
                                             const std::vector<std::shared_ptr<CARespFile>>& list, std::int64_t code) {
        platform::Notification note;
        note.name = FSMFolderDidChangeNotification;
        note.userInfo.set(FSMObjectKey, folder);
        note.userInfo.set(FSMSystemFolderIdKey, systemFolder);
        platform::Array array;
        for (const auto& file : list) array.push_back(platform::Value(file));
        note.userInfo.set(FSMFileListKey, array);
        if (code != 0)
            note.userInfo.set(FSMErrorKey, platform::Value(std::make_shared<FSMErrorObject>(CloudAPIError::errorWithCode(code))));
        return note;
    }

    std::shared_ptr<platform::ui::Window> window_, maskWindow_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    platform::ui::UIDriver ui_;
};

TEST_F(MediaListsTest, LoadMoreAsksTheNextPageOrEverythingSeenPlusOnePage) {
    auto video = std::make_shared<Recording<VideoPlayViewController>>(rootRecord("视频"), -20002);
    auto music = std::make_shared<Recording<MusicListViewController>>(rootRecord("音乐"), -20003);
    using Request = Recording<VideoPlayViewController>::Request;
    // The page size is 30. With 89 rows after page 3 the rows do not fill whole pages, so
    // everything is asked again from page 1 with room for one page more: (3 + 1) * 30 = 120. With
    // 60 rows after page 2 they do, so only page 3 is asked. The last case has 12 rows and the end
    // already reached, and still asks page 2 with size 30.
    const struct {
        std::int64_t page;
        std::size_t rows;
        bool noMore;
        Request asked;
    } cases[] = {
        {3, 89, false, {true, true, 1, 120}},   // rows changed since the last page: all again at once
        {2, 60, false, {true, true, 3, 30}},    // every page full: the next one
        {1, 12, true, {true, true, 2, 30}},     // at the end: the next page all the same
    };
    for (const auto& c : cases) {
        // The two screens are different types, so the steps are a generic lambda. The assertion on
        // the count leaves only the lambda, and it guards the front() that follows.
        const auto run = [&](auto& screen, const char* which) {
            screen.dataListSource.clear();
            for (std::size_t i = 0; i < c.rows; ++i) screen.dataListSource.push_back(listEntry(100 + i, "x.mp4"));
            screen.currentPageNum = c.page;
            screen.hasNoMore = c.noMore;
            screen.requests.clear();
            screen.moreloadTableViewDataSource();
            ASSERT_EQ(screen.requests.size(), 1u) << which;
            const auto& asked = screen.requests.front();
            // Each Recording has a Request type of its own, and the two cannot be compared. The
            // fields are therefore copied into the video list's type first.
            EXPECT_EQ(Request({asked.force, asked.loadMore, asked.page, asked.size}), c.asked) << which << " " << c.rows;
            // The page number moves on by one in every case, even when the request itself starts
            // again at page 1.
            EXPECT_EQ(screen.currentPageNum, c.page + 1) << which;
        };
        run(*video, "video");
        run(*music, "music");
    }
}

TEST_F(MediaListsTest, SelectionsOfferDownloadOnlyForFilesAndEncryptAndMoveOnlyForOne) {
    auto video = std::make_shared<Recording<VideoPlayViewController>>(rootRecord("视频"), -20002);
    auto music = std::make_shared<Recording<MusicListViewController>>(rootRecord("音乐"), -20003);
    // A single file gets all four operations. A second file takes away 4 and 8, which need a
    // selection of one, and a folder in the selection takes away 2 as well, leaving just 3. The
    // order of the operations is compared too.
    const struct {
        std::vector<std::shared_ptr<CARespFile>> selection;
        std::vector<std::uint64_t> types;
    } cases[] = {
        {{listEntry(1, "a.mp3")}, {2, 4, 8, 3}},
        {{listEntry(1, "a.mp3"), listEntry(2, "b.mp3")}, {2, 3}},
        {{listEntry(1, "a.mp3"), listEntry(3, "folder", false)}, {3}},
    };
    const auto types = [](const std::vector<std::shared_ptr<FileOper>>& list) {
        std::vector<std::uint64_t> found;
        for (const auto& oper : list) found.push_back(oper->operType());
        return found;
    };
    for (const auto& c : cases) {
        video->selection = music->selection = c.selection;
        EXPECT_EQ(types(video->getMutilSelectOperList()), c.types) << c.selection.size();
        EXPECT_EQ(types(music->getMutilSelectOperList()), c.types) << c.selection.size();
    }
}

TEST_F(MediaListsTest, AddMusicHandsOverTheTappedSongAndEveryLoadedSongThenCloses) {
    auto adder = AddMusicViewController::initLoadFolder(rootRecord("音乐"), -20003);
    // Kept in a variable because the same controller is presented twice: the first call of
    // openPreviewWithFile closes it.
    auto presenter = std::make_shared<platform::ui::NavigationController>(adder);
    navigation_->presentViewController(presenter, false);
    // Its own first page comes first; the test's rows then stand for what was loaded.
    ASSERT_TRUE(waitFor([&] { return adder->dataListSource.size() == 30 && !adder->reloading; }));
    // The middle entry is a text file. It is loaded like the songs but must be missing from the
    // list that is handed over.
    const auto a = listEntry(1, "a.mp3"), note = listEntry(2, "b.txt"), c = listEntry(3, "c.mp3");
    adder->dataListSource = {a, note, c};
    std::vector<std::pair<std::shared_ptr<CARespFile>, std::vector<std::shared_ptr<CARespFile>>>> handed;
    adder->setFinishedAddMusicBlock(
        [&](const std::shared_ptr<CARespFile>& file, const std::vector<std::shared_ptr<CARespFile>>& list) {
            handed.emplace_back(file, list);
        });
    adder->openPreviewWithFile(nullptr);   // nothing tapped: closes without handing anything
    // Gives the dismissal time to finish before the presented controller is looked at.
    ui_.advance(0.5);
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(navigation_->presentedViewController());
    navigation_->presentViewController(presenter, false);
    ui_.advance(0.5);
    adder->openPreviewWithFile(c);
    ui_.advance(0.5);
    ASSERT_EQ(handed.size(), 1u);
    // Compares pointers, so the block must receive the very records that were loaded. The songs
    // keep their loaded order.
    EXPECT_EQ(handed[0].first, c);
    EXPECT_EQ(handed[0].second, (std::vector<std::shared_ptr<CARespFile>>{a, c}));
    EXPECT_FALSE(navigation_->presentedViewController());
    // Its rows have no operations toggle.
    auto worker = std::make_shared<AddMusicFileListWorker>(nullptr, -11, -20003);
    // No search bar is set on this worker, so the songs are its only section, and row 1 is the
    // last of the two.
    worker->updateSourceList({a, c});
    ASSERT_EQ(worker->getSectionCount(), 1);
    const auto last = std::dynamic_pointer_cast<CloudFileItemWorkerData>(worker->getItem(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->disableSingleSelect);
    EXPECT_TRUE(last->isLastCell);
}

TEST_F(MediaListsTest, TheSearchRowStaysTheFirstSectionAfterEveryRebuild) {
    auto worker = MediaFileListWorker::initWithDelegate(nullptr, -11, -20003);
    worker->setSearchBar(std::make_shared<platform::ui::SearchBar>());
    // The second pass rebuilds a list that already has its search row, which shows that the row is
    // neither lost nor added twice. The count stays at two sections: the search row, then the
    // files.
    for (int build = 0; build < 2; ++build) {
        worker->updateSourceList({listEntry(1, "a.mp3"), listEntry(2, "b.mp3")});
        ASSERT_EQ(worker->getSectionCount(), 2) << build;
        EXPECT_EQ(worker->getCountInSection(0), 1);
        // The same item object as the worker's current search data, not an equal copy.
        EXPECT_EQ(worker->getItem(IndexPath::forRow(0, 0)), worker->curSearchItemData()->getItemData());
        EXPECT_EQ(worker->getCountInSection(1), 2);
    }
}

TEST_F(MediaListsTest, TheMusicAndVideoListsPageThroughTheServiceByMediaType) {
    const auto music = MusicListViewController::initLoadFolder(rootRecord("音乐"), -20003);
    navigation_->pushViewController(music, false);
    // Both conditions are needed, as the rows may be there while the load is still marked as
    // running, and the next page is asked for only after it has ended.
    ASSERT_TRUE(waitFor([&] { return music->dataListSource.size() == 30 && !music->reloading; }));
    EXPECT_EQ(music->title(), "音乐");
    // Further pages until the service's 70 songs are all listed, every row music.
    for (int step = 0; step < 3 && music->dataListSource.size() < 70; ++step) {
        music->moreloadTableViewDataSource();
        ASSERT_TRUE(waitFor([&] { return !music->reloading; }));
    }
    EXPECT_EQ(music->dataListSource.size(), 70u);
    for (const auto& object : music->dataListSource)
        EXPECT_EQ(FileSystemManager::instance().getFileMediaType(*std::dynamic_pointer_cast<CARespFile>(object)), 2);
    // Looks at the last request, which is one for a further page, so the media type must still be
    // sent when paging and not just on the first load.
    const auto request = emulator().lastRequest("/listMediaFiles.action");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->param("recursive"), "1");
    EXPECT_EQ(request->param("mediaType"), "2");
    navigation_->popViewController(false);

    const auto video = VideoPlayViewController::initLoadFolder(rootRecord("视频"), -20002);
    navigation_->pushViewController(video, false);
    ASSERT_TRUE(waitFor([&] { return video->dataListSource.size() == 30; }));
    ui_.advance(0.5);
    EXPECT_TRUE(ui_.saveScreenshot("media_lists_video.png"));
}

// --- The older table lists

TEST_F(MediaListsTest, TheOlderListIgnoresForeignResultsAndTipsEmptyListsAndErrors) {
    const auto list = VideoPlayController::initLoadFolderId(-11, -20002);
    navigation_->pushViewController(list, false);
    ASSERT_TRUE(waitFor([&] { return list->fileLists.size() == 30 && !list->curListTask; }));
    const std::vector<std::shared_ptr<CARespFile>> one{listEntry(1, "x.mp4")};
    // Each result matches the list in one id and differs in the other, so both ids have to fit.
    // Each carries one file, so an accepted result would cut the 30 rows down to 1.
    for (const auto& [folder, systemFolder] : {std::pair<std::int64_t, std::int64_t>{-11, -10000}, {5, -20002}}) {
        list->folderDidChangeNotification(listResult(folder, systemFolder, one, 0));
        EXPECT_EQ(list->fileLists.size(), 30u) << folder << " " << systemFolder;
    }
    // An empty success and the codes 4000 and 2004 all give the tip for an empty list, while code
    // 5 gives the network tip. In that last case the one file delivered along with the error is
    // still listed.
    const struct {
        std::vector<std::shared_ptr<CARespFile>> files;
        std::int64_t code;
        const char* tip;
    } cases[] = {{{}, 0, "没有视频文件"}, {{}, 4000, "没有视频文件"}, {{}, 2004, "没有视频文件"}, {one, 5, "网络错误，请下拉刷新"}};
    for (const auto& c : cases) {
        // Cleared for every case, because the first three expect the same text and a tip left from
        // the case before would pass.
        list->foldTipLabel()->setText("");
        list->folderDidChangeNotification(listResult(-11, -20002, c.files, c.code));
        EXPECT_EQ(list->foldTipLabel()->text(), c.tip) << c.code;
        EXPECT_EQ(list->fileLists.size(), c.files.size()) << c.code;
    }
    const struct {
        std::shared_ptr<VideoPlayController> screen;
        const char* tip;
    } tips[] = {{std::make_shared<MusicListController>(-11, -20003), "没有音乐文件"},
                {std::make_shared<DocumentListController>(-11, -20004), "没有文档文件"}};
    // Called through the base type without showing the screens, so each tip comes from the derived
    // class's own override.
    for (const auto& t : tips) EXPECT_EQ(t.screen->getEmptyTip(), t.tip);
}

TEST_F(MediaListsTest, TheOlderListReloadsFromThePageAfterTheLastWholeOne) {
    const auto list = VideoPlayController::initLoadFolderId(-11, -20002);
    navigation_->pushViewController(list, false);
    ASSERT_TRUE(waitFor([&] { return list->fileLists.size() == 30 && !list->curListTask; }));
    list->moreloadTableViewDataSource();
    ASSERT_TRUE(waitFor([&] { return list->fileLists.size() == 45 && !list->curListTask; }));
    // 45 entries are one whole page of 30 and a partial page of 15, so a reload has to begin at 45
    // / 30 + 1 = 2.
    ASSERT_EQ(FileSystemManager::instance().currentMediaListSizeForFolder(-11, -20002), 45u);
    emulator().clearRequests();
    // Set back to 1, so that page 2 in the log must come from the number of entries held and not
    // from this field.
    list->reqPageNum = 1;
    list->reloadFolder(false);
    ASSERT_TRUE(waitFor([&] { return !list->curListTask; }));
    // Compares the whole list, so a second request or one for page 1 would fail as well.
    EXPECT_EQ(mediaPages("3"), (std::vector<std::int64_t>{2}));
}

TEST_F(MediaListsTest, TheImageListAsksEachFurtherPageOnceAndOpensOnlyImages) {
    const auto list = std::make_shared<ImagePlayController>(-11, -20001);
    navigation_->pushViewController(list, false);
    ASSERT_TRUE(waitFor([&] { return list->fileLists.size() == 30 && !list->curListTask; }));
    EXPECT_EQ(list->title(), "图片浏览");
    // Drops the request for the first page, which would otherwise count among the pages checked
    // below.
    emulator().clearRequests();
    list->currentPageNum = 2;
    list->moreloadTableViewDataSource();
    ASSERT_TRUE(waitFor([&] { return !list->curListTask && !list->reloading; }));
    const auto pages = mediaPages("1");
    // The loop below would pass without checking anything if no request had been made.
    ASSERT_FALSE(pages.empty());
    for (const auto page : pages) EXPECT_EQ(page, 2);   // the next page, never page 3 or 6

    // A tap on an image opens the viewer at that image; on anything else nothing happens.
    const auto doc = listEntry(7, "notes.txt");
    // The text file becomes the first entry, ahead of the 30 pictures. Row n of the table stands
    // for entry n - 1, so the tap on row 1 meets this file.
    list->fileLists.insert(list->fileLists.begin(), doc);
    list->tableViewDidSelectRowAtIndexPath(*list->myTableView, IndexPath::forRow(1, 0));
    ui_.advance(0.5);
    EXPECT_EQ(navigation_->topViewController(), list);
    // Row 4 is entry 3, and with the text file in front that is the third picture. The viewer
    // counts only pictures from 0, so it must open at index 2.
    list->tableViewDidSelectRowAtIndexPath(*list->myTableView, IndexPath::forRow(4, 0));
    ui_.advance(0.5);
    const auto browser = std::dynamic_pointer_cast<CloudPhotoBrowser>(navigation_->topViewController());
    // The cast gives null if another screen is on top, so the index is read only when the viewer
    // really opened.
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 2u);
}

}  // namespace media_lists_test
