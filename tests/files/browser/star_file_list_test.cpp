// The older starred list against the emulator through the UI driver: pages of 30, the loading
// footer, coming back, removing stars, deletions and the session, opening rows, tall rows; and the
// list worker of the list-framework starred screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "account/UserManagerNotifications.h"
#include "files/FileOper.h"
#include "files/browser/ShareFileCell.h"
#include "files/browser/StarFileListController.h"
#include "files/browser/StarFileListWorker.h"
#include "files/browser/browser_test_support.h"
#include "files/screens/FileManagerController.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/search_bar.h"
#include "server/store_statement.h"
#include "transfer/screens/MediaOpenManager.h"

namespace browsertest {
namespace {

// The tests count the server's requests for this path, so they can tell a real reload from a
// screen that merely kept its old rows.
constexpr const char* kStarListPath = "/getStarFileList.action";

// Each test sets the star flags straight in the emulator's store before it opens the screen, so
// the list under test comes from a server answer and not from earlier UI steps. The base fixture
// supplies the navigation stack, the UI driver and the server.
class StarListTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        emu::Store store(dataDir());
        userId = store.userByLogin(kLogin)->id;
        auto query = store.prepare("SELECT id FROM entries WHERE user_id = ? AND starred = 1");
        // The starred ids must be collected before starOnly({}) below clears them. In the other
        // order TearDown would have nothing to put back, and the demo user's stars would be lost
        // to later tests.
        query.bind(userId);
        while (query.step()) starredBefore.push_back(query.integer(0));
        starOnly({});
        MediaOpenManager::resetRequests();
    }

    void TearDown() override {
        starOnly(starredBefore);
        MediaOpenManager::resetRequests();
        BrowserTest::TearDown();
    }

    // Exactly these entries of the demo user are starred.
    void starOnly(const std::vector<std::int64_t>& ids) const {
        emu::Store store(dataDir());
        // Clearing and setting run in one transaction, so a reader of the store does not meet the
        // state in between where nothing is starred.
        store.transaction([&] {
            auto clear = store.prepare("UPDATE entries SET starred = 0 WHERE user_id = ?");
            clear.bind(userId);
            clear.step();
            for (const std::int64_t id : ids) {
                // The user id in the condition keeps other accounts' entries untouched. An id the
                // user does not own matches no row and is passed over silently, so a wrong id
                // shows up later as a list that is too short.
                auto star = store.prepare("UPDATE entries SET starred = 1 WHERE user_id = ? AND id = ?");
                star.bind(userId, id);
                star.step();
            }
        });
    }

    // The ids of the first `count` files of the folder.
    std::vector<std::int64_t> filesOf(const std::string& folder, std::size_t count) const {
        emu::Store store(dataDir());
        std::vector<std::int64_t> ids;
        // Entries are taken in the order the store lists them, and a folder holding fewer than
        // count gives a shorter result without an error. The tests therefore check the list size
        // after opening the screen.
        for (const auto& entry : store.children(userId, folderId(folder)))
            if (ids.size() < count) ids.push_back(entry.id);
        return ids;
    }

    // Returns once the first page has been answered, so callers can check sizes and paging at
    // once. The push is not animated, which leaves no transition to wait for.
    std::shared_ptr<StarFileListController> openStars() {
        auto screen = std::make_shared<StarFileListController>();
        navigation->pushViewController(screen, false);
        ui.advance(0);
        awaitAnswer(*screen);
        return screen;
    }

    // Until the screen's request has been answered (the starred-files manager answers from its
    // own thread through the main loop).
    void awaitAnswer(StarFileListController& screen) {
        settle();
        // The flag is also false when no request is running, so this returns at once if nothing
        // was asked. A caller that needs proof of a request has to compare request counts as well.
        EXPECT_TRUE(runMainUntil([&] { return !screen.reloading; }));
        settle();
    }

    // Row 0 is not an entry, so the count is one more than the entries: 30 entries give 31 rows
    // and an empty list still gives 1. Entry i therefore stands at row i + 1.
    static std::int64_t starRows(StarFileListController& screen) {
        return screen.starFiletableView->numberOfRowsInSection(0);
    }

    // An empty result means either no footer or a footer without a label, so tests that expect the
    // footer to be gone compare tableFooterView() with null instead.
    static std::string footerText(StarFileListController& screen) {
        const auto footer = screen.starFiletableView->tableFooterView();
        if (!footer) return {};
        for (const auto& view : footer->subviews())
            if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(view)) return label->text();
        return {};
    }

    // Drags the list up until it asks for another page.
    void scrollToTheEnd(StarFileListController& screen) {
        const int asked = server().requestCount(kStarListPath);
        // Stops at the first drag that raises the request count, so one call loads at most one
        // more page by dragging on. Twelve drags are the limit: a list that asks for nothing ends
        // the loop quietly, and the caller's size check then fails.
        for (int i = 0; i < 12 && server().requestCount(kStarListPath) == asked; ++i) {
            ui.drag(*screen.starFiletableView, {0, -400}, 0.3);
            ui.advance(2);
        }
        awaitAnswer(screen);
    }

    // The cell of row r, scrolled into view.
    std::shared_ptr<ShareFileCell_StarFile> cellAt(StarFileListController& screen, std::int64_t row) {
        // The row is a table row, so the first entry is row 1. A cell of another class comes back
        // as null from the cast.
        return std::dynamic_pointer_cast<ShareFileCell_StarFile>(
            ui.scrollToRow(*screen.starFiletableView, platform::ui::IndexPath::forRow(row, 0)));
    }

    // A blank controller covers the list and is popped again, which makes the same screen instance
    // appear a second time with its entries and paging intact. The final check confirms that it is
    // this instance on top and not a new one.
    void leaveAndComeBack(const std::shared_ptr<StarFileListController>& screen) {
        navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        ui.advance(0);
        navigation->popViewController(false);
        ui.advance(0);
        awaitAnswer(*screen);
        EXPECT_EQ(navigation->topViewController(), screen);
    }

    std::int64_t userId = 0;
    // Filled in SetUp and written back in TearDown, because the store's star flags outlast the
    // screen a test opens.
    std::vector<std::int64_t> starredBefore;
};

class TabletStarListTest : public StarListTest {
protected:
    const char* device() const override { return "tablet"; }
};

// The parameter names give the usual sizes, but nothing depends on them: one test passes 30 and 1
// to get a second page with a single entry.
std::vector<std::int64_t> joined(const std::vector<std::int64_t>& thirty, const std::vector<std::int64_t>& five) {
    std::vector<std::int64_t> ids = thirty;
    ids.insert(ids.end(), five.begin(), five.end());
    return ids;
}

TEST_F(StarListTest, PagesOfThirtyWithTheLoadingFooterAndComingBackAsksForTheLastPageAgain) {
    starOnly(joined(filesOf("Thirty", 30), filesOf("TwentyNine", 5)));
    const auto screen = openStars();
    EXPECT_EQ(screen->starFileLists.size(), 30u);
    EXPECT_EQ(starRows(*screen), 31);
    // A full first page moves the number on to the page to ask for next. With 35 stars, page 1
    // brings 30 and page 2 the remaining 5, which is short and so ends the paging.
    EXPECT_EQ(screen->currentPageNum, 2);
    EXPECT_FALSE(screen->noHasMore);
    EXPECT_EQ(footerText(*screen), "正在加载...");
    EXPECT_TRUE(screen->foldTipLabel->isHidden());

    scrollToTheEnd(*screen);
    EXPECT_EQ(screen->starFileLists.size(), 35u);
    EXPECT_EQ(starRows(*screen), 36);
    EXPECT_TRUE(screen->noHasMore);
    EXPECT_EQ(screen->starFiletableView->tableFooterView(), nullptr);

    // Coming back reloads page 2, which the manager merges into the 35 (page 1 would give 30).
    const int asked = server().requestCount(kStarListPath);
    leaveAndComeBack(screen);
    EXPECT_EQ(server().requestCount(kStarListPath), asked + 1);
    EXPECT_EQ(screen->starFileLists.size(), 35u);
    EXPECT_EQ(screen->starFiletableView->tableFooterView(), nullptr);
}

// The boundary just below a full page: 29 is less than 30, so the first answer already ends the
// paging and the page number stays at 1. With exactly 30 entries the screen cannot yet know and
// keeps its footer.
TEST_F(StarListTest, TwentyNineEntriesHaveNoFurtherPage) {
    starOnly(filesOf("TwentyNine", 29));
    const auto screen = openStars();
    EXPECT_EQ(screen->starFileLists.size(), 29u);
    EXPECT_EQ(screen->currentPageNum, 1);
    EXPECT_TRUE(screen->noHasMore);
    EXPECT_EQ(screen->starFiletableView->tableFooterView(), nullptr);
    const int asked = server().requestCount(kStarListPath);
    // Pulling well past the end must not ask again. The time and the settling afterwards let a
    // wrongly started request reach the server before the count is compared.
    ui.drag(*screen->starFiletableView, {0, -600}, 0.3);
    ui.advance(2);
    settle();
    EXPECT_EQ(server().requestCount(kStarListPath), asked);
}

TEST_F(StarListTest, AFailedPageKeepsThePagingSoTheSamePageIsAskedAgain) {
    starOnly(joined(filesOf("Thirty", 30), filesOf("TwentyNine", 5)));
    const auto screen = openStars();
    ASSERT_EQ(screen->currentPageNum, 2);
    auto& table = *screen->starFiletableView;
    // Going to the top first makes the second call a real movement even if the table already rests
    // at its end. The target lies 10 points beyond the last normal offset: a content height of
    // 2000 in a frame of 600 gives 1410.
    const auto pastTheEnd = [&] {
        table.setContentOffset({0, 0});
        table.setContentOffset({0, table.contentSize().height - table.frame().height() + 10});
    };
    const int asked = server().requestCount(kStarListPath);
    // The network has to be down before the scroll and stay down until the failure is answered,
    // otherwise the request could still succeed. The unchanged count below shows that it did not
    // reach the server.
    setNetwork(platform::NetworkStatus::NotReachable);
    pastTheEnd();
    awaitAnswer(*screen);
    setNetwork(platform::NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(server().requestCount(kStarListPath), asked);
    EXPECT_EQ(screen->starFileLists.size(), 30u);
    EXPECT_EQ(screen->currentPageNum, 2);
    EXPECT_FALSE(screen->noHasMore);
    EXPECT_EQ(footerText(*screen), "正在加载...");

    // The failure left the page number at 2, so this second scroll asks for page 2 again and the 5
    // missing entries join the 30. Had the number moved on, they would have been skipped.
    pastTheEnd();
    awaitAnswer(*screen);
    EXPECT_EQ(server().requestCount(kStarListPath), asked + 1);
    EXPECT_EQ(screen->starFileLists.size(), 35u);
    EXPECT_TRUE(screen->noHasMore);
}

TEST_F(StarListTest, UnstarringTheOnlyEntryShowsTheEmptyTip) {
    const auto ids = filesOf("Thirty", 1);
    starOnly(ids);
    const auto screen = openStars();
    ASSERT_EQ(screen->starFileLists.size(), 1u);
    const auto cell = cellAt(*screen, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->downButton->isHidden());
    ui.tap(*cell->downButton);
    settle();
    // The entry leaves the list when the manager's answer arrives, not at the tap, so the main
    // loop has to run until then.
    EXPECT_TRUE(runMainUntil([&] { return screen->starFileLists.empty(); }));
    ui.advance(1);
    EXPECT_TRUE(screen->starFileLists.empty());
    EXPECT_EQ(starRows(*screen), 1);
    EXPECT_FALSE(screen->foldTipLabel->isHidden());
    EXPECT_NE(ui.findByText("没有心标文件"), nullptr) << ui.outline();
    EXPECT_NE(ui.findByText("取消心标文件成功"), nullptr);
    // Read from the store again, because the screen could drop its row without the server having
    // changed the flag.
    emu::Store store(dataDir());
    EXPECT_FALSE(store.entry(userId, ids.front())->starred);
}

TEST_F(StarListTest, AnUnstarElsewhereMovesThePageBackAndAFailedOneSaysSo) {
    const auto ids = joined(filesOf("Thirty", 30), filesOf("TwentyNine", 1));
    starOnly(ids);
    const auto screen = openStars();
    scrollToTheEnd(*screen);
    ASSERT_EQ(screen->starFileLists.size(), 31u);
    // The list is covered while the unstar happens, so the change has to reach it through the
    // shared manager and not through a tap on its own cell.
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui.advance(0);
    ASSERT_EQ(screen->currentPageNum, 2);   // the last page holding entries

    FileSystemManager::instance().cancelStarFile(screen->starFileLists.back()->fileId);
    settle();
    EXPECT_TRUE(runMainUntil([&] { return screen->starFileLists.size() == 30; }));
    EXPECT_EQ(screen->starFileLists.size(), 30u);
    // The page number follows the entries that remain: 31 reach into page 2, while 30 just fill
    // page 1. Coming back would then reload page 1 and not an empty page 2.
    EXPECT_EQ(screen->currentPageNum, 1);

    FileSystemManager::instance().cancelStarFile(987654321);   // no such file
    settle();
    // The failure tip is the one visible sign of this answer, so the test waits for its text. The
    // list size is checked afterwards to show that a failed unstar removes nothing.
    EXPECT_TRUE(runMainUntil([&] { return ui.findByText("取消心标文件失败") != nullptr; }));
    EXPECT_EQ(screen->starFileLists.size(), 30u);
    EXPECT_NE(ui.findByText("取消心标文件失败"), nullptr) << ui.outline();
}

TEST_F(StarListTest, DeletionsAndTheSessionChangeTheList) {
    starOnly(filesOf("TwentyNine", 3));
    const auto screen = openStars();
    ASSERT_EQ(screen->starFileLists.size(), 3u);
    auto& center = platform::NotificationCenter::defaultCenter();
    const std::int64_t gone = screen->starFileLists[1]->fileId;
    // A default-constructed error stands for success here. The checks follow directly without
    // running the main loop, so the list has to be updated during the post itself.
    center.post(FSMDeleteFileDidFinishNotification, nullptr,
                {{FSMObjectKey, gone}, {FSMFileOperatorResultKey, std::make_shared<FSMErrorObject>(CloudAPIError())}});
    EXPECT_EQ(screen->starFileLists.size(), 2u);
    EXPECT_EQ(screen->indexByFileId(gone), -1);

    // The same notification with a real error inside: the entry must stay, and the user is told
    // instead. The handler therefore has to look at the result before it removes anything.
    const auto failed = CloudAPIError::errorWithCode(1001, {});
    center.post(FSMDeleteFileDidFinishNotification, nullptr,
                {{FSMObjectKey, screen->starFileLists[0]->fileId},
                 {FSMFileOperatorResultKey, std::make_shared<FSMErrorObject>(failed)}});
    ui.advance(0.5);
    EXPECT_EQ(screen->starFileLists.size(), 2u);
    EXPECT_NE(ui.findByText("删除失败"), nullptr);

    // A sign-in while entries show reloads nothing; pulling down while a request runs starts none.
    const int asked = server().requestCount(kStarListPath);
    // The notification carries a pointer to this object, so it has to outlive both posts that use
    // it. A null pointer in its place means that the sign-in failed.
    const CARespUserInfo user;
    center.post(UMUserLoginDidFinishedNotification, &user);
    // Setting the flag by hand imitates a running request without needing one in flight. It must
    // be reset before the next awaitAnswer, which would otherwise wait for an answer that cannot
    // come.
    screen->reloading = true;
    screen->pullRefreshHeaderDidTriggerRefresh(*screen->refreshHeaderView);
    screen->reloading = false;
    settle();
    EXPECT_EQ(server().requestCount(kStarListPath), asked);

    center.post(UMUserLogoutDidFinishedNotification);
    EXPECT_TRUE(screen->starFileLists.empty());
    EXPECT_EQ(starRows(*screen), 1);
    center.post(UMUserLoginDidFinishedNotification, nullptr);   // a failed sign-in: nothing
    settle();
    EXPECT_EQ(server().requestCount(kStarListPath), asked);
    center.post(UMUserLoginDidFinishedNotification, &user);   // signed in with an empty list: reload
    awaitAnswer(*screen);
    EXPECT_EQ(server().requestCount(kStarListPath), asked + 1);
    EXPECT_EQ(screen->starFileLists.size(), 3u);
}

TEST_F(StarListTest, AFileOpensInTheViewerAndAFolderAsAFolderScreen) {
    const auto files = filesOf("TwentyNine", 1);
    starOnly({files.front(), folderId("Thirty")});
    const auto screen = openStars();
    ASSERT_EQ(screen->starFileLists.size(), 2u);
    // The test does not rely on the order in which the server lists the two stars. If the folder
    // is entry 0 it stands at row 1 and the file at row 2, otherwise the other way round.
    const bool folderFirst = !screen->starFileLists[0]->isFile();
    const std::int64_t fileRow = folderFirst ? 2 : 1;
    const std::int64_t folderRow = folderFirst ? 1 : 2;

    ui.tap(*cellAt(*screen, fileRow)->nameLabel);
    const auto requests = MediaOpenManager::requests();
    // SetUp emptied the recorded requests, so a count of one shows that this tap opened the viewer
    // exactly once. The list size of 2 below shows that the folder is passed along with the file.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "openPreviewWithIndexPath");
    EXPECT_EQ(requests[0].fileName, "p00.txt");
    EXPECT_EQ(requests[0].listSize, 2u);
    EXPECT_EQ(requests[0].curFolder, -1);
    EXPECT_EQ(requests[0].musicSFolderId, -1);
    EXPECT_EQ(requests[0].docSFolderId, 0);

    const auto folderCell = cellAt(*screen, folderRow);
    EXPECT_EQ(folderCell->nameLabel->text(), "Thirty");
    ui.tap(*folderCell->nameLabel);
    ui.advance(1);
    const auto pushed = std::dynamic_pointer_cast<FileManagerController>(navigation->topViewController());
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->currentFolderId, folderId("Thirty"));
    EXPECT_EQ(pushed->currentSFolderId, 0);
}

TEST_F(StarListTest, ALongNameTakesThreeLinesAndMakesItsRowTaller) {
    const std::string longName =
        "A very long starred file name that keeps going well past one line and past two lines of the row, "
        "so that it is cut in the middle of the third line when shown in the list.txt";
    std::int64_t longId = 0;
    {
        // The inner scope closes this store before starOnly opens its own on the same data.
        emu::Store store(dataDir());
        longId = store.addFile(userId, folderId("Paged"), longName, "x", true, std::time(nullptr));
    }
    starOnly({longId, filesOf("TwentyNine", 1).front()});
    const auto screen = openStars();
    ASSERT_EQ(screen->starFileLists.size(), 2u);
    const std::int64_t longRow = screen->indexByFileId(longId) + 1;
    const std::int64_t shortRow = longRow == 1 ? 2 : 1;
    auto& table = *screen->starFiletableView;
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)).height(), 64);
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(platform::ui::IndexPath::forRow(shortRow, 0)).height(), 60);
    const double tall = table.rectForRowAtIndexPath(platform::ui::IndexPath::forRow(longRow, 0)).height();
    // Two fixed heights serve as the measure: 64 for row 0 and 60 for a one-line entry. The long
    // name has to push its row clearly beyond both.
    EXPECT_GT(tall, 80);

    const auto cell = cellAt(*screen, longRow);
    const auto& name = *cell->nameLabel;
    const double line = name.font().lineHeight();
    EXPECT_EQ(name.numberOfLines(), 3);
    // Half a line of tolerance absorbs rounding but still tells three lines from two or four.
    EXPECT_NEAR(name.frame().height(), 3 * line, line / 2);
    EXPECT_DOUBLE_EQ(name.frame().y(), cell->oriNameLabelTop);
    // The label keeps the whole name. Shortening happens when it is drawn, so the text alone
    // cannot show whether the third line appears, and the pixels are examined below.
    EXPECT_EQ(name.text(), longName);

    // Rendered: the third line of the name carries ink, and nothing is drawn below the row's text.
    const auto picture = ui.screenshot();
    const platform::Rect onScreen = name.convertRectToView(name.bounds(), nullptr);
    // Label positions are in points and the picture is in pixels. A window 400 points wide in a
    // picture of 800 pixels gives a scale of 2.
    const double scale = static_cast<double>(picture.pixelWidth()) / window->bounds().width();
    int ink = 0;
    // Scans the third line with 2 points left out at both edges, so ink from the second line does
    // not count. With a line height of 20 the samples run from 42 to 57 points below the label's
    // top.
    for (double y = onScreen.y() + 2 * line + 2; y < onScreen.y() + 3 * line - 2; y += 1)
        for (double x = onScreen.x(); x < onScreen.x() + onScreen.width(); x += 1) {
            const auto pixel = picture.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
            if (pixel.red < 0.6) ++ink;
        }
    EXPECT_GT(ink, 20);
    if (const char* dir = std::getenv("CV_SCREENSHOT_DIR")) ui.saveScreenshot(std::string(dir) + "/starred-three-lines.png");
}

// The tablet fixture changes nothing but the device name, so what differs here from the phone
// tests comes from the screen's own layout choice.
TEST_F(TabletStarListTest, TabletRowsShowTheShortDate) {
    starOnly(filesOf("TwentyNine", 2));
    const auto screen = openStars();
    ASSERT_EQ(screen->starFileLists.size(), 2u);
    const auto cell = cellAt(*screen, 1);
    EXPECT_EQ(cell->prepTimeLabel->text().size(), 10u);   // yyyy-MM-dd
    EXPECT_EQ(screen->getTitleView(), nullptr);
    EXPECT_EQ(screen->refreshHeaderView->frame().y(), 64);
}

// --- The list worker of the list-framework starred screen

class StarWorkerOwner : public platform::Object, public CloudFileListWorkerDelegate {};

// Works on the worker's data alone, without server, window or table, so each selection can be
// checked as soon as the call returns.
TEST(StarFileListWorkerTest, TheOperationRowOffersStarOrUnstarAndTheSearchRowTakesASectionOfItsOwn) {
    auto owner = std::make_shared<StarWorkerOwner>();
    auto worker = std::make_shared<StarFileListWorker>(owner, -11, 0);
    auto starred = std::make_shared<CARespFile>();
    starred->fileId = 5;
    starred->md5 = "a";
    starred->starLabel = 1;
    auto plain = std::make_shared<CARespFile>();
    plain->fileId = 6;
    plain->md5 = "b";
    worker->updateSourceList({starred, plain});

    // Finds the operation row by position: it has to stand directly below the row of its file.
    // Comparing i + 1 with the size keeps the look-ahead in range and also skips an empty section.
    // No match gives an empty list, which fails the comparisons below.
    const auto opsOf = [&](const std::shared_ptr<CARespFile>& file) {
        for (const auto& section : worker->listWorkerData()->sectionDataList)
            for (std::size_t i = 0; i + 1 < section->itemDataList.size(); ++i) {
                const auto row = std::dynamic_pointer_cast<CloudFileItemData>(section->itemDataList[i]);
                const auto ops = std::dynamic_pointer_cast<SingleSelectItemData>(section->itemDataList[i + 1]);
                if (row && ops && row->itemWorkerData->fileInf == file) {
                    std::vector<std::uint64_t> types;
                    for (const auto& op : ops->itemWorkerData->operList) types.push_back(op->operType());
                    return types;
                }
            }
        return std::vector<std::uint64_t>{};
    };
    // Looks in the last section because the search section, when there is one, comes first. An
    // unknown id gives null.
    const auto rowOf = [&](std::int64_t id) {
        for (const auto& item : worker->listWorkerData()->sectionDataList.back()->itemDataList)
            if (const auto row = std::dynamic_pointer_cast<CloudFileItemData>(item); row && row->itemWorkerData->fileInf->fileId == id)
                return row->itemWorkerData;
        return std::shared_ptr<CloudFileItemWorkerData>();
    };
    worker->onSingleSelectData(rowOf(5));
    EXPECT_EQ(opsOf(starred), (std::vector<std::uint64_t>{7}));
    // Selecting the second file moves the operation row instead of adding another, as the final
    // count of three items shows. The single operation changes from 7 for the starred file to 6
    // for the plain one.
    worker->onSingleSelectData(rowOf(6));
    EXPECT_EQ(opsOf(plain), (std::vector<std::uint64_t>{6}));
    EXPECT_EQ(worker->listWorkerData()->sectionDataList.size(), 1u);
    EXPECT_EQ(worker->starSearchSec(), nullptr);

    worker->setSearchBar(std::make_shared<platform::ui::SearchBar>());
    // Setting the bar is followed by an explicit rebuild, and the sections are read after it, so
    // the checks see the new layout and not the one from the selections above.
    worker->rebuildDataList();
    const auto& sections = worker->listWorkerData()->sectionDataList;
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections.front(), worker->starSearchSec());
    ASSERT_EQ(sections.front()->itemDataList.size(), 1u);
    EXPECT_EQ(sections.front()->itemDataList.front(), worker->curSearchItemData());
    EXPECT_EQ(sections.back()->itemDataList.size(), 3u);   // two files and the operation row
}

}  // namespace
}  // namespace browsertest
