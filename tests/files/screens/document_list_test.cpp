// The document list: how it asks for further pages, the operations of multiple selection, and the
// tab bar notifications of its selection.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileOper.h"
#include "files/screens/DocumentListViewController.h"
#include "files/screens/oper_screens_support.h"
#include "platform/foundation/notification_center.h"
#include "shell/tabs/TabBaseController.h"

namespace {

std::shared_ptr<CARespFile> documentRecord(std::int64_t id, bool file = true) {
    auto record = std::make_shared<CARespFile>();
    record->fileId = id;
    record->fileName = "d" + std::to_string(id) + ".txt";
    if (file) record->md5 = "m" + std::to_string(id);
    return record;
}

// Records its page requests instead of sending them; the selection is what the test gives.
class RecordingDocumentList : public DocumentListViewController {
public:
    using DocumentListViewController::DocumentListViewController;
    struct Request {
        bool force, loadMore;
        std::int64_t page, size;
        bool operator==(const Request&) const = default;
    };
    void requestData(bool force, bool loadMore, std::int64_t page, std::int64_t size) override {
        requests.push_back({force, loadMore, page, size});
    }
    std::vector<std::shared_ptr<CARespFile>> getSelectFiles() override { return selection; }
    std::vector<Request> requests;
    std::vector<std::shared_ptr<CARespFile>> selection;
};

std::vector<std::uint64_t> documentOperTypes(const std::vector<std::shared_ptr<FileOper>>& list) {
    std::vector<std::uint64_t> types;
    for (const auto& oper : list) types.push_back(oper->operType());
    return types;
}

class DocumentListTest : public operscreens::ScreensFixture<> {
protected:
    std::shared_ptr<RecordingDocumentList> screen = std::make_shared<RecordingDocumentList>(
        documentRecord(-11, false), DocumentListViewController::kDocumentSystemFolderId);
};

TEST_F(DocumentListTest, FurtherPagesFollowTheRowsAlreadyLoaded) {
    using Request = RecordingDocumentList::Request;
    EXPECT_TRUE(screen->loadListRecursive());
    // Without the media screens' maker the list has the plain cloud file rows; with it, its worker.
    EXPECT_TRUE(screen->createCloudFileListWorker());
    std::shared_ptr<CloudFileListWorker> made;
    DocumentListViewController::setWorkerMaker(
        [&](const std::shared_ptr<CloudFileListWorkerDelegate>& delegate, std::int64_t folder, std::int64_t system) {
            made = std::make_shared<CloudFileListWorker>(delegate, folder, system);
            return made;
        });
    EXPECT_EQ(screen->createCloudFileListWorker(), made);
    EXPECT_EQ(made->curSystemFolderId, DocumentListViewController::kDocumentSystemFolderId);
    DocumentListViewController::setWorkerMaker(nullptr);
    const struct {
        std::size_t rows;
        bool noMore;
        Request asked;
    } cases[] = {
        {30, false, {true, true, 2, 30}},   // full pages: the next one
        {25, false, {true, true, 1, 60}},   // the list changed: all of it again at once
        {25, true, {true, true, 2, 30}},    // at the end: the next page all the same
    };
    for (const auto& c : cases) {
        screen->dataListSource.clear();
        for (std::size_t i = 0; i < c.rows; ++i) screen->dataListSource.push_back(documentRecord(100 + i));
        screen->currentPageNum = 1;
        screen->hasNoMore = c.noMore;
        screen->requests.clear();
        screen->moreloadTableViewDataSource();
        ASSERT_EQ(screen->requests.size(), 1u) << c.rows;
        EXPECT_EQ(screen->requests.front(), c.asked) << c.rows << (c.noMore ? " at the end" : "");
        EXPECT_EQ(screen->currentPageNum, 2);
    }
}

TEST_F(DocumentListTest, SelectionOffersItsOperations) {
    const struct {
        std::vector<std::shared_ptr<CARespFile>> selection;
        std::vector<std::uint64_t> types;
    } cases[] = {
        {{documentRecord(1)}, {2, 4, 8, 3}},
        {{documentRecord(1), documentRecord(2)}, {2, 3}},
        {{documentRecord(1, false)}, {4, 8, 3}},   // nothing to download: no download
    };
    for (const auto& c : cases) {
        screen->selection = c.selection;
        EXPECT_EQ(documentOperTypes(screen->getMutilSelectOperList()), c.types) << c.selection.size();
    }
}

TEST_F(DocumentListTest, SelectingHidesTheTabBarAndCancellingShowsIt) {
    std::vector<bool> hidden;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        SETTABBARHIDDENNOTIFICATION, nullptr,
        [&](const platform::Notification& n) { hidden.push_back(n.userInfo.at("TabbarHiddenKey").toBool()); });
    screen->rightMaskSelectType(1);   // upload: no tab bar change
    EXPECT_TRUE(hidden.empty());
    screen->rightMaskSelectType(4);
    screen->cancelMutilSelect();
    EXPECT_EQ(hidden, (std::vector<bool>{true, false}));
}

}  // namespace
