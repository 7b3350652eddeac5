// The download task on its own: its archived form and what decoding makes of it, and the rules that
// keep its local file inside the download folders.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/DataAdditions.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/xml.h"
#include "storage/FavoritedFileCache.h"
#include "transfer/engine/DownloadObject.h"
#include "download_support.h"

namespace downloadtest {
namespace {

namespace fs = platform::fs;

// Checks download tasks against real files in the shared home, which is reset before each test. A
// test makes a task from a server record, puts a local file of a chosen size at the task's path,
// and then builds a second task, from an archive or from the record again, to see what it makes of
// that file. The file has to be there before the second task is built, because its size is judged
// at that moment.
class DownloadObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedHome();
    }

    static CARespFile record(std::string name, std::int64_t size) {
        CARespFile file;
        // The id is part of the local path, so records with the same name lead to the same file.
        file.fileId = 4242;
        file.fileName = std::move(name);
        file.md5 = "0123456789abcdef0123456789abcdef";
        file.fileSize = size;
        return file;
    }

    // A task list element holding the archive the coder wrote.
    static std::shared_ptr<DownloadObject> decode(const std::function<void(platform::KeyedArchiver&)>& write) {
        platform::KeyedArchiver archiver;
        write(archiver);
        auto document = platform::XmlDocument::create("downloadlist");
        // The archive is binary, so it travels as base64 text inside the element.
        auto element = document->root()->addChild("download", base64Encoding(*archiver.finish()));
        element->setAttribute("id", "4242");
        return DownloadObject::initWithNode(*element, {});
    }

    static void writeFile(const std::string& path, std::size_t size) {
        fs::createDirectory(fs::deletingLastComponent(path));
        // Only the size matters to the tests, not the content. A failed ASSERT leaves this helper
        // alone; the calling test goes on with the failure recorded.
        ASSERT_TRUE(fs::writeAtomically(path, std::string(size, 'x')));
    }
};

TEST_F(DownloadObjectTest, ArchiveRoundTripKeepsTheRecordAndComesBackPaused) {
    const auto task = DownloadObject::initWithFile(record("movie.mp4", 10), {});
    ASSERT_TRUE(task);
    EXPECT_EQ(task->state(), DownloadObject::kStatePaused);
    // Four of the ten bytes are there, and the decoded task reports them as its progress.
    writeFile(*task->getFilePath(), 4);
    const auto decoded = decode([&](platform::KeyedArchiver& coder) { task->encodeWithCoder(coder); });
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->fileId, 4242);
    EXPECT_EQ(decoded->fileName, "movie.mp4");
    EXPECT_EQ(decoded->current(), 4);
    EXPECT_EQ(decoded->state(), DownloadObject::kStatePaused);
    // The task was never started, so the date of its creation is expected here.
    EXPECT_EQ(decoded->lastDownloadDate(), task->createDownloadDate());
    EXPECT_EQ(decoded->getFilePath(), task->getFilePath());
}

TEST_F(DownloadObjectTest, DecodingChecksTheLocalFileSize) {
    struct Case {
        std::int64_t state;
        std::size_t localBytes;
        std::int64_t expected;
    };
    // The record says 10 bytes. State 1 stands with all 10 present but turns into 5 with 6; 2 with
    // 6 bytes and 6 with an empty file both turn into 4; 12 bytes are more than the record allows,
    // so 3 turns into 5.
    for (const Case& one : {Case{1, 10, 1}, Case{1, 6, 5}, Case{2, 6, 4}, Case{3, 12, 5}, Case{6, 0, 4}}) {
        const auto task = DownloadObject::initWithFile(record("a.bin", 10), {});
        const std::string path = *task->getFilePath();
        writeFile(path, one.localBytes);
        const auto decoded = decode([&](platform::KeyedArchiver& coder) {
            // Only the base class's part is encoded by the task; state and prefix are written by
            // hand, so that the archive can hold a state the task itself is not in.
            task->CARespFile::encodeWithCoder(coder);
            coder.encodeInt64("state", one.state);
            coder.encodeText("filePathPrefix", *task->filePathPrefix());
        });
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->state(), one.expected) << one.state << " with " << one.localBytes;
        // The local file must be gone exactly when the task comes back as removed.
        EXPECT_EQ(fs::exists(path), one.expected != DownloadObject::kStateRemoved);
        // Every round uses the same path, and a file left over would already be judged when the
        // next round's task is made.
        fs::removeItem(path);
    }
}

TEST_F(DownloadObjectTest, APrefixLeadingOutOfTheHomeIsNotFollowed) {
    // Where the prefix below would lead if it were simply appended to the home.
    const std::string outside = fs::join(fs::deletingLastComponent(sharedHome()), "outside.bin");
    const auto decoded = decode([&](platform::KeyedArchiver& coder) {
        record("a.bin", 10).encodeWithCoder(coder);
        coder.encodeInt64("state", 1);
        coder.encodeText("filePathPrefix", "/../outside.bin");
    });
    ASSERT_TRUE(decoded);
    // The task is still decoded, but its path is built anew from the download folder, the id and
    // the file name.
    EXPECT_EQ(decoded->getFilePath(), fs::join(DownloadObject::downloadDirectory(), "4242/a.bin"));
    EXPECT_NE(decoded->getFilePath(), outside);
}

TEST_F(DownloadObjectTest, FileNamesFromTheServerStayOnePathComponent) {
    for (const char* name : {"../escape.bin", "a/b.bin", "..", ""}) {
        const auto task = DownloadObject::initWithFile(record(name, 10), {});
        ASSERT_TRUE(task);
        // The task exists all the same; it just has no local path.
        EXPECT_FALSE(task->getFilePath()) << name;
    }
    // A new name through syncFile: the local file does not move out of its folder.
    const auto task = DownloadObject::initWithFile(record("a.bin", 10), {});
    const std::string path = *task->getFilePath();
    writeFile(path, 3);
    task->syncFile(record("../../moved.bin", 10));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(task->getFilePath(), path);
    // Lying inside the home is not enough: this target is outside the download folders and is
    // refused.
    EXPECT_FALSE(task->changeFilePath(fs::join(sharedHome(), "elsewhere.bin")));
    // A safe new name moves it beside.
    task->syncFile(record("b.bin", 10));
    EXPECT_FALSE(fs::exists(path));
    // The three bytes have moved along with the name, and nothing stays at the old path.
    EXPECT_EQ(fs::fileSize(fs::join(fs::deletingLastComponent(path), "b.bin")), 3);
}

TEST_F(DownloadObjectTest, AnEmptyFileIsFinishedAtOnceAndAnOverlongLocalFileIsDeleted) {
    const auto empty = DownloadObject::initWithFile(record("empty.txt", 0), {});
    // With no bytes to fetch, the start succeeds and the task is finished by the time the call
    // returns.
    EXPECT_TRUE(empty->BeginDownload(true));
    EXPECT_EQ(empty->state(), DownloadObject::kStateFinished);

    // Made only to learn the path; the second task below has the same id and name and so finds the
    // 9 bytes written there, too many for a record of 5.
    const auto probe = DownloadObject::initWithFile(record("big.bin", 5), {});
    const std::string path = *probe->getFilePath();
    writeFile(path, 9);
    const auto task = DownloadObject::initWithFile(record("big.bin", 5), {});
    // Making the task is enough to delete the file; no download has been started.
    EXPECT_EQ(task->state(), DownloadObject::kStateRemoved);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(task->current(), 0);
}

}  // namespace
}  // namespace downloadtest
