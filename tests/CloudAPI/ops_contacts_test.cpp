// The body stream of a contacts backup.
#include <gtest/gtest.h>

#include <cstring>

#include "CloudAPI/Classes/CAContactsTasks.h"
#include "report/ReportBodyStream.h"

namespace {

// Counts the calls and passes them on to the real stream, so the tests can see when the body
// stream opens and closes its source.
class Source : public ReportBodyStream {
public:
    using ReportBodyStream::ReportBodyStream;
    int opened = 0, closed = 0;

    void open() override {
        ++opened;
        ReportBodyStream::open();
    }
    void close() override {
        ++closed;
        ReportBodyStream::close();
    }
};

std::string readAll(VcardsInputStream& stream, std::size_t chunk) {
    std::string out;
    std::vector<std::uint8_t> buffer(chunk);
    // The loop ends on 0 and on a negative result alike. Only the n bytes just read are appended,
    // since a read may fill less than the buffer.
    for (std::int64_t n; (n = stream.read(buffer)) > 0;) out.append(reinterpret_cast<const char*>(buffer.data()), n);
    return out;
}

}  // namespace

TEST(VcardsInputStream, SmallReadsDeliverTheTextThenTheVcardsWithoutGaps) {
    const std::string text = "type=C08&source=1&app=3002&vcards=";
    const std::string cards = "BEGIN:VCARD\r\nFN:A%20B\r\nEND:VCARD\r\n";
    // The text is 34 bytes long, and so are the cards. A chunk of 34 ends exactly at the seam, 35
    // crosses it by one byte, 1 and 7 need many reads, and 4096 holds all 68 at once.
    for (std::size_t chunk : {1u, 7u, 34u, 35u, 4096u}) {
        SCOPED_TRACE(chunk);
        auto source = std::make_shared<Source>(cards);
        {
            VcardsInputStream stream(text, source, static_cast<std::int64_t>(cards.size()));
            EXPECT_EQ(stream.getSize(), static_cast<std::int64_t>(text.size() + cards.size()));
            EXPECT_EQ(readAll(stream, chunk), text + cards);
            EXPECT_EQ(stream.propertyForKey(APICustomInputStreamBase::kFileCurrentOffsetKey).toInt(), stream.getSize());
            EXPECT_EQ(source->opened, 1);
            // Reading to the end does not close the source; that happens when the inner scope
            // destroys the body stream.
            EXPECT_EQ(source->closed, 0);
        }
        EXPECT_EQ(source->closed, 1);   // with the body stream
        EXPECT_EQ(source->streamStatus(), APICustomInputStreamBase::kClosed);
    }
}

TEST(VcardsInputStream, TheOffsetPropertyMovesOnlyThePosition) {
    VcardsInputStream stream("abcdef", std::make_shared<Source>("XYZ"), 3);
    // Position 4 skips "abcd", so reading goes on with "ef" and then the whole source.
    EXPECT_TRUE(stream.setProperty(platform::Value(4), APICustomInputStreamBase::kFileCurrentOffsetKey));
    EXPECT_EQ(readAll(stream, 16), "efXYZ");
    EXPECT_FALSE(stream.setProperty(platform::Value(-1), APICustomInputStreamBase::kFileCurrentOffsetKey));
    // Only a number is accepted as an offset, so a text of digits is refused just like a negative
    // value.
    EXPECT_FALSE(stream.setProperty(platform::Value("2"), APICustomInputStreamBase::kFileCurrentOffsetKey));
    EXPECT_FALSE(stream.setProperty(platform::Value(0), "other"));
    EXPECT_TRUE(stream.propertyForKey("other").isNull());
}
