// The browser's sort and filter menus: the segments sort the loaded list, a sort key tapped twice
// reverses its order and reloads the folder sorted, a filter reloads it filtered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/browser/browser_test_support.h"

namespace browsertest {
namespace {

std::shared_ptr<CARespFile> sortRecord(std::int64_t id, const std::string& name, std::int64_t size) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = name;
    file->fileSize = size;
    file->md5 = "0123456789abcdef0123456789abcdef";
    return file;
}

TEST_F(BrowserTest, SegmentsSortTheLoadedListAndSortKeysAlternateTheirOrder) {
    const std::int64_t folder = folderId("TwentyNine");
    const auto screen = show(folder);
    screen->segmentItemSelected(1);   // nothing loaded: nothing sorted
    ui.advance(0.5);
    EXPECT_TRUE(screen->fileLists.empty());

    postList(folder, 0, {sortRecord(1, "small.txt", 10), sortRecord(2, "big.txt", 900), sortRecord(3, "mid.txt", 300)});
    settle();
    screen->segmentItemSelected(1);   // size, larger first
    ASSERT_TRUE(testsupport::runMainUntil([&] { return screen->fileLists.front()->fileName == "big.txt"; }));
    EXPECT_EQ(screen->fileLists.back()->fileName, "small.txt");

    // The name key: 2, then 5; each saved for the folder and asked of the server.
    auto& facade = FileSystemManager::instance();
    server().clearRequests();
    for (const std::int64_t expected : {2, 5, 2}) {
        screen->SortMaskType(0);
        EXPECT_EQ(facade.getSortTypeWithFolder(folder, 0), expected);
        settle();
    }
    EXPECT_GE(server().requestCount("/listFiles.action"), 3);
    EXPECT_EQ(server().lastRequest("/listFiles.action")->param("folderId"), std::to_string(folder));
    screen->SortMaskType(1);
    EXPECT_EQ(facade.getSortTypeWithFolder(folder, 0), 1);
    screen->SortMaskType(1);
    EXPECT_EQ(facade.getSortTypeWithFolder(folder, 0), 4);
    settle();

    // Filters: pictures (button 2) becomes media type 1.
    screen->selectFunctionType(2);
    EXPECT_EQ(screen->currentMediaType, 1);
    settle();
    screen->selectFunctionType(0);
    EXPECT_EQ(screen->currentMediaType, 0);
    settle();
}

}  // namespace
}  // namespace browsertest
