// Opening folders against the emulator over HTTP, with the cache on disk between two runs of the
// loader: a second run starts with nothing in memory and answers from the files the first wrote.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/run_loop.h"
#include "storage/FileListManager.h"
#include "storage/FileSystemHelper.h"
#include "storage/file_list_test_support.h"

namespace {

using filelisttest::idsOf;
using Ids = std::vector<std::int64_t>;

// What a list screen keeps: the last list it was given, moved to the main thread.
class Screen {
public:
    FileListManager::ResultBlock block() {
        return [this](std::shared_ptr<CARespListFiles>, const std::optional<CAFileList>& list,
                      const std::optional<CloudAPIError>& error) {
            auto show = [this, ids = list ? idsOf(*list) : Ids{}, failed = error && !error->isSuccess()] {
                shown_ = ids;
                failed_ = failed;
                ++updates_;
            };
            if (platform::RunLoop::isMainThread())
                show();
            else
                platform::RunLoop::main().post(show);
        };
    }
    const Ids& shown() const { return shown_; }
    int updates() const { return updates_; }
    bool failed() const { return failed_; }

private:
    Ids shown_;
    int updates_ = 0;
    bool failed_ = false;
};

class FileListEndToEndTest : public filelisttest::EmulatorSuite {};

TEST_F(FileListEndToEndTest, TheCacheOnDiskServesTheNextRun) {
    const std::int64_t big = folderId("Big");
    Ids firstPage;
    {   // First run: open the folder and scroll to its second page.
        Screen screen;
        auto loader = std::make_shared<FileListManager>();
        loader->loadFolder(big, 0, false, false, 30, 1, false, screen.block());
        settle();
        ASSERT_EQ(screen.updates(), 1);
        ASSERT_EQ(screen.shown().size(), 30u);
        firstPage = screen.shown();

        loader->loadFolder(big, 0, true, false, 30, 2, false, screen.block());
        settle();
        ASSERT_EQ(screen.updates(), 2);
        EXPECT_EQ(screen.shown().size(), 60u);
        EXPECT_EQ(Ids(screen.shown().begin(), screen.shown().begin() + 30), firstPage);
        EXPECT_FALSE(screen.failed());
    }
    EXPECT_EQ(server().requestCount("/listFiles.action"), 2);

    // A new run: nothing in memory, the files stay.
    cache().clearCurrentFileListHelper();
    cache().clearCurrentMediaFileListHelper();
    server().clearRequests();

    Screen screen;
    auto loader = std::make_shared<FileListManager>();
    loader->loadFolder(big, 0, false, false, 30, 1, false, screen.block());
    ASSERT_EQ(screen.updates(), 1);   // at once, from the disk
    EXPECT_EQ(screen.shown(), firstPage);
    settle();
    EXPECT_EQ(server().requestCount("/getFolderInfo.action"), 1);
    EXPECT_EQ(server().requestCount("/listFiles.action"), 0);
    EXPECT_EQ(screen.updates(), 1);

    // The folder changes on the server; the screen, two pages in, gets both pages anew.
    addFileOnServer(big, "zz-newest.txt");
    loader->loadFolder(big, 0, false, false, 30, 2, false, screen.block());
    EXPECT_EQ(screen.updates(), 2);
    settle();
    EXPECT_EQ(server().requestCount("/listFiles.action"), 1);
    EXPECT_EQ(lastParam("pageSize"), "60");
    ASSERT_EQ(screen.updates(), 3);
    ASSERT_EQ(screen.shown().size(), 60u);
    const auto newest = cache().getFileByIdFolder(screen.shown().front(), big);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->fileName, "zz-newest.txt");
    const auto onDisk = cache().getFileListOfFolder(big);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(idsOf(*onDisk), Ids(screen.shown().begin(), screen.shown().begin() + 30));
}

}  // namespace
