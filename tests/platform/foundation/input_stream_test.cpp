/*
 * Drives a file-backed input stream through its states against files under the sandbox home: not
 * open, open, at end, closed, and failed when the path has no file. The start offset is a property
 * set before opening, and read() reports by its return value: a byte count, 0 at the end, negative
 * when the stream is closed or never opened.
 */
#include "platform/foundation/input_stream.h"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "support/sandbox_fixture.h"

using namespace platform;

namespace {

class FileInputStreamTest : public SandboxFixture {};

TEST_F(FileInputStreamTest, ReadsFromTheOffsetPropertyAndReportsItsStatus) {
    const std::string path = home() + "/bytes";
    Data bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(fs::writeAtomically(path, bytes));

    FileInputStream stream(path);
    EXPECT_EQ(stream.streamStatus(), InputStream::NotOpen);
    EXPECT_TRUE(stream.setProperty(Value(90), kStreamFileCurrentOffsetKey));
    EXPECT_FALSE(stream.setProperty(Value("5"), kStreamFileCurrentOffsetKey));
    EXPECT_FALSE(stream.setProperty(Value(-1), kStreamFileCurrentOffsetKey));
    EXPECT_FALSE(stream.setProperty(Value(5), "other"));
    stream.open();
    EXPECT_EQ(stream.streamStatus(), InputStream::Open);
    std::uint8_t buffer[16];
    // The file holds 100 bytes and the offset is 90, so the 16-byte buffer gets only the 10 that
    // remain, with values 90 to 99.
    ASSERT_EQ(stream.read(buffer), 10);
    EXPECT_EQ(buffer[0], 90);
    EXPECT_EQ(buffer[9], 99);
    EXPECT_EQ(stream.propertyForKey(kStreamFileCurrentOffsetKey).toInt(), 100);
    EXPECT_EQ(stream.read(buffer), 0);
    EXPECT_EQ(stream.streamStatus(), InputStream::AtEnd);
    stream.close();
    EXPECT_EQ(stream.streamStatus(), InputStream::Closed);
    EXPECT_LT(stream.read(buffer), 0);
}

TEST_F(FileInputStreamTest, MissingFileFailsToOpen) {
    FileInputStream stream(home() + "/missing");
    stream.open();
    EXPECT_EQ(stream.streamStatus(), InputStream::Failed);
    std::uint8_t buffer[4];
    EXPECT_LT(stream.read(buffer), 0);
}

}  // namespace
