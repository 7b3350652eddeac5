/*
 * Opens files for appending inside the sandbox home and checks size and contents after each round
 * of writes. The tests cover a missing file, an existing one, two handles on one file, and paths
 * that cannot be opened.
 */
#include "platform/foundation/file_handle.h"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "support/sandbox_fixture.h"

namespace {

namespace fs = platform::fs;

class FileHandleTest : public SandboxFixture {};

// Views the characters in place without copying, so the text must outlive the span. The literals
// used here do.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST_F(FileHandleTest, CreatesAMissingFileAndAppendsToAnExistingOne) {
    const std::string path = fs::join(home(), "part.bin");
    {
        // The inner scope drops this handle, so the next one finds the file already there with 3
        // bytes.
        auto handle = platform::FileHandle::forAppending(path);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->size(), 0);
        EXPECT_TRUE(handle->append(bytesOf("abc")));
    }
    auto handle = platform::FileHandle::forAppending(path);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->size(), 3);
    EXPECT_TRUE(handle->append(bytesOf("de")));
    // Appending nothing counts as success and leaves the size alone.
    EXPECT_TRUE(handle->append({}));
    EXPECT_EQ(handle->size(), 5);
    const auto contents = fs::readText(path);
    EXPECT_EQ(contents, "abcde");
}

TEST_F(FileHandleTest, AppendsAtTheEndEvenAfterAnotherWriterGrewTheFile) {
    const std::string path = fs::join(home(), "shared.bin");
    auto first = platform::FileHandle::forAppending(path);
    auto second = platform::FileHandle::forAppending(path);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->append(bytesOf("12")));
    EXPECT_TRUE(second->append(bytesOf("34")));
    // The first handle wrote up to offset 2, but the file has grown to 4. Writing at its own old
    // position would give "1254".
    EXPECT_TRUE(first->append(bytesOf("5")));
    EXPECT_EQ(fs::readText(path), "12345");
}

TEST_F(FileHandleTest, FailsForAPathThatCannotBeOpened) {
    // Missing parent folders are not created, and a directory cannot be opened as a file.
    EXPECT_FALSE(platform::FileHandle::forAppending(fs::join(home(), "missing/dir/file.bin")));
    EXPECT_FALSE(platform::FileHandle::forAppending(home()));
}

}  // namespace
