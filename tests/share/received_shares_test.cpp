// The received page of my shares against the emulator's demo and friend accounts: the sharer
// headers, a shared folder and its sub-folder, saving with every answer code, the 200-item limit,
// and the older received table with its sorting segments.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "files/FileOper.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "server/store.h"
#include "share/screens/MyShareViewController.h"
#include "share/screens/ReceiveShareFolderListWorkerViewController.h"
#include "share/screens/ReceiveShareListWorkerViewController.h"
#include "share/screens/ShareListTables.h"
#include "share_test_support.h"
#include "storage/Util.h"

namespace sharetest {
namespace {

// A folder record with nothing but its id filled in, which is enough to open the received list.
std::shared_ptr<CARespFile> listKey(std::int64_t id) {
    auto folder = std::make_shared<CARespFile>();
    folder->fileId = id;
    return folder;
}

class ReceivedSharesTest : public ShareFixture {
protected:
    // The tests read dataListSource right after this returns, so the screen must be shown here and
    // not merely created.
    std::shared_ptr<ReceiveShareListWorkerViewController> openReceived() {
        auto screen = ReceiveShareListWorkerViewController::initLoadFolder(listKey(-10002), -10002);
        show(screen);
        return screen;
    }
    // Gives the first entry with that file name and passes over objects of other types. The result
    // is null when nothing matches, so callers assert it before use.
    static std::shared_ptr<CARespBeSharedFile> item(ReceiveShareListWorkerViewController& screen, const std::string& name) {
        for (const auto& object : screen.dataListSource)
            if (auto file = std::dynamic_pointer_cast<CARespBeSharedFile>(object); file && file->fileName == name) return file;
        return nullptr;
    }
};

// Follows one share from the container's first page into the folder "Trip" and on into its
// sub-folder "Maps", checking at each level which ids the request carries.
TEST_F(ReceivedSharesTest, TheContainerOpensOnFriendsSharesUnderTheSharerAndAFolderListsThroughItsShare) {
    auto shares = MyShareViewController::initMyShareView();
    show(shares);
    const auto received = std::dynamic_pointer_cast<ReceiveShareListWorkerViewController>(shares->curViewCtrl);
    ASSERT_TRUE(received);
    EXPECT_EQ(shares->curViewCtrl, shares->getViewControllerWithIndex(0));
    ASSERT_EQ(received->dataListSource.size(), 2u);
    // Two items are listed but one request is made, and it names "friend" once: accounts are
    // gathered without repeats before the server is asked.
    ASSERT_EQ(server().requestCount("/getBatchUserInfo.action"), 1);
    const auto sharerAsk = server().lastRequest("/getBatchUserInfo.action");
    EXPECT_EQ(sharerAsk->method, "POST");
    EXPECT_EQ(sharerAsk->param("account"), "friend");
    // One section per item, each under the sharer's nickname and its share date as relative text.
    const auto table = received->dataTableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_TRUE(ui.findByText("Friend"));
    const auto trip = item(*received, "Trip");
    ASSERT_TRUE(trip);
    // A missing date turns into "?", which makes the search fail cleanly instead of reading an
    // empty optional.
    EXPECT_TRUE(ui.findByText(Util::textForDate(trip->shareDate).value_or("?")));
    keepRender("received_list_phone.png");

    // Opening a folder needs both waits: settle lets the listing request be answered, and the half
    // second lets the push finish before the top controller is read.
    ui.tap("Trip");
    settle();
    ui.advance(0.5);
    const auto folder = std::dynamic_pointer_cast<ReceiveShareFolderListWorkerViewController>(navigation->topViewController());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->title(), "Trip");
    auto listing = server().lastRequest("/listShareFilesDir.action");
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->method, "GET");
    EXPECT_EQ(listing->param("folderId"), std::to_string(trip->fileId));
    EXPECT_EQ(listing->param("shareId"), std::to_string(trip->shareId));
    EXPECT_EQ(listing->param("pageSize"), "30");
    EXPECT_EQ(listing->param("pageNum"), "1");
    EXPECT_TRUE(ui.findByText("itinerary.txt"));

    ui.tap("Maps");
    settle();
    ui.advance(0.5);
    listing = server().lastRequest("/listShareFilesDir.action");
    ASSERT_TRUE(listing);
    // The share id stays that of "Trip" while the folder id changes, because a sub-folder has no
    // share of its own and is reached through its parent's.
    EXPECT_EQ(listing->param("shareId"), std::to_string(trip->shareId));
    EXPECT_NE(listing->param("folderId"), std::to_string(trip->fileId));
    EXPECT_TRUE(ui.findByText("route.txt"));
}

// Covers both sides of the limit first, then runs one real file through the possible answers.
// Every save uses operation 9 on the files in selectFileArray.
TEST_F(ReceivedSharesTest, SavingAnswersWithTheToastOfItsCodeAndTheLimitSendsNothing) {
    const auto screen = openReceived();
    const auto recipe = item(*screen, "recipe.txt");
    ASSERT_TRUE(recipe);
    // 201 items: the bottom toast, no request.
    std::vector<std::shared_ptr<CARespFile>> many;
    for (int i = 0; i < 201; ++i) {
        auto file = std::make_shared<CARespBeSharedFile>();
        // Distinct, rising ids, 1000 to 1200, make the order and number of the joined ids
        // checkable in the request.
        file->fileId = 1000 + i;
        many.push_back(file);
    }
    screen->selectFileArray = many;
    screen->onClickOper(9);
    settle();
    EXPECT_TRUE(toastShows("单次最多只能转存200个文件哦~"));
    EXPECT_EQ(server().requestCount("/batchSaveFile.action"), 0);
    // 200 items: one request with the ids joined and no destination.
    many.pop_back();
    screen->selectFileArray = many;
    screen->onClickOper(9);
    settle();
    ASSERT_EQ(server().requestCount("/batchSaveFile.action"), 1);
    const auto save = server().lastRequest("/batchSaveFile.action");
    EXPECT_EQ(save->method, "POST");
    const auto ids = save->param("fileIdList").value_or("");
    EXPECT_EQ(ids.substr(0, 10), "1000;1001;");
    // 200 ids joined by ";" need 199 separators, so this proves that none was dropped and that
    // there is no trailing one.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ';'), 199);
    EXPECT_FALSE(save->param("destParentFolderId"));
    // Waits for the toast to go, so that the next check cannot be met by an old one. This matters
    // most below, where three cases in a row expect the same text.
    ui.advance(3);

    struct Case {
        const char* fault;   // none: the real answer
        const char* text;
    };
    // The order counts: the first entry really saves the file, and only because of that does the
    // second get the refusal for a repeated save. "InternalError" has no text of its own and ends
    // in the general failure message.
    const std::vector<Case> cases = {
        {nullptr, "转存成功，文件已转存到全部文件／转存的文件目录下"},
        {nullptr, "转存失败，原因：不能多次转存"},   // saved before: the name is taken
        {"CopyFileOverLimitedNumError", "您今天可转存次数已达上限"},
        {"CopyFileOverLimitedSpaceError", "转存文件超过大小限制"},
        {"InfosecuMD5CheckError", "内容违规,转存失败"},
        {"ShareAuditNo", "内容违规,转存失败"},
        {"InfoSecurityErrorCode", "内容违规,转存失败"},
        {"InternalError", "转存失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The fault is set for one request only, so it is used up by this case and does not leak
        // into the next.
        if (c.fault) server().failNextRequests("/batchSaveFile.action", 1, c.fault);
        screen->selectFileArray = {recipe};
        screen->onClickOper(9);
        settle();
        EXPECT_TRUE(toastShows(c.text));
        ui.advance(3);
    }
}

// The same operation as in the list, but the folder screen answers with shorter texts: "转存成功"
// without the place where the file went.
TEST_F(ReceivedSharesTest, InsideAFolderSavesShowTheShortTextsAndStarsAreNotShown) {
    auto received = openReceived();
    const auto trip = item(*received, "Trip");
    ASSERT_TRUE(trip);
    // Built directly from the shared item and not by a tap, so the folder screen is tested without
    // the list's navigation.
    auto folder = ReceiveShareFolderListWorkerViewController::initLoadFolder(trip, -10002);
    show(folder);
    ASSERT_FALSE(folder->dataListSource.empty());
    const auto entry = std::dynamic_pointer_cast<CARespFile>(folder->dataListSource.front());
    ASSERT_TRUE(entry);
    // An entry starred by its owner loses its mark when drawn.
    entry->starLabel = 1;
    folder->reloadData();
    ui.advance(0.5);
    // The entry itself is changed, not just its cell, so code that reads starLabel after drawing
    // sees 0 as well.
    EXPECT_EQ(entry->starLabel, 0);

    // As in the list test, the second row depends on the first having saved the same entry.
    for (const auto& [fault, text] : std::vector<std::pair<const char*, const char*>>{
             {nullptr, "转存成功"}, {nullptr, "不能多次转存"}, {"CopyFileOverLimitedNumError", "您今天可转存次数已达上限"}}) {
        SCOPED_TRACE(text);
        if (fault) server().failNextRequests("/batchSaveFile.action", 1, fault);
        // A single entry is handed over through singleSelectFile here, where the list test fills
        // selectFileArray.
        folder->singleSelectFile = entry;
        folder->onClickOper(9);
        settle();
        EXPECT_TRUE(toastShows(text));
        ui.advance(3);
    }
    // The operations row of an entry offers save and download.
    auto model = std::make_shared<SingleSelectItemWorkerData>();
    folder->revListWorker->addOperForData(*model, *entry);
    ASSERT_FALSE(model->operList.empty());
    // The first operation offered carries the number 9, the same one that onClickOper takes for
    // saving.
    EXPECT_EQ(model->operList.front()->operType(), 9u);
}

// Entering multi-select hides the tab bar and leaving shows it again, so the record must read
// true, then false, with no repeats.
TEST_F(ReceivedSharesTest, EnteringAndLeavingMultiSelectTellsTheTabBar) {
    const auto screen = openReceived();
    screen->rightMaskSelectType(4);
    EXPECT_FALSE(screen->isNormalState());
    screen->cancelMutilSelect();
    EXPECT_EQ(tabbarHidden, (std::vector<bool>{true, false}));
    // On an empty list the choice does nothing and tells nothing.
    tabbarHidden.clear();
    screen->dataListSource.clear();
    screen->rightMaskSelectType(4);
    EXPECT_TRUE(screen->isNormalState());
    EXPECT_TRUE(tabbarHidden.empty());
}

// The sharer's details are an extra: without them the items still appear, headed by the account
// "friend" in place of the nickname "Friend".
TEST_F(ReceivedSharesTest, AFailedSharerRequestLeavesTheItemsListedUnderTheirAccounts) {
    // The fault has to be set before the page opens, because the request for the sharers goes out
    // while the list loads.
    server().failNextRequests("/getBatchUserInfo.action", 1, "InternalError");
    const auto screen = openReceived();
    ASSERT_EQ(screen->dataListSource.size(), 2u);
    EXPECT_TRUE(ui.findByText("friend"));
}

// The older table of received shares on a phone: the sharer's full account and the long date.
TEST_F(ReceivedSharesTest, TheOlderPhoneTableNamesTheSharerAndSortsByItsSegments) {
    auto table = std::make_shared<ReceiveShareListController>(-10002, -10002);
    show(table);
    ASSERT_EQ(table->getDataArrayCount(), 2u);
    EXPECT_TRUE(ui.findByText("来自friend"));
    const auto first = std::dynamic_pointer_cast<CARespBeSharedFile>(table->fileLists.front());
    ASSERT_TRUE(first);
    EXPECT_TRUE(ui.findByText(APIUtil::stringFromDate(first->shareDate).value_or("?")));
    // 大小 sorts by size and 日期 by share date (either way round, but monotonic).
    const auto sizes = [&] {
        std::vector<std::int64_t> out;
        for (const auto& file : table->fileLists) out.push_back(file->fileSize);
        return out;
    };
    const auto monotonic = [](const std::vector<std::int64_t>& v) {
        return std::is_sorted(v.begin(), v.end()) || std::is_sorted(v.rbegin(), v.rend());
    };
    // Segment 1 sorts by size and segment 2 by date. Each choice needs settle before the list is
    // read again.
    table->segmentItemSelected(1);
    settle();
    ASSERT_EQ(table->getDataArrayCount(), 2u);
    EXPECT_TRUE(monotonic(sizes()));
    // Equal sizes would count as sorted in either direction, so the ends must differ for the check
    // above to mean anything.
    EXPECT_NE(sizes().front(), sizes().back());
    table->segmentItemSelected(2);
    settle();
    std::vector<std::int64_t> dates;
    // An entry without a date counts as 0 and stays in the list, while one of another type is left
    // out and is noticed by the count of 2 below.
    for (const auto& file : table->fileLists)
        if (const auto received = std::dynamic_pointer_cast<CARespBeSharedFile>(file))
            dates.push_back(received->shareDate ? static_cast<std::int64_t>(received->shareDate->secondsSince1970) : 0);
    EXPECT_EQ(dates.size(), 2u);
    EXPECT_TRUE(monotonic(dates));
}

}  // namespace
}  // namespace sharetest
